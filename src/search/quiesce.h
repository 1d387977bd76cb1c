// Quiescence search and its capture generator.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Capture-only search with stand pat below the horizon (depth <= -1, floor -12).
int32_t quiesce(int32_t alpha, int32_t beta, int32_t depth);
// Appends the captures (no king captures), queen promotions and en-passant
// captures of `side`, scored by victim and attacker; a capture is kept only
// when stand - victim < beta + 420.
void generate_captures(int32_t stand, int32_t beta);
