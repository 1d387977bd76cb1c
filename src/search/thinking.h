// Thinking output: the PV lines and the whisper line reported to the front
// end (search/host.h), and the per-move record in the debug log.
#pragma once

#include <cstdint>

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
