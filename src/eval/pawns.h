// Pawn structure and the pawn table: pawn scores with the king terms that
// depend only on pawns and kings, and the pawn bitboards the piece terms use.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/square_tables.h"

// ---- tables -------------------------------------------------------------------
extern const SquareTable pawn_squares_white;  // middlegame pawn placement, white
extern const SquareTable pawn_squares_black;  // the same mirrored for black
extern const SquareTable king_squares;        // king centralisation, both colours

// Entry phases: side * PAWN_PHASE_MIDDLEGAME or side * PAWN_PHASE_ENDGAME.
constexpr int32_t PAWN_PHASE_MIDDLEGAME = 2;
constexpr int32_t PAWN_PHASE_ENDGAME = 1;
