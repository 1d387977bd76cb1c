// Endgame evaluation: scaled piece placement, heavy pieces, king support of
// passed pawns, pawn races and weak pawns within the enemy king's reach.
#pragma once

#include <cstdint>

#include "eval/square_tables.h"

// ---- tables -------------------------------------------------------------------
extern const SquareTable heavy_squares;  // rooks and queens, both colours
extern const int32_t rook_king_open[8];  // open-file rook by king distance
extern const int32_t rook_king_near[8];  // half-open-file rook by king distance

// ---- functions ----------------------------------------------------------------
// Positional score in white's view, pawn structure included.  In a mating
// mode returns evaluate_mating() instead.  Probes (and on a miss fills) the
// pawn table with an endgame entry; sets positional_score to the piece terms.
// King support and blockade of the colour's passed pawns (colour +1 / -1), in
// that colour's favour; needs the pawn bitboards of this evaluation.
// Penalty (<= 0) for the colour's weak pawns next to the enemy king.
// Pawn race of a pawn ending, white's view: -400, -100, 0, 100 or 400.
