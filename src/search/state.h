// Mode flags, time settings and the decision's results shared by the frame
// and the search.  The frame's command interpreter writes most of them; the
// root decision and the node search read them.  The search's own working
// state is in search/internals.h.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/mate.h"
#include "search/worker.h"

constexpr int32_t ABORT_SCORE = 32111;
constexpr int32_t NO_HIT = 9999;
constexpr int32_t INFINITE_WAIT = 99;  // infinite_search value: the search only waits

// ---- mode flags -------------------------------------------------------------------
extern int32_t computer_white, computer_black;  // sides the engine plays
extern int32_t force_mode;                      // engine does not move on its own
extern int32_t analyze_mode;                    // analysis without moving
extern int32_t frit_mode;                       // interface mode (echo, time fallback, kept tables)
extern int32_t post_mode;                       // thinking output on
extern int32_t whisper_mode;                    // whisper output on
extern int32_t ponder_enabled;                  // think on the opponent's time (PONDER, HARD/EASY)
extern int32_t ponder_search;                   // the running search ponders on a predicted move
extern int32_t infinite_search;                 // 0 or 99: the search only waits for input
extern int32_t fixed_depth;                     // FT / sd: fixed iteration depth, 0 = none
extern int32_t depth_limit;                     // deepest iteration any search starts, 0 = none (drivers)
extern int32_t status_request;                  // "." in frit mode: print a status line
extern int32_t force_command;                   // FORCE given and no GO since
extern int32_t uci_mode;                        // the UCI front end drives the engine (no xboard lines)
extern int32_t protocol_version;                // xboard protocol version the GUI gave with protover (0 = none)

// ---- time settings (whole seconds) ------------------------------------------------
extern int32_t seconds_per_move, level_moves, level_moves_given, level_increment, level_total;
extern int32_t white_clock, black_clock;
extern int32_t engine_time, engine_time_previous, time_left, opponent_move_time;

// ---- root decision ------------------------------------------------------------------
// (the decision's own state is the main worker's: DecisionState in search/worker.h)
extern int32_t poll_interval_cap;  // largest poll interval a decision starts with (0 = no cap)

// ---- root restriction (UCI searchmoves) -------------------------------------------
constexpr int SEARCH_MOVES_LIMIT = 256;
extern MoveEntry search_moves[SEARCH_MOVES_LIMIT];  // from, to and special of the allowed root moves
extern int32_t search_moves_count;                  // 0 = every root move

// ---- functions ----------------------------------------------------------------
// Start values of the modes, sides, time settings and the extension allowance.
void reset_search_settings();

// ---- hooks installed by the frame -----------------------------------------------
// The search that calls them passes its worker (the main worker).
// Number of waiting input bytes (0 = none).  Null: no input ever waits.
extern unsigned (*input_available_hook)(Worker& w);
// Waits up to the given milliseconds for input to arrive (returns at once when
// some waits).  Null: the wait is a plain sleep.
extern void (*input_wait_hook)(int ms);
// Reads and acts on one input line; returns 0 or ABORT_SCORE.
extern int32_t (*command_interpreter_hook)(Worker& w);
