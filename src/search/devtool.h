// `zazadiziv bench [depth]`, and the fixed-depth decision it runs.
#pragma once

#include <cstdint>

struct Worker;

int bench_tool(int argc, char** argv);

// The settings of the fixed-depth decisions bench and the search tests run:
// no book, no pondering, no thinking output, `clock_seconds` per control so
// that no clock runs short.
void set_fixed_depth_play(Worker& w, int32_t clock_seconds);
// One such decision of `w` to `depth` in the game position: its search
// state reset, the engine on the side to move with full clocks, the tables
// cleared.  Returns the decision's score.
int32_t decide_fixed_depth(Worker& w, int32_t depth);
