/*
 * Puts one engine's Settings back to their start values: the engine moves only when told (force
 * mode), thinking output and pondering are on, and the time settings return to 40 seconds per move
 * over 60 moves.
 */
#include "search/state.h"

#include "search/move_overhead.h"
#include "search/multipv.h"
#include "search/strength.h"
#include "search/threads.h"

// Fields not set here, such as analyze_mode, the two clocks, level_total, the depth limits and the
// mate goal, keep their values; search_moves_count 0 lets every root move be searched.
void reset_search_settings(Settings& s) {
    s.computer_white = s.computer_black = 0;
    s.force_mode = 1;
    s.force_command = 0;
    s.frit_mode = 0;
    s.post_mode = 1;
    s.whisper_mode = 0;
    s.ponder_enabled = 1;
    s.fixed_depth = 0;
    s.protocol_version = 0;
    s.pgn_enabled = 1;
    s.resign_threshold = DEFAULT_RESIGN_THRESHOLD;
    s.search_moves_count = 0;
    s.multi_pv_settings = MultiPvSettings{};
    s.strength_settings = StrengthSettings{};
    s.thread_settings = ThreadSettings{};
    s.seconds_per_move = 40;
    s.level_moves = s.level_moves_given = 60;
    s.level_increment = 0;
    s.time_left = 0;
    s.engine_time = s.engine_time_previous = 0;
    s.move_overhead = MoveOverhead{};
    reset_clock_reports(s.time_control);
    s.tablebase = TablebaseSettings{};
}
