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

// The king-independent part of the middlegame pawn structure, remembered by
// its complete inputs: both colours' pawns and the knights on the squares the
// weak-pawn test reads.  Nothing else enters the pawn values and the passed
// and weak pawns (the pawn attacks follow from the pawns), so an entry whose
// inputs equal the position's holds exactly what the computation would give.
// The pawn table keys on pawns and kings and stores per side to move; a new
// king square or side to move with the same pawns is common in a search, and
// a few hundred entries catch most of it.
struct StructureMemo {
    Bitboard white_pawns, black_pawns, white_knights, black_knights;  // the inputs
    Bitboard white_passed, black_passed, white_weak, black_weak;
    int32_t white_value, black_value;  // pawns_middlegame_value of each colour
};
constexpr int MEMO_BITS = 8;
constexpr uint32_t DEFAULT_PAWN_MASK = 65535;  // HASHBAUER without velkch.ini

// A search position with the evaluation's state: the modes the root sets,
// the scratch of one evaluation, the pawn table and the memo of recent pawn
// structures.  The evaluation functions are its members.
struct Evaluation : Position {
    // ---- pawn table ----
    PawnEntry* pawn_table = nullptr;         // pawn_mask + 32 entries, allocated by the hash tables
    uint32_t pawn_mask = 0;                  // index mask of the pawn table
    int32_t pawn_store_flag = 1;             // set by game moves; the pawn table stores while it is 1
    int32_t pawn_hits = 0, pawn_probes = 0;  // pawn-table statistics since the last reset
    // The table (with its mask) known to be empty: cleared, and nothing stored
    // into it since.  Only store_pawn_table writes entries, and a table comes
    // from the allocator zeroed, so clearing such a table again changes nothing.
    const PawnEntry* empty_table = nullptr;
    uint32_t empty_mask = 0;
    StructureMemo structure_memo[1 << MEMO_BITS] =
        {};  // all zero: the entry of no pawns and no knights, which is right

    // ---- modes set by the root ----
    int32_t endgame_mode = 0;   // 0 middlegame, 1 endgame, 2 mating evaluation
    int32_t mate_mode = 0;      // 0 none, 1 lone rook/queen, 2 bishop+knight, 3 two bishops
    int32_t strong_side = 1;    // +1 / -1: side with the mating material
    int32_t bishop_colour = 1;  // +1 light, -1 dark: square colour of the lone bishop

    // ---- one evaluation ----
    int32_t eval_piece_material = 0;  // piece_material of the ply being evaluated
    int32_t positional_score = 0;     // piece terms of the last full evaluation, white's view
    int32_t cannot_win[2] = {};       // [0] white, [1] black: no mating material (endgame modes)
    int32_t pawn_score = 0;           // pawn terms, white's view
    Bitboard white_passed_pawns = 0, black_passed_pawns = 0;
    Bitboard white_pawn_attacks = 0, black_pawn_attacks = 0;  // squares attacked by the pawns
    Bitboard white_weak_pawns = 0, black_weak_pawns = 0;      // pawns neither defended nor safely defensible
    int32_t pawn_miss = 0;                                    // 1 when this evaluation computed the structure

    // ---- evaluate.cpp ----
    // Score of the search position from the side to move's view; may return
    // the material alone when it lies far outside (alpha, beta).
    int32_t evaluate(int32_t alpha, int32_t beta);
    // endgame_mode from the root position: the endgame at 2700 or less of
    // piece material, the mating evaluation when mate_mode names a class.
    void select_phase();
    // Start size of the pawn table.
    void reset_pawn_table_size();
    // Marks every pawn entry empty.
    void clear_pawn_table();
    // Tells the clearing that the pawn table holds entries again (the store does).
    void pawn_table_written();
    // Resets the pawn-table statistics.
    void reset_pawn_stats();
    // True when the material m (side-to-move view) with piece material t lies
    // so far outside (alpha, beta) that evaluate returns m alone.  Reads the
    // pawn bitboards of the search position for the middle band.
    bool lazy_exit_applies(int32_t m, int32_t t, int32_t alpha, int32_t beta);
    // Applies the 170-point correction for a side flagged in cannot_win to a
    // score in the side-to-move view and returns the corrected score.
    int32_t drawish_correction(int32_t score);

    // ---- middlegame.cpp, endgame.cpp, mating.cpp ----
    int32_t evaluate_middlegame();
    int32_t evaluate_endgame();
    int32_t passed_pawn_support(int32_t colour);
    int32_t weak_pawns_near_king(int32_t colour);
    int32_t pawn_race();
    // Sets mate_mode, strong_side and bishop_colour for the position.
    void classify_mate_position();
    int32_t mating_corner_distance(int32_t lone_king_sq);
    int32_t evaluate_mating();

    // ---- pawns.cpp ----
    // Looks the position up with the entry phase side * phase_unit.  On a
    // hit copies the entry into the working state, sets pawn_miss = 0 and
    // returns true; otherwise sets pawn_miss = 1, pawn_score = 0 and returns
    // false.  Without a pawn table every probe misses.
    bool probe_pawn_table(int32_t phase_unit);
    // Writes the working state into the slot of the position (always
    // replaces), the score truncated to 16 bits.  Does nothing without a table.
    void store_pawn_table(int32_t phase_unit);
    // Both pawn-attack bitboards from the pawn bitboards.
    void compute_pawn_attacks();
    // Value of a white / black pawn on s in the middlegame and the endgame
    // (its own side's view); records it in the passed and weak pawns.  Needs
    // the pawn attacks.
    int32_t white_pawn_middlegame(int32_t s);
    int32_t black_pawn_middlegame(int32_t s);
    int32_t white_pawn_endgame(int32_t s);
    int32_t black_pawn_endgame(int32_t s);
    // Middlegame pawn structure of white (shelter, king placement, every
    // pawn); computes both attack bitboards first and adds to pawn_score.
    void eval_white_pawns();
    // The same for black, subtracted from pawn_score; runs after eval_white_pawns.
    void eval_black_pawns();
    // Both, with the same results; the parts that do not depend on the kings
    // are taken from the memo of recent structures when it holds the position's.
    void eval_pawns_middlegame();
    // Endgame pawn structure of white (pawns and king centralisation);
    // computes both attack bitboards first and adds to pawn_score.
    void eval_white_pawns_endgame();
    // The same for black, subtracted; runs after eval_white_pawns_endgame.
    void eval_black_pawns_endgame();
};
