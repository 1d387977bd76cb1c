// Transposition tables: the main and second-level tables (storage, probe,
// store, the hash move for the generators) and the pawn table's allocation.
#pragma once

#include <atomic>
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

constexpr uint32_t DEFAULT_HASH_MASK = 1048575;  // HASH and HASHSECOND without velkch.ini

// ---- the tables -------------------------------------------------------------------
// The main and second-level tables of one engine, shared by all its workers
// (each worker points to them).  Sizes are set before allocate_hash; while
// helpers run, only the slots, the in-use bits and `cleared` are written.
struct HashTables {
    HashSlot* hash_table = nullptr;            // main table, hash_mask + 32 slots
    HashSlot* second_table = nullptr;          // second-level table, second_mask + 32 slots
    uint32_t hash_mask = DEFAULT_HASH_MASK;    // index mask of the main table
    uint32_t second_mask = DEFAULT_HASH_MASK;  // index mask of the second table
    // One bit per slot of the main and second tables: set while the slot's
    // type is at least BOUND_UPPER, i.e. while it holds an entry.  The bits
    // (32 KiB per million slots) stay in the processor's cache where the
    // tables cannot: most probes meet an empty slot, and the bit answers
    // them without touching the table's memory.  Every write of a slot's
    // type also sets its bit, so a bit always equals `type >= BOUND_UPPER`.
    uint64_t* main_in_use = nullptr;
    uint64_t* second_in_use = nullptr;
    // True while the tables are exactly as clear_hash(cleared_type) left
    // them: no store and no other write since.  Clearing them again would
    // write the same bytes, so it is skipped (a new game and each search's
    // phase check clear tables that nothing has touched since the last
    // clear).  Every thread's store clears it, so it is an atomic flag.
    std::atomic<bool> cleared{false};
    int32_t cleared_type = 0;
    bool shared_writers = false;  // several threads write the tables (set_shared_hash_writers)
    int32_t search_id = 0;        // age stamp of the running decision's entries

    HashTables() = default;
    HashTables(const HashTables&) = delete;
    HashTables& operator=(const HashTables&) = delete;
    ~HashTables();  // releases the tables
};

// ---- functions ----------------------------------------------------------------
// Start sizes of the main and second-level tables.
void reset_table_sizes(HashTables& t);
// Allocates the main and second table `main` points to and the pawn table
// of `main` (the worker that decides; mask + 32 entries each); 0, or -1 with the
// failing table's message in status_message and no table left.
int allocate_hash(Worker& main);
// Releases the three tables.
void free_hash(Worker& main);
// Releases the main and second table only (the program ends).
void free_shared_hash(HashTables& t);
// Releases the pawn table allocate_hash gave `w` (nothing when it has none).
void free_pawn_table(Worker& w);
// While true, several threads search on the tables and the in-use bits are
// set with atomic read-modify-write operations; false (one search thread),
// every probe, store and replacement runs as plain reads and writes.  Set
// only while no search runs.
void set_shared_hash_writers(HashTables& t, bool shared);
// Logs the clear marker, empties the pawn table of `main`, sets every main
// and second entry to depth -40 and the given type, and clears the history
// of `main`.
void clear_hash(Worker& main, int type);
// Recomputes which slots are in use from the tables' types and forgets that
// the tables are freshly cleared; code that writes entries directly instead
// of through hash_store (tests) calls it after its writes.
void rebuild_hash_in_use(HashTables& t);
// Number of main entries with type above 1 (computed on request).
int64_t hash_used_entries(const HashTables& t);
// Per mille of the first 1000 main entries that are in use (a cheap sample).
int32_t hash_permill(const HashTables& t);
// Starts loading the main slot of the worker's position, which its hash
// probe reads a little later in the node.
inline void prefetch_hash_slot(const Worker& w) {
    const HashTables& t = *w.tables;
    if (t.hash_table) __builtin_prefetch(&t.hash_table[(w.hash_lo ^ side_key(w.side)) & t.hash_mask]);
}
