// Transposition tables: the main and second-level tables (storage in
// board/ordering.h, read by the generators) and the pawn table's allocation.
#pragma once

#include <cstdint>

#include "board/ordering.h"

// ---- globals --------------------------------------------------------------------
extern int32_t hash_new_entries;         // stores into empty main slots
extern int32_t hash_moved_entries;       // entries moved to the second table
extern int32_t hash_collisions;          // stores with both slots occupied
extern int32_t second_hits;              // probe answers from the second table
extern int32_t probe_alpha, probe_beta;  // window left by the last hash_probe

// ---- functions ----------------------------------------------------------------
// Allocates main, second and pawn table (mask + 32 entries each); 0 or -1
// with the failing table's message in status_message.
int allocate_hash();
// Releases the three tables.
void free_hash();
// Logs the clear marker, empties the pawn table, sets every main and second
// entry to depth -40 and the given type, and clears the history.
void clear_hash(int type);
// All history counters to 0.
void clear_history();
// Probe: a score that settles the node, or NO_HIT (9999); sets probe_alpha /
// probe_beta (an upper bound can lower beta).
int32_t hash_probe(int32_t alpha, int32_t beta, int32_t depth);
// Stores move_list[index] with its score, depth and bound type.
void hash_store(int32_t index, int32_t score, int32_t depth, int32_t type);
// Resets the hash and pawn statistics counters.
void reset_hash_stats();
// Number of main entries with type above 1 (computed on request).
int64_t hash_used_entries();
