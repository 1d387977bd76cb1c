// The classic 15-bit pseudo-random generator (results 0..32767), so that the
// book's random choices behave the same on every platform.
#pragma once

#include <cstdint>

// ---- globals --------------------------------------------------------------------
extern uint32_t rand15_state;  // generator state

// ---- functions ----------------------------------------------------------------
void srand15(uint32_t seed);
int32_t rand15();  // 0..32767
