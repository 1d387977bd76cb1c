#include "search/state.h"

#include "search/move_overhead.h"
#include "search/multipv.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/timecontrol.h"

int32_t computer_white, computer_black;
int32_t force_mode, analyze_mode, frit_mode, post_mode, whisper_mode;
int32_t ponder_enabled, ponder_search, infinite_search;
int32_t fixed_depth, depth_limit, status_request, force_command, uci_mode, protocol_version;

int32_t seconds_per_move, level_moves, level_moves_given, level_increment, level_total = 2400;
int32_t white_clock = 2400, black_clock = 2400;
int32_t engine_time, engine_time_previous, time_left, opponent_move_time;

int32_t poll_interval_cap;
MoveEntry search_moves[SEARCH_MOVES_LIMIT];
int32_t search_moves_count;

unsigned (*input_available_hook)(Worker& w) = nullptr;
void (*input_wait_hook)(int ms) = nullptr;
int32_t (*command_interpreter_hook)(Worker& w) = nullptr;

void reset_search_settings() {
    computer_white = computer_black = 0;
    force_mode = 1;
    force_command = 0;
    frit_mode = 0;
    post_mode = 1;
    whisper_mode = 0;
    ponder_enabled = 1;
    fixed_depth = 0;
    status_request = 0;
    uci_mode = 0;
    protocol_version = 0;
    search_moves_count = 0;
    multi_pv_settings = MultiPvSettings{};
    strength_settings = StrengthSettings{};
    thread_settings = ThreadSettings{};
    seconds_per_move = 40;
    level_moves = level_moves_given = 60;
    level_increment = 0;
    time_left = 0;
    engine_time = engine_time_previous = 0;
    report_clock(-1, 0);
    set_time_per_move(0);
    set_move_limit_ms(0);
    move_overhead = MoveOverhead{};
}
