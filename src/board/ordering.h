// Move-ordering inputs the generators read, and the transposition-table
// storage whose best move they look up.
//
// The search writes these (PV hints, killers, history, the check flag, the
// hash tables); they live here because the generators below the search read
// them on every call.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- transposition entry ------------------------------------------------------
// One 16-byte slot of the main and second-level tables.
struct HashEntry {
    uint32_t check;  // hash_hi of the position
    uint32_t key;    // hash_lo of the position
    int16_t score;   // mate scores relative to the node
    int8_t depth;    // remaining depth; -40 after clearing
    uint8_t from;    // best move
    uint8_t to;
    uint8_t age;  // search_id of the writer
    int8_t type;  // < 1 empty, 2 upper bound, 3 lower bound, 4 exact
    int8_t side;  // side to move in the position
};
static_assert(sizeof(HashEntry) == 16, "hash entries are 16 bytes");

// ---- globals --------------------------------------------------------------------
extern HashEntry* hash_table;                    // main table, hash_mask + 32 entries
extern HashEntry* second_table;                  // second-level table, second_mask + 32 entries
extern uint32_t hash_mask;                       // index mask of the main table
extern uint32_t second_mask;                     // index mask of the second table
constexpr uint32_t DEFAULT_HASH_MASK = 1048575;  // HASH and HASHSECOND without velkch.ini
// Start sizes of the main and second-level tables.
void reset_table_sizes();
extern const uint32_t side_key_table[3];  // per-side index constants for -1, 0, +1

extern int32_t follow_pv;                   // 1 while the search descends the previous PV
extern uint8_t pv_move[MAX_PLY][2];         // PV hint per ply: from, to
extern int32_t root_research;               // 1 while a root move is re-searched
extern int32_t killers[MAX_PLY][2][2];      // [ply][killer 1/2][from/to]
extern int32_t history[MAX_PLY][100][100];  // history counters
extern int32_t in_check;                    // attack test result on the mover's king

// Generator working state.
extern int32_t gen_from, gen_to;  // squares of the move being appended
extern int32_t moving_piece;      // type of the man being generated
extern int32_t hash_move_valid, hash_move_from, hash_move_to;
extern int32_t gen_ep_target;  // en-passant target for this generation
extern int32_t gen_illegal;    // last legality answer of the evasion generator

inline uint32_t side_key(int32_t s) { return side_key_table[s + 1]; }
