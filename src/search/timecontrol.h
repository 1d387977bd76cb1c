// Stopwatch slots, the platform clock and sleep, and the thinking-time rules.
#pragma once

#include <cstdint>

struct Worker;
struct DecisionState;
struct Settings;

constexpr int MOVE_TIMER = 5;
constexpr int OPPONENT_TIMER = 4;
// The thinking output's clock: it runs from the start its node count shares
// (search/thinking.h), which a ponder hit does not move.
constexpr int FIGURES_TIMER = 6;

// Stopwatch modes of timer().
constexpr int TIMER_START = 0;   // start and zero the reading
constexpr int TIMER_RESUME = 1;  // restart, keeping the last reading
constexpr int TIMER_READ = 2;    // read the elapsed milliseconds

constexpr int TIMER_SLOTS = 8;

// One stopwatch: its start on the wall clock and its last reading.
struct Stopwatch {
    int64_t start_seconds = 0;
    int32_t start_millis = 0;
    int32_t reading = 0;
};

// The engine's stopwatches, what the interface last reported of its clock,
// and the millisecond limit armed for the decision in hand (see below).  One
// engine's (a member of its Settings).
struct TimeControl {
    Stopwatch timers[TIMER_SLOTS];
    int64_t reported_ms = -1;           // the engine's clock at the last report (-1 = none)
    int64_t reported_increment_ms = 0;  // increment per move at the last report
    int64_t per_move_ms = 0;            // fixed time per move (0 = none)
    int32_t limit_ms = 0;               // the armed limit of this decision (0 = none)
    int32_t limit_moves_to_go = 0;      // moves to the next control, from the allocation (0 = whole game)
};

// ---- functions ----------------------------------------------------------------
// Stopwatch `slot`: TIMER_START, TIMER_RESUME or TIMER_READ; other modes and slots return -1.
int32_t timer(TimeControl& tc, int slot, int mode);
// Last reading of a stopwatch slot in milliseconds (no new reading).
int32_t timer_reading(const TimeControl& tc, int slot);
// Wall clock as seconds and milliseconds.
void wall_clock(int64_t* seconds, int32_t* millis);
// Sleeps `ms` milliseconds.
void sleep_ms(int ms);
// Replaces the platform clock by a counter that only sleep_ms advances (and
// sleeps no longer); with false the platform clock is back.  In-process
// test drivers use it so that waits cost nothing and runs repeat exactly.
void use_virtual_clock(bool on);
// Computes maxtzeit and hard_limit for the coming decision.
void allocate_time(DecisionState& d);
// Iteration test: true when the next iteration should not start.  Restores
// maxtzeit to the value remembered at the start of the deepening.
bool stop_before_iteration(Worker& w, int32_t remembered_maxtzeit);
// Finishing bookkeeping after a decision: the engine's own clock loses the
// elapsed seconds + 1 ...
void charge_clock(Settings& s);
// ... and, once the decision is logged, the remaining time the interface
// reported loses the elapsed seconds of the last reading of the move timer.
void charge_time_left(Settings& s);

// ---- millisecond limit ----------------------------------------------------------
// The whole-second rules above cannot hold a fast clock, so a decision may also
// carry a hard limit in milliseconds of move_timer.  Once the search knows a
// move (a root move has a score) it stops at the limit whatever the minimum
// depth says, in the first iteration too, and it starts no iteration after
// half of it is used.
// A front end either reports the engine's clock (the limit then guards every
// move played with less than CLOCK_LIMIT_THRESHOLD_MS left) or fixes a time per
// move; allocate_time and arm_clock_limit turn that into the limit.
constexpr int64_t CLOCK_LIMIT_THRESHOLD_MS = 60000;
// The engine's remaining time and its increment per move as the GUI last
// reported them; remaining_ms < 0 forgets the report.
void report_clock(TimeControl& tc, int64_t remaining_ms, int64_t increment_ms);
// Forgets the clock report, the time per move and the armed limit.
void reset_clock_reports(TimeControl& tc);
// A fixed time per move in milliseconds (0 = none); it replaces the clock rules.
void set_time_per_move(TimeControl& tc, int64_t ms);
int64_t time_per_move(const TimeControl& tc);
// The limit a move may use from `remaining_ms` with `increment_ms` added per move
// and `moves_to_go` moves until the next control (0 = the rest of the game),
// less the move overhead (search/move_overhead.h).  On a short clock it shrinks
// with the time above the overhead, to 1 ms when no more than that is left.
int32_t safety_limit_ms(const Settings& s, int64_t remaining_ms, int64_t increment_ms, int32_t moves_to_go);
// Sets the limit of the coming decision from the time per move or the last clock
// report (none when neither applies); allocate_time calls it, and a ponder hit
// calls it again, since the search then runs on the move timer restarted by the hit.
void arm_clock_limit(Settings& s);
// The armed limit in milliseconds (0 = none); set_move_limit_ms arms one directly.
int32_t move_limit_ms(const TimeControl& tc);
void set_move_limit_ms(TimeControl& tc, int32_t ms);
// True when a move is known (a root move has a score, in the first iteration
// too) and `elapsed_ms` has reached the limit (in-search test).
bool move_limit_reached(const Worker& w, int32_t elapsed_ms);
// True when a move is known and half of the limit is used (test before an iteration).
bool move_limit_half_used(const Worker& w);
