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

// ---- working state of one evaluation -------------------------------------------
extern int32_t pawn_score;           // pawn terms, white's view
extern Bitboard white_passed_pawns;  // white passed pawns
extern Bitboard black_passed_pawns;  // black passed pawns
extern Bitboard white_pawn_attacks;  // squares attacked by white pawns
extern Bitboard black_pawn_attacks;  // squares attacked by black pawns
extern Bitboard white_weak_pawns;    // white pawns neither defended nor safely defensible
extern Bitboard black_weak_pawns;    // black pawns likewise
extern int32_t pawn_miss;            // 1 when this evaluation computed the structure

// Entry phases: side * PAWN_PHASE_MIDDLEGAME or side * PAWN_PHASE_ENDGAME.
constexpr int32_t PAWN_PHASE_MIDDLEGAME = 2;
constexpr int32_t PAWN_PHASE_ENDGAME = 1;

// ---- functions ----------------------------------------------------------------
// Looks the position up with the entry phase side * phase_unit.  On a hit
// copies the entry into the working state, sets pawn_miss = 0 and returns
// true; otherwise sets pawn_miss = 1, pawn_score = 0 and returns false.
// Without a pawn table every probe misses.
bool probe_pawn_table(int32_t phase_unit);
// Writes the working state into the slot of the position (always replaces),
// the score truncated to 16 bits.  Does nothing without a table.
void store_pawn_table(int32_t phase_unit);

// Both pawn-attack bitboards from the pawn bitboards.
void compute_pawn_attacks();
// Value of the white pawn on s in the middlegame (white's view); records it in
// white_passed_pawns / white_weak_pawns.  Needs the pawn attacks.
int32_t white_pawn_middlegame(int32_t s);
// Value of the black pawn on s in the middlegame (black's view); records it
// in black_passed_pawns / black_weak_pawns.
int32_t black_pawn_middlegame(int32_t s);
// Endgame values of a single pawn, as above.
int32_t white_pawn_endgame(int32_t s);
int32_t black_pawn_endgame(int32_t s);

// Middlegame pawn structure of white (shelter, king placement, every pawn);
// computes both attack bitboards first and adds to pawn_score.
void eval_white_pawns();
// The same for black, subtracted from pawn_score; runs after eval_white_pawns.
void eval_black_pawns();
// Both, with the same results; the parts that do not depend on the kings are
// taken from a small memo of recent structures when it holds the position's.
void eval_pawns_middlegame();
// Endgame pawn structure of white (pawns and king centralisation); computes
// both attack bitboards first and adds to pawn_score.
void eval_white_pawns_endgame();
// The same for black, subtracted; runs after eval_white_pawns_endgame.
void eval_black_pawns_endgame();
