// Material combinations of the tables and the position index of each.
//
// A table describes its position from the view of the "first" side, the one
// whose men are named first ("krk": king and rook against king).  The first
// side moves up the board like White; when the engine probes with the
// colours exchanged it passes invert = 1 and the index function flips the
// ranks.  docs/tablebase-format.md describes the layout in full.
//
// Square lists hold 16 squares numbered like bitboard bits (a1 = 0, h8 = 63):
// three slots per type in the order pawn, knight, bishop, rook, queen
// (slots 0-2, 3-5, 6-8, 9-11, 12-14) and the king in slot 15.
#pragma once

#include <array>
#include <cstdint>

// ---- constants --------------------------------------------------------------
constexpr int TB_COMBINATIONS = 111;  // "kk" = 0 .. "kqqkq" = 110
constexpr int TB_MAX_MEN = 5;         // kings included
constexpr int TB_KING_SLOT = 15;      // king slot of a square list

// One material combination.
struct TbCombination {
    char name[8];      // "krpkr"
    int8_t first[2];   // types (1 pawn .. 5 queen) of the first side's men besides the king, name order, 0 = none
    int8_t second[2];  // the same for the second side
    int8_t men;        // number of men, kings included
    int8_t has_pawns;  // 1 when a pawn of either side is part of it
    uint64_t size;     // number of indices, the length of each of its two files
};

// One man of a decoded position (table view: colour 0 is the first side).
struct TbMan {
    int8_t colour;  // 0 first side, 1 second side
    int8_t type;    // 1 pawn .. 6 king
    int8_t square;  // 0..63
};

// A position of a table in its men order: the first king, the second king,
// the first side's other men in name order, then the second side's.
struct TbPosition {
    int count;
    TbMan man[TB_MAX_MEN];
};

// ---- constant tables -----------------------------------------------------------
// Every combination, built at compile time like the index tables behind the
// functions below: nothing needs initialising and every thread may read them.
extern const std::array<TbCombination, TB_COMBINATIONS> tb_combinations;

// ---- functions ----------------------------------------------------------------
// Number of the combination called `name` (lower case), or -1.
int tb_find_name(const char* name);
// From counts (white P, N, B, R, Q, then black): the matching combination
// number, negated when it matches only with the colours exchanged, 0 when
// there is none (bare kings included).
int tb_find_material(const int* counts);
// The index of a position of combination `table` from its men's squares
// (`first_list` and `second_list` in slot order), the ranks flipped when
// `invert`; the same index serves both sides to move.
uint64_t tb_index(int table, const int* first_list, const int* second_list, int invert);
// The men of a table in its men order, every square 0 (the colours and
// types a position of the table has).
const TbPosition& tb_men(int table);
// Index of `pos` (table view, any square arrangement) in the table; the
// symmetries are applied here.
uint64_t tb_index_of(int table, const TbPosition& pos);
// Every index that stands for `pos` (1 or 2; a position whose kings share
// the a1-h8 diagonal, or whose two leading pawns mirror onto a-d, has two).
int tb_all_indices(int table, const TbPosition& pos, uint64_t* out);
// Fills `pos` with the men of the table placed as `index` says (one
// representative of its symmetry class).  Returns false when the index is
// outside the table or names no arrangement of distinct squares.
bool tb_decode(int table, uint64_t index, TbPosition* pos);
