// Perft: counts the leaf nodes of the legal move tree with the engine's own
// generator and make/unmake.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- functions ----------------------------------------------------------------
// Counts legal move sequences of `depth` plies from the search position.
// A move that leaves the mover's king attacked is not counted; the three
// under-promotions the generator leaves out from ply 3 on are added here.
inline uint64_t perft(int depth) { return main_position.perft(depth); }
// Runs perft on the root moves and reports each root move's count through
// `report` (may be null), in generation order.
inline uint64_t perft_divide(int depth, void (*report)(const char* move, uint64_t nodes)) {
    return main_position.perft_divide(depth, report);
}
