// Middlegame evaluation: king safety, piece placement and activity, with the
// pawn structure from the pawn table.
#pragma once

#include <cstdint>

#include "eval/square_tables.h"

// ---- tables -------------------------------------------------------------------
extern const SquareTable knight_squares_white;   // knight placement, white
extern const SquareTable knight_squares_black;   // the same mirrored for black
extern const SquareTable bishop_squares;         // bishop placement, both colours
extern const SquareTable outpost_squares_white;  // knight outpost bonus, white
extern const SquareTable outpost_squares_black;  // the same mirrored for black

// ---- functions ----------------------------------------------------------------
// Positional score of the search position in white's view, pawn structure
// included.  Probes (and on a miss fills) the pawn table with a middlegame
// entry; sets positional_score to the piece terms without the pawn score.

// Bonus for heavy pieces on the seventh rank against a king on its last two
// ranks: 12, 35 more with two or more rooks there, 20 more with a queen
// there; 0 when no rook is there or the king is elsewhere.
int32_t seventh_rank_bonus(int32_t rooks_on_seventh, int32_t queen_on_seventh, bool king_on_back_ranks);
