// The node search: alpha-beta with null move, extensions, hash and tablebase
// probes, pre-search at PV nodes, and the cooperative input poll.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/worker.h"

// The ply from which the node search and the quiescence search only evaluate,
// in an iteration of `depth` plies: 35 up to 25 plies, 10 beyond the
// iteration deeper, within the per-ply stacks.
constexpr int32_t PLY_CAP = 35;
constexpr int32_t ply_cap_for(int32_t depth) { return std::min(std::max(PLY_CAP, depth + 10), MAX_PLY - 2); }
