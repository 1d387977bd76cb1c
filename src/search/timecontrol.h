// Stopwatch slots, the platform clock and sleep, and the thinking-time rules.
#pragma once

#include <cstdint>

constexpr int MOVE_TIMER = 5;
constexpr int OPPONENT_TIMER = 4;

// ---- functions ----------------------------------------------------------------
// Stopwatch: mode 0 start and zero the reading, 1 restart keeping the last
// reading, 2 read elapsed milliseconds; other modes return -1.
int32_t timer(int slot, int mode);
// Last reading of a stopwatch slot in milliseconds (no new reading).
int32_t timer_reading(int slot);
// Wall clock as seconds and milliseconds.
void wall_clock(int64_t* seconds, int32_t* millis);
// Sleeps `ms` milliseconds.
void sleep_ms(int ms);
// Computes maxtzeit and hard_limit for the coming decision.
void allocate_time();
// Iteration test: true when the next iteration should not start.  Restores
// maxtzeit to the value remembered at the start of the deepening.
bool stop_before_iteration(int32_t remembered_maxtzeit);
// Finishing bookkeeping of the clocks after a decision (seconds elapsed + 1).
void charge_clock();
