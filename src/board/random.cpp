/*
 * Advances a 32-bit linear congruential state and returns its bits 16..30.
 */
#include "board/random.h"

int32_t Rand15::next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>((state / 65536u) % 32768u);
}
