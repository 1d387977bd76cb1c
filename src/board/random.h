// The classic 15-bit pseudo-random generator (results 0..32767), so that the
// book's random choices behave the same on every platform.
#pragma once

#include <cstdint>

struct Rand15 {
    uint32_t state = 1;  // generator state

    void seed(uint32_t s) { state = s; }
    int32_t next();  // 0..32767
};
