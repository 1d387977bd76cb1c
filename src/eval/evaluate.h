// Static evaluation: driver, and the state the root decision hands it.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- pawn table -----------------------------------------------------------------
// One 64-byte pawn-table entry (pawns and kings only).
struct PawnEntry {
    uint32_t pawn_check;  // pawn_hash_hi
    uint32_t pawn_key;    // pawn_hash_lo
    Bitboard white_passed_pawns;
    Bitboard black_passed_pawns;
    Bitboard white_pawn_attacks;
    Bitboard black_pawn_attacks;
    Bitboard white_weak_pawns;
    Bitboard black_weak_pawns;
    int16_t pawn_score;   // white's view, truncated to 16 bits
    int8_t pawn_phase;    // side * 2 middlegame, side endgame, 0 empty
};
static_assert(sizeof(PawnEntry) == 64, "pawn entries are 64 bytes");

// ---- globals --------------------------------------------------------------------
extern PawnEntry* pawn_table;     // pawn_mask + 32 entries, allocated by the hash tables
extern uint32_t pawn_mask;        // index mask of the pawn table
extern int32_t pawn_store_flag;   // set by game moves; the pawn table stores while it is 1
extern int32_t endgame_mode;      // 0 middlegame, 1 endgame, 2 mating evaluation (set by the root)
extern int32_t mate_mode;         // 0 none, 1 lone rook/queen, 2 bishop+knight, 3 two bishops
extern int32_t strong_side;       // +1 / -1: side with the mating material
extern int32_t bishop_colour;     // +1 light, -1 dark: square colour of the lone bishop
extern int32_t pawn_hits, pawn_probes;  // pawn-table statistics since the last reset

// ---- functions ----------------------------------------------------------------
// Score of the search position from the side to move's view; may return the
// material alone when it lies far outside (alpha, beta).
int32_t evaluate(int32_t alpha, int32_t beta);
// Builds the evaluation's fixed tables (advanced-pawn masks and the like).
void init_eval_tables();
// Marks every pawn entry empty.
void clear_pawn_table();
// Resets the pawn-table statistics.
void reset_pawn_stats();
