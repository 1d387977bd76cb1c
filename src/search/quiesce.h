// Quiescence search.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Capture-only search with stand pat below the horizon (depth <= -1, floor -12).

#include "search/worker.h"
