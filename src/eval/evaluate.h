// Static evaluation: driver, and the state the root decision hands it.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- pawn table -----------------------------------------------------------------
// One 64-byte pawn-table entry (pawns and kings only).  The last two fields use
// the former padding: they record the few inputs of the cached pawn terms that
// the pawn-and-king key does not cover, so that a probe never returns a result
// computed for a different position.
struct PawnEntry {
    uint32_t pawn_check;  // pawn_hash_hi
    uint32_t pawn_key;    // pawn_hash_lo
    Bitboard white_passed_pawns;
    Bitboard black_passed_pawns;
    Bitboard white_pawn_attacks;
    Bitboard black_pawn_attacks;
    Bitboard white_weak_pawns;
    Bitboard black_weak_pawns;
    int16_t pawn_score;     // white's view, truncated to 16 bits
    int8_t pawn_phase;      // side * 2 middlegame, side endgame, 0 empty
    uint8_t pawn_context;   // castling state bits (middlegame) / pawn-ending bit (endgame)
    uint32_t pawn_knights;  // signature of the knight placement (weak-pawn test)
};
static_assert(sizeof(PawnEntry) == 64, "pawn entries are 64 bytes");

// ---- globals --------------------------------------------------------------------
extern PawnEntry* pawn_table;                  // pawn_mask + 32 entries, allocated by the hash tables
extern uint32_t pawn_mask;                     // index mask of the pawn table
constexpr uint32_t DEFAULT_PAWN_MASK = 65535;  // HASHBAUER without velkch.ini
extern int32_t pawn_store_flag;                // set by game moves; the pawn table stores while it is 1
extern int32_t endgame_mode;                   // 0 middlegame, 1 endgame, 2 mating evaluation (set by the root)
extern int32_t mate_mode;                      // 0 none, 1 lone rook/queen, 2 bishop+knight, 3 two bishops
extern int32_t strong_side;                    // +1 / -1: side with the mating material
extern int32_t bishop_colour;                  // +1 light, -1 dark: square colour of the lone bishop
extern int32_t pawn_hits, pawn_probes;         // pawn-table statistics since the last reset

extern int32_t eval_piece_material;  // piece_material of the ply being evaluated
extern int32_t positional_score;     // piece terms of the last full evaluation, white's view
extern int32_t cannot_win[2];        // [0] white, [1] black: no mating material (endgame modes)

// ---- functions ----------------------------------------------------------------
// Score of the search position from the side to move's view; may return the
// material alone when it lies far outside (alpha, beta).
int32_t evaluate(int32_t alpha, int32_t beta);
// Start size of the pawn table.
void reset_pawn_table_size();
// Marks every pawn entry empty.
void clear_pawn_table();
// Tells the clearing that the pawn table holds entries again (the store does).
void pawn_table_written();
// Resets the pawn-table statistics.
void reset_pawn_stats();

// True when the material m (side-to-move view) with piece material t lies so
// far outside (alpha, beta) that evaluate returns m alone.  Reads the pawn
// bitboards of the search position for the middle band.
bool lazy_exit_applies(int32_t m, int32_t t, int32_t alpha, int32_t beta);
// Applies the 170-point correction for a side flagged in cannot_win to a
// score in the side-to-move view and returns the corrected score.
int32_t drawish_correction(int32_t score);
