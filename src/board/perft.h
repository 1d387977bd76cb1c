// Perft: counts the leaf nodes of the legal move tree with the engine's own
// generator and make/unmake.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- the Position members it defines (perft.cpp) ------------------------------
// perft(depth): counts legal move sequences of `depth` plies from the search position.
// A move that leaves the mover's king attacked is not counted; the three
// under-promotions the generator leaves out from ply 3 on are added here.
// perft_divide(depth, report): runs perft on the root moves and reports each root move's count through
// `report` (may be null), in generation order.
