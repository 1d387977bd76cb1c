// Quiescence search.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Capture-only search with stand pat below the horizon (depth <= -1, floor -12).
int32_t quiesce(int32_t alpha, int32_t beta, int32_t depth);
