#include "search/timecontrol.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "eval/evaluate.h"
#include "log/debug_log.h"
#include "search/host.h"
#include "search/move_overhead.h"
#include "search/state.h"

namespace {

constexpr int64_t CLOCK_RESERVE_MS = 100;   // never planned to be spent
constexpr int32_t MIN_LIMIT_MS = 10;        // a move needs some time while the clock can afford it
constexpr int32_t SUDDEN_DEATH_MOVES = 30;  // moves the rest of the game is spread over
// On a short clock a move may take 1 / SHORT_CLOCK_MOVES of the time above
// the move overhead, so the clock runs down geometrically and lasts through
// long games, instead of by a fixed amount per move; below the overhead the
// engine moves at once.
constexpr int64_t SHORT_CLOCK_MOVES = 90;
constexpr int32_t SHORTEST_LIMIT_MS = 1;  // stop at the first look at the clock once a move is known

bool virtual_clock_on = false;
int64_t virtual_millis = 0;

}  // namespace

void use_virtual_clock(bool on) {
    virtual_clock_on = on;
    virtual_millis = 1000000000;
}

void wall_clock(int64_t* seconds, int32_t* millis) {
    if (virtual_clock_on) {
        *seconds = virtual_millis / 1000;
        *millis = static_cast<int32_t>(virtual_millis % 1000);
        return;
    }
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    *seconds = ms / 1000;
    *millis = static_cast<int32_t>(ms % 1000);
}

void sleep_ms(int ms) {
    if (virtual_clock_on) {
        virtual_millis += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int32_t timer(TimeControl& tc, int slot, int mode) {
    if (slot < 0 || slot >= TIMER_SLOTS) return -1;
    Stopwatch& t = tc.timers[slot];
    int64_t s;
    int32_t ms;
    switch (mode) {
    case TIMER_START:
        wall_clock(&t.start_seconds, &t.start_millis);
        t.reading = 0;
        return 0;
    case TIMER_RESUME: wall_clock(&t.start_seconds, &t.start_millis); return t.reading;
    case TIMER_READ: {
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

int32_t timer_reading(const TimeControl& tc, int slot) {
    return slot >= 0 && slot < TIMER_SLOTS ? tc.timers[slot].reading : -1;
}

void allocate_time(DecisionState& d) {
    int32_t& maxtzeit = d.maxtzeit;
    int32_t& hard_limit = d.hard_limit;
    hard_limit = 20000;
    const int32_t played = d.game->move_count / 2;
    int32_t m = d.settings->level_moves - played;
    if (m < -3) m = 2 * d.settings->level_moves - played;
    if (m < -3) m = 3 * d.settings->level_moves - played;
    if (m == 0) {
        d.settings->white_clock += d.settings->level_total;
        d.settings->black_clock += d.settings->level_total;
    }
    if (m < 1) m += d.settings->level_moves;
    // Far beyond the third control the steps above leave m at zero or below;
    // the moves to go then repeat with the control's period.
    const int32_t period = d.settings->level_moves > 0 ? d.settings->level_moves : 1;
    if (m < 1 || m > period) m = ((m - 1) % period + period) % period + 1;
    d.settings->time_control.limit_moves_to_go = d.settings->level_moves_given > 0 ? m : 0;
    const int32_t own_clock = d.settings->computer_black ? d.settings->black_clock : d.settings->white_clock;
    // 30 seconds stay in reserve; the rest is spread over the moves to go plus three.
    maxtzeit = (own_clock - 30) / (m + 3);
    if (d.settings->frit_mode) {
        if (d.settings->time_left == 0 && d.settings->engine_time_previous > 0)
            d.settings->time_left = d.settings->engine_time_previous;
        if (d.settings->time_left == 0 && d.settings->engine_time > 0) d.settings->time_left = d.settings->engine_time;
    }
    if (d.settings->time_left != 0) {
        if (d.settings->computer_white)
            d.settings->white_clock = d.settings->level_increment * d.settings->level_moves + d.settings->time_left;
        if (d.settings->computer_black)
            d.settings->black_clock = d.settings->level_increment * d.settings->level_moves + d.settings->time_left;
        if (d.settings->level_moves_given == 0) {
            // Sudden death: 20 seconds in reserve, the rest for 40 more moves
            // (32 above 400 seconds); under a minute two seconds a move, one
            // under 16 seconds; with an increment the engine lives on it
            // below 46 seconds.
            maxtzeit = (d.settings->time_left - 20) / 40;
            if (d.settings->level_increment < 1) {
                if (d.settings->time_left < 61) {
                    hard_limit = maxtzeit = 2;
                    if (d.settings->time_left < 16) hard_limit = maxtzeit = 1;
                } else if (d.settings->time_left > 400) {
                    maxtzeit = (d.settings->time_left - 20) / 32;
                }
            } else {
                if (d.settings->time_left < 46) {
                    maxtzeit = d.settings->level_increment - 2;
                    hard_limit = d.settings->level_increment - 1;
                    if (d.settings->time_left < 20) hard_limit = maxtzeit = d.settings->level_increment / 2 - 1;
                    if (hard_limit < 1) hard_limit = 1;
                } else {
                    maxtzeit += d.settings->level_increment;
                }
            }
        } else {
            // Moves to go: the clock over the moves plus three, cut to 60% below
            // 45 seconds and again below 30; one second a move below 13.
            maxtzeit = d.settings->time_left / (m + 3);
            if (d.settings->time_left < 45) maxtzeit = static_cast<int32_t>(maxtzeit * 0.6);
            if (d.settings->time_left < 30) {
                hard_limit = 2;
                maxtzeit = static_cast<int32_t>(maxtzeit * 0.6);
            }
            if (d.settings->time_left < 13) hard_limit = maxtzeit = 1;
        }
        if (d.host && !d.settings->force_mode)
            d.host->report_time_allocation({maxtzeit, d.settings->level_increment, d.settings->time_left});
        if (debug_enabled) debug_log("xxx maxtzeit=%d, Rest=%d\r\n", maxtzeit, d.settings->time_left);
        if (!d.settings->frit_mode) d.settings->time_left = 0;
    }
    if (maxtzeit <= 1) maxtzeit = 1;
    if (hard_limit <= 1) hard_limit = 1;
    if (const int64_t per_move_ms = d.settings->time_control.per_move_ms; per_move_ms > 0) {
        const int32_t s = static_cast<int32_t>(per_move_ms / 1000);
        maxtzeit = hard_limit = s > 1 ? s : 1;
    }
    arm_clock_limit(*d.settings);
    d.ponder_miss = 0;
}

void report_clock(TimeControl& tc, int64_t remaining_ms, int64_t increment_ms) {
    tc.reported_ms = remaining_ms;
    tc.reported_increment_ms = increment_ms > 0 ? increment_ms : 0;
}

void set_time_per_move(TimeControl& tc, int64_t ms) { tc.per_move_ms = ms > 0 ? ms : 0; }

void reset_clock_reports(TimeControl& tc) {
    report_clock(tc, -1, 0);
    set_time_per_move(tc, 0);
    set_move_limit_ms(tc, 0);
}

int64_t time_per_move(const TimeControl& tc) { return tc.per_move_ms; }

int32_t safety_limit_ms(const Settings& s, int64_t remaining_ms, int64_t increment_ms, int32_t moves_to_go) {
    const int64_t overhead = s.move_overhead.ms;
    const int64_t usable = remaining_ms - CLOCK_RESERVE_MS;
    // With moves to go the last move before the control still keeps half the clock.
    const int64_t share = usable / (moves_to_go > 0 ? moves_to_go + 1 : SUDDEN_DEATH_MOVES);
    int64_t limit = share + (increment_ms > 0 ? increment_ms : 0) - overhead;
    // The shortest limit shrinks with the clock: MIN_LIMIT_MS while the time
    // above the overhead holds many of them, a small share of it below.
    const int64_t above_overhead = remaining_ms - overhead;
    const int64_t floor = above_overhead / SHORT_CLOCK_MOVES;
    const int64_t shortest = floor < MIN_LIMIT_MS ? floor : MIN_LIMIT_MS;
    if (limit < shortest) limit = shortest;
    // However large the increment, one move never takes half of what lies
    // above the overhead, so the overhead is always left after the move.
    const int64_t cap = above_overhead / 2;
    if (limit > cap) limit = cap;
    if (limit > 2000000000) limit = 2000000000;
    return limit < SHORTEST_LIMIT_MS ? SHORTEST_LIMIT_MS : static_cast<int32_t>(limit);
}

void arm_clock_limit(Settings& s) {
    TimeControl& tc = s.time_control;
    int32_t& limit_ms = tc.limit_ms;
    const int64_t per_move_ms = tc.per_move_ms, reported_ms = tc.reported_ms;
    limit_ms = 0;
    if (s.analyze_mode || s.force_mode) return;  // no clock runs for these searches
    if (per_move_ms > 0) {
        const int64_t limit = per_move_ms - s.move_overhead.ms;
        limit_ms = limit < MIN_LIMIT_MS ? MIN_LIMIT_MS : static_cast<int32_t>(limit > 2000000000 ? 2000000000 : limit);
    } else if (reported_ms >= 0 && reported_ms < CLOCK_LIMIT_THRESHOLD_MS) {
        limit_ms = safety_limit_ms(s, reported_ms, tc.reported_increment_ms, tc.limit_moves_to_go);
    }
}

int32_t move_limit_ms(const TimeControl& tc) { return tc.limit_ms; }

void set_move_limit_ms(TimeControl& tc, int32_t ms) { tc.limit_ms = ms > 0 ? ms : 0; }

bool move_limit_reached(const Worker& w, int32_t elapsed_ms) {
    const int32_t limit_ms = w.settings().time_control.limit_ms;
    return limit_ms > 0 && (w.iteration_depth > 1 || w.root_move_scored) && elapsed_ms >= limit_ms;
}

bool move_limit_half_used(const Worker& w) {
    TimeControl& tc = w.settings().time_control;
    return tc.limit_ms > 0 && w.iteration_depth > 1 && timer(tc, MOVE_TIMER, TIMER_READ) >= tc.limit_ms / 2;
}

void charge_clock(Settings& s) {
    const int32_t e = timer(s.time_control, MOVE_TIMER, TIMER_READ) / 1000;
    if (s.computer_black)
        s.black_clock -= e + 1;
    else
        s.white_clock -= e + 1;
}

void charge_time_left(Settings& s) {
    if (s.time_left > 0) s.time_left -= timer_reading(s.time_control, MOVE_TIMER) / 1000;
}

bool stop_before_iteration(Worker& w, int32_t remembered_maxtzeit) {
    const int32_t e = timer(w.settings().time_control, MOVE_TIMER, TIMER_READ) / 1000;
    w.decision.maxtzeit = remembered_maxtzeit;
    const int32_t t = static_cast<int32_t>(e + 0.7 * w.decision.opponent_move_time);
    if (e > w.decision.maxtzeit / 2) return true;
    const int32_t d = w.move_list[0].score - w.move_list[1].score;
    if (w.new_best_count == 0) {
        if (t > w.decision.maxtzeit * 0.5555555555555555) return true;
        if (d >= 350 && t > w.decision.maxtzeit / 3) return true;
        return false;
    }
    if (t > w.decision.maxtzeit * 0.7142857142857143) return true;
    if (d >= 350 && t > w.decision.maxtzeit / 2) return true;
    if (d < 150) return false;
    if (t > w.decision.maxtzeit * 0.6666666666666666) return true;
    return false;
}
