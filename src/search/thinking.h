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

// ---- the thinking figures ---------------------------------------------------------
// The nodes and the time the thinking lines (and UCI's closing line) show
// count from one start, so that their rate is the real one: the UCI front end
// starts them at go, the xboard mode at every start of a decision.  A ponder
// hit moves neither: the figures of the ponder search go on.
void start_thinking_figures(Worker& w);
// Nodes searched since the start (the main worker's and its helpers').
int64_t thinking_nodes(const Worker& w);
// Milliseconds since the start.
int32_t thinking_ms(Worker& w);
