#include "board/random.h"

uint32_t rand15_state = 1;

void srand15(uint32_t seed) { rand15_state = seed; }

int32_t rand15() {
    rand15_state = rand15_state * 1103515245u + 12345u;
    return static_cast<int32_t>((rand15_state / 65536u) % 32768u);
}
