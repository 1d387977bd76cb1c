// Mode flags, time settings and per-decision state shared by the frame and
// the search.  The frame's command interpreter writes most of them; the root
// decision and the node search read them.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int32_t MATE_SCORE = 32000;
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
extern int32_t abort_reason;                    // why the last search returned ABORT_SCORE
extern int32_t move_entered;                    // a typed move was recognised in this interpreter call
extern int32_t fixed_depth;                     // FT / sd: fixed iteration depth, 0 = none
extern int32_t status_request;                  // "." in frit mode: print a status line
extern int32_t force_command;                   // FORCE given and no GO since

// ---- time settings (whole seconds) ------------------------------------------------
extern int32_t seconds_per_move, level_moves, level_moves_given, level_increment, level_total;
extern int32_t white_clock, black_clock;
extern int32_t engine_time, engine_time_previous, time_left, opponent_move_time;
extern int32_t maxtzeit;    // target thinking time of this decision
extern int32_t hard_limit;  // hard limit of this decision

// ---- root decision ------------------------------------------------------------------
extern MoveEntry root_moves[100];       // copy of the root list after generation
extern int32_t root_move_count;         // number of root moves
extern MoveEntry ponder_move;           // predicted opponent move
extern MoveEntry best_move_backup;      // pv[0][0] before each root move
extern MoveEntry pv[MAX_PLY][MAX_PLY];  // triangular principal-variation table
extern int32_t root_alpha, root_beta, root_move_index, iteration_depth;
extern int32_t no_move_flag;  // the decision found no legal move
extern int32_t illegal_root;  // the root position lets the king be taken
extern int32_t root_fail_low, root_new_best, new_best_count;
extern int32_t queens_at_root, null_move_allowed, search_id, extension_limit;
extern int32_t min_depth, max_depth;
extern int32_t poll_interval, poll_countdown;
extern int32_t ponder_miss, book_move_found;
extern int32_t last_clear_length;  // game length at the last table clear
extern int32_t previous_score;     // remembered score of the previous search (-1 = none)
extern int32_t null_depth;         // null moves on the current path
extern int32_t threat_extensions[MAX_PLY];
extern int32_t pre_search_scores[MAX_PLY][MOVE_LIST_SIZE];  // move scores saved by pre_search
extern int32_t pre_search_count;                            // statistics

// ---- functions ----------------------------------------------------------------
// Start values of the modes, sides, time settings and the extension allowance.
void reset_search_settings();

// ---- hooks installed by the frame -----------------------------------------------
// Number of waiting input bytes (0 = none).  Null: no input ever waits.
extern unsigned (*input_available_hook)();
// Waits up to the given milliseconds for input to arrive (returns at once when
// some waits).  Null: the wait is a plain sleep.
extern void (*input_wait_hook)(int ms);
// Reads and acts on one input line; returns 0 or ABORT_SCORE.
extern int32_t (*command_interpreter_hook)();
