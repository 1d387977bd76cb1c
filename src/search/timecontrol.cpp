#include "search/timecontrol.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "eval/evaluate.h"
#include "records/log/debug_log.h"
#include "search/state.h"

namespace {

struct Stopwatch {
    int64_t start_seconds;
    int32_t start_millis;
    int32_t reading;
};
Stopwatch timers[8];

}  // namespace

void wall_clock(int64_t* seconds, int32_t* millis) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    *seconds = tv.tv_sec;
    *millis = static_cast<int32_t>(tv.tv_usec / 1000);
}

void sleep_ms(int ms) {
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0) {
    }
}

int32_t timer(int slot, int mode) {
    if (slot < 0 || slot >= 8) return -1;
    Stopwatch& t = timers[slot];
    int64_t s;
    int32_t ms;
    switch (mode) {
    case 0:
        wall_clock(&t.start_seconds, &t.start_millis);
        t.reading = 0;
        return 0;
    case 1: wall_clock(&t.start_seconds, &t.start_millis); return t.reading;
    case 2: {
        wall_clock(&s, &ms);
        int64_t r = (s - t.start_seconds) * 1000 + ms - t.start_millis;
        if (r < -2000000) r += 86400000;
        if (r > 2000000000) r = 2000000000;
        t.reading = static_cast<int32_t>(r);
        return t.reading;
    }
    default: return -1;
    }
}

int32_t timer_reading(int slot) { return slot >= 0 && slot < 8 ? timers[slot].reading : -1; }

void allocate_time() {
    hard_limit = 20000;
    int32_t m = level_moves - game_move_count / 2;
    if (m < -3) m = 2 * level_moves - game_move_count / 2;
    if (m < -3) m = 3 * level_moves - game_move_count / 2;
    if (m == 0) {
        white_clock += level_total;
        black_clock += level_total;
    }
    if (m < 1) m += level_moves;
    const int32_t own_clock = computer_black ? black_clock : white_clock;
    maxtzeit = (own_clock - 30) / (m + 3);
    if (frit_mode) {
        if (time_left == 0 && engine_time_previous > 0) time_left = engine_time_previous;
        if (time_left == 0 && engine_time > 0) time_left = engine_time;
    }
    if (time_left != 0) {
        if (computer_white) white_clock = level_increment * level_moves + time_left;
        if (computer_black) black_clock = level_increment * level_moves + time_left;
        if (level_moves_given == 0) {
            maxtzeit = (time_left - 20) / 40;
            if (level_increment < 1) {
                if (time_left < 61) {
                    hard_limit = maxtzeit = 2;
                    if (time_left < 16) hard_limit = maxtzeit = 1;
                } else if (time_left > 400) {
                    maxtzeit = (time_left - 20) / 32;
                }
            } else {
                if (time_left < 46) {
                    maxtzeit = level_increment - 2;
                    hard_limit = level_increment - 1;
                    if (time_left < 20) hard_limit = maxtzeit = level_increment / 2 - 1;
                    if (hard_limit < 1) hard_limit = 1;
                } else {
                    maxtzeit += level_increment;
                }
            }
        } else {
            maxtzeit = time_left / (m + 3);
            if (time_left < 45) maxtzeit = static_cast<int32_t>(maxtzeit * 0.6);
            if (time_left < 30) {
                hard_limit = 2;
                maxtzeit = static_cast<int32_t>(maxtzeit * 0.6);
            }
            if (time_left < 13) hard_limit = maxtzeit = 1;
        }
        if (!force_mode) std::printf("echo maxtzeit=%d (%d) %d\n", maxtzeit, level_increment, time_left);
        if (debug_enabled) debug_log("xxx maxtzeit=%d, Rest=%d\r\n", maxtzeit, time_left);
        if (!frit_mode) time_left = 0;
    }
    if (maxtzeit <= 1) maxtzeit = 1;
    if (hard_limit <= 1) hard_limit = 1;
    ponder_miss = 0;
}

void charge_clock() {
    const int32_t e = timer(MOVE_TIMER, 2) / 1000;
    if (computer_black)
        black_clock -= e + 1;
    else
        white_clock -= e + 1;
    if (time_left > 0) time_left -= e;
}

bool stop_before_iteration(int32_t remembered_maxtzeit) {
    const int32_t e = timer(MOVE_TIMER, 2) / 1000;
    maxtzeit = remembered_maxtzeit;
    const int32_t t = static_cast<int32_t>(e + 0.7 * opponent_move_time);
    if (e > maxtzeit / 2) return true;
    const int32_t d = move_list[0].score - move_list[1].score;
    if (new_best_count == 0) {
        if (t > maxtzeit * 0.5555555555555555) return true;
        if (d >= 350 && t > maxtzeit / 3) return true;
        return false;
    }
    if (t > maxtzeit * 0.7142857142857143) return true;
    if (d >= 350 && t > maxtzeit / 2) return true;
    if (d < 150) return false;
    if (t > maxtzeit * 0.6666666666666666) return true;
    return false;
}
