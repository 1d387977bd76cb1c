// Thinking output: the PV line for the interface, the whisper line and the
// per-move record in the debug log.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Score as shown: mate scores moved out by 767 (a mate at ply p shows 32766 - p).
// "%2ld %7ld %7ld %7ld %s\n" with depth, score, centiseconds, nodes, line.
// One-move line for root move i (fail-high / fail-low), frit mode or TIME only.
// "tellics whisper %ld %s\n".
// Per-move record in the debug log (DEBUG on only); makes move_list[0] the
// first PV entry.

// Score as shown: mate scores moved out by 767 (a mate at ply p shows 32766 - p).
int32_t shown_score(int32_t score);

#include "search/worker.h"
