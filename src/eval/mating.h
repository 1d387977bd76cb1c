// Mating evaluation for a lone king against a classic mating force, and the
// root's classification that selects it.
#pragma once

#include <cstdint>

#include "eval/square_tables.h"

// ---- tables -------------------------------------------------------------------
extern const SquareTable mate_centre_squares;  // lone rook/queen mode: both kings
extern const SquareTable lone_king_squares;    // minor-piece modes: the lone king
extern const SquareTable strong_king_squares;  // minor-piece modes: the strong king

// ---- functions ----------------------------------------------------------------
// Classifies the search position for the mating evaluation: sets mate_mode
// (0 none, 1 a single rook or queen, 2 bishop and knight, 3 two bishops) and,
// when one side has only its king, strong_side and (with exactly one bishop)
// bishop_colour.  The root calls it after rebuilding the position.
// Square colour: +1 light (h1), -1 dark (a1).
int32_t square_colour(int32_t sq);
// Distance of the lone king from the corners the mating force drives it
// to, measured to h1, a7, a1 and h7 as the mode and bishop_colour select.
// Positional score in white's view that drives the lone king to the edge
// (mode 1) or to a mating corner (modes 2 and 3); material is not included.
