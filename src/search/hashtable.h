// Transposition tables: the main and second-level tables (storage, probe,
// store, the hash move for the generators) and the pawn table's allocation.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/worker.h"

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
    int8_t type;  // bound type; < 1 empty
    int8_t side;  // side to move in the position
};
static_assert(sizeof(HashEntry) == 16, "hash entries are 16 bytes");

// A slot as it is stored: two 64-bit words, each read and written whole
// (relaxed atomic accesses), so that several search threads can share the
// tables without locks.  The first word holds the entry's check and key
// XORed with the second word (score, depth, move, age, type, side): when two
// threads write one slot at once and its words come from different writers,
// the decoded check and key no longer match either position, and the entry
// is never taken for one of them.
struct HashSlot {
    uint64_t words[2];
};
static_assert(sizeof(HashSlot) == sizeof(HashEntry), "a slot holds one entry");

// The entry a slot holds, decoded.
HashEntry read_slot(const HashSlot& slot);
// Stores `entry` in the slot, encoded.
void write_slot(HashSlot& slot, const HashEntry& entry);

// Bound types of an entry; below BOUND_UPPER a slot counts as empty.
constexpr int32_t BOUND_UPPER = 2;  // the score is at most the stored one (failed low)
constexpr int32_t BOUND_LOWER = 3;  // the score is at least the stored one (failed high)
constexpr int32_t BOUND_EXACT = 4;

// ---- globals --------------------------------------------------------------------
extern HashSlot* hash_table;                     // main table, hash_mask + 32 slots
extern HashSlot* second_table;                   // second-level table, second_mask + 32 slots
extern uint32_t hash_mask;                       // index mask of the main table
extern uint32_t second_mask;                     // index mask of the second table
constexpr uint32_t DEFAULT_HASH_MASK = 1048575;  // HASH and HASHSECOND without velkch.ini

// ---- functions ----------------------------------------------------------------
// Start sizes of the main and second-level tables.
void reset_table_sizes();
// Allocates the shared main and second table and the pawn table of `main`
// (the worker that decides; mask + 32 entries each); 0, or -1 with the
// failing table's message in status_message and no table left.
int allocate_hash(Worker& main);
// Releases the three tables.
void free_hash(Worker& main);
// Releases the shared main and second table only (the program ends).
void free_shared_hash();
// Releases the pawn table allocate_hash gave `w` (nothing when it has none).
void free_pawn_table(Worker& w);
// While true, several threads search on the tables and the in-use bits are
// set with atomic read-modify-write operations; false (one search thread),
// every probe, store and replacement runs as plain reads and writes.  Set
// only while no search runs.
void set_shared_hash_writers(bool shared);
// Logs the clear marker, empties the pawn table of `main`, sets every main
// and second entry to depth -40 and the given type, and clears the history
// of `main`.
void clear_hash(Worker& main, int type);
// Recomputes which slots are in use from the tables' types and forgets that
// the tables are freshly cleared; code that writes entries directly instead
// of through hash_store (tests) calls it after its writes.
void rebuild_hash_in_use();
// Number of main entries with type above 1 (computed on request).
int64_t hash_used_entries();
// Per mille of the first 1000 main entries that are in use (a cheap sample).
int32_t hash_permill();
// Starts loading the main slot of the worker's position, which its hash
// probe reads a little later in the node.
inline void prefetch_hash_slot(const Worker& w) {
    if (hash_table) __builtin_prefetch(&hash_table[(w.hash_lo ^ side_key(w.side)) & hash_mask]);
}
