// The settings one engine's front ends and search share (modes, time
// settings, search options) and the codes the search returns.  The search's
// own working state is the worker's (search/worker.h).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/mate.h"
#include "search/mate_goal.h"
#include "search/move_overhead.h"
#include "search/multipv.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "search/worker.h"
#include "tablebase/tablebase.h"

constexpr int32_t ABORT_SCORE = 32111;
constexpr int32_t NO_HIT = 9999;
constexpr int32_t INFINITE_WAIT = 99;  // DecisionState::infinite_search value: the search only waits

constexpr int SEARCH_MOVES_LIMIT = 256;
constexpr int32_t DEFAULT_RESIGN_THRESHOLD = 32202;  // never resigns

// ---- the settings ---------------------------------------------------------------
// The modes, time settings and search options of one engine, and the few
// things its decision tells the front ends through them.  The frame's
// command interpreter writes most of them; the root decision and the node
// search read them (the decision writes the clocks it charges and the mate
// goal's result).  What the running decision is doing (pondering, only
// waiting for input, a status asked for, the opponent's last move time) is
// the main worker's (DecisionState, search/worker.h).  The engine owns one; its
// workers reach it as settings().  Helpers only read it, and nothing writes
// it while they run (the interpreter runs with the helpers paused).
struct Settings {
    // Modes.
    int32_t computer_white = 0, computer_black = 0;  // sides the engine plays
    int32_t force_mode = 1;                          // engine does not move on its own
    int32_t analyze_mode = 0;                        // analysis without moving
    int32_t frit_mode = 0;                           // interface mode (echo, time fallback, kept tables)
    int32_t post_mode = 1;                           // thinking output on
    int32_t whisper_mode = 0;                        // whisper output on
    int32_t ponder_enabled = 1;                      // think on the opponent's time (PONDER, HARD/EASY)
    int32_t fixed_depth = 0;                         // FT / sd: fixed iteration depth, 0 = none
    int32_t depth_limit = 0;                         // deepest iteration any search starts, 0 = none (drivers)
    int32_t book_barred = 0;       // the decision plays no book move (UCI: a root restriction or a mate search)
    int32_t depth_ceiling = 0;     // an analysis or a fixed depth may go this deep (UCI), 0 = 25 plies as in xboard
    int32_t force_command = 0;     // FORCE given and no GO since
    int32_t protocol_version = 0;  // xboard protocol version the GUI gave with protover (0 = none)
    int32_t pgn_enabled = 1;       // PGNS: 1 = write a record at every game end
    int32_t resign_threshold = DEFAULT_RESIGN_THRESHOLD;  // RESIGN x 1000: resign below -resign_threshold

    // Time settings (whole seconds).
    int32_t seconds_per_move = 40, level_moves = 60, level_moves_given = 60, level_increment = 0, level_total = 2400;
    int32_t white_clock = 2400, black_clock = 2400;
    int32_t engine_time = 0, engine_time_previous = 0, time_left = 0;
    TimeControl time_control;  // stopwatches, the interface's clock reports, the armed limit

    // Search options.
    int32_t poll_interval_cap = 0;  // largest poll interval a decision starts with (0 = no cap)
    MultiPvSettings multi_pv_settings;
    StrengthSettings strength_settings;
    ThreadSettings thread_settings;  // read when a deepening starts: a change takes effect at the next one
    MoveOverhead move_overhead;
    MateGoal mate_goal;
    TablebaseSettings tablebase;  // TB_NALIMOV and TB_PATH

    // Root restriction (UCI searchmoves).
    MoveEntry search_moves[SEARCH_MOVES_LIMIT] = {};  // from, to and special of the allowed root moves
    int32_t search_moves_count = 0;                   // 0 = every root move
};

// ---- functions ----------------------------------------------------------------
// Start values of the modes, sides, time settings and the extension allowance.
void reset_search_settings(Settings& s);
