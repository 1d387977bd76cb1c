#include "search/hashtable.h"

#include <cstdlib>
#include <cstring>

#include "eval/evaluate.h"
#include "log/debug_log.h"
#include "search/internals.h"
#include "search/state.h"

HashEntry* hash_table = nullptr;
HashEntry* second_table = nullptr;
uint32_t hash_mask;
uint32_t second_mask;
int32_t hash_new_entries, hash_moved_entries, hash_collisions, second_hits;
int32_t probe_alpha, probe_beta;

namespace {

// Sizes come from the configuration as value - 1; anything that is not a
// power of two minus one (0, negative, huge) would index outside the table.
// Such a mask is rounded down to the nearest power of two minus one and kept
// within 2^26 entries (1 GiB of main table).
uint32_t sound_mask(uint32_t mask, uint32_t fallback) {
    if (mask >= (1u << 31)) return fallback;
    if (mask > (1u << 26) - 1) mask = (1u << 26) - 1;
    uint32_t m = 1;
    while (m * 2 - 1 <= mask && m < (1u << 26)) m *= 2;
    return m - 1;
}

inline int32_t to_stored(int32_t score) {
    if (score > MATE_THRESHOLD) return score + ply;
    if (score < -MATE_THRESHOLD) return score - ply;
    return score;
}

inline int32_t from_stored(int32_t score) {
    if (score > MATE_THRESHOLD) return score - ply;
    if (score < -MATE_THRESHOLD) return score + ply;
    return score;
}

inline int32_t pulled(int32_t s) {
    if (s > MATE_THRESHOLD) return s - 500;
    if (s < -MATE_THRESHOLD) return s + 500;
    return s;
}

inline void write_entry(HashEntry* e, int32_t index, int32_t score, int32_t depth, int32_t type) {
    e->check = hash_hi;
    e->key = hash_lo;
    e->score = static_cast<int16_t>(to_stored(score));
    e->depth = static_cast<int8_t>(depth);
    e->from = move_list[index].from;
    e->to = move_list[index].to;
    e->age = static_cast<uint8_t>(search_id);
    e->type = static_cast<int8_t>(type);
    e->side = static_cast<int8_t>(side);
}

}  // namespace

int allocate_hash() {
    hash_mask = sound_mask(hash_mask, DEFAULT_HASH_MASK);
    second_mask = sound_mask(second_mask, DEFAULT_HASH_MASK);
    pawn_mask = sound_mask(pawn_mask, DEFAULT_PAWN_MASK);
    hash_table = static_cast<HashEntry*>(std::calloc(hash_mask + 32, sizeof(HashEntry)));
    if (!hash_table) {
        set_status("allokieren des normalen Hash fehlgeschlagen!!\n");
        return -1;
    }
    second_table = static_cast<HashEntry*>(std::calloc(second_mask + 32, sizeof(HashEntry)));
    if (!second_table) {
        set_status("allokieren des second level Hash fehlgeschlagen!!\n");
        return -1;
    }
    pawn_table = static_cast<PawnEntry*>(std::calloc(pawn_mask + 32, sizeof(PawnEntry)));
    if (!pawn_table) {
        set_status("allokieren des Bauern Hash fehlgeschlagen!!\n");
        return -1;
    }
    return 0;
}

void free_hash() {
    std::free(pawn_table);
    std::free(hash_table);
    std::free(second_table);
    pawn_table = nullptr;
    hash_table = nullptr;
    second_table = nullptr;
}

void clear_history() { std::memset(history, 0, sizeof history); }

void clear_hash(int type) {
    static const char marker[9] = {'H', 'a', 's', 'h', 'l', static_cast<char>(148), 's', 'c', 'h'};
    debug_write(marker, sizeof marker);
    clear_pawn_table();
    if (hash_table)
        for (uint32_t i = 0; i <= hash_mask; ++i) {
            hash_table[i].depth = -40;
            hash_table[i].type = static_cast<int8_t>(type);
        }
    if (second_table)
        for (uint32_t i = 0; i <= second_mask; ++i) {
            second_table[i].depth = -40;
            second_table[i].type = static_cast<int8_t>(type);
        }
    clear_history();
}

void reset_table_sizes() { hash_mask = second_mask = DEFAULT_HASH_MASK; }

HashMove lookup_hash_move() {
    if (!hash_table || !second_table) return {};
    uint32_t base = hash_lo ^ side_key(side);
    const HashEntry* e = &hash_table[base & hash_mask];
    if (!(e->side == side && e->type >= BOUND_LOWER && e->check == hash_hi && e->key == hash_lo)) {
        e = &second_table[base & second_mask];
        if (!(e->side == side && e->type >= BOUND_LOWER && e->check == hash_hi && e->key == hash_lo)) return {};
    }
    return {true, e->from, e->to};
}

int32_t hash_probe(int32_t alpha, int32_t beta, int32_t depth) {
    probe_alpha = alpha;
    probe_beta = beta;
    if (!hash_table) return NO_HIT;
    const uint32_t base = hash_lo ^ side_key(side);
    const HashEntry& e = hash_table[base & hash_mask];
    if (e.type < BOUND_UPPER) return NO_HIT;
    if (e.check == hash_hi && e.key == hash_lo) {
        if (depth > e.depth || e.side != side) return NO_HIT;
        const int32_t s = from_stored(e.score);
        if (e.type == BOUND_LOWER && s < beta) return NO_HIT;
        if (e.type == BOUND_UPPER) {
            if (s < alpha) return pulled(s);
            if (s < beta) probe_beta = s;
            return NO_HIT;
        }
        return s;
    }
    const HashEntry& f = second_table[base & second_mask];
    if (f.type < BOUND_UPPER || depth > f.depth || f.side != side || f.check != hash_hi || f.key != hash_lo)
        return NO_HIT;
    const int32_t s = from_stored(f.score);
    if (f.type == BOUND_LOWER && s < beta) return NO_HIT;
    if (f.type == BOUND_UPPER && s >= alpha) {
        if (s < beta) probe_beta = s;
        return NO_HIT;
    }
    if (f.type == BOUND_UPPER) {
        const int32_t p = pulled(s);
        if (p == s) ++second_hits;
        return p;
    }
    ++second_hits;
    return s;
}

void hash_store(int32_t index, int32_t score, int32_t depth, int32_t type) {
    if (!hash_table) return;
    const uint32_t base = hash_lo ^ side_key(side);
    HashEntry* e = &hash_table[base & hash_mask];
    if (e->type < 1) {
        ++hash_new_entries;
        write_entry(e, index, score, depth, type);
        return;
    }
    if (e->check == hash_hi && e->key == hash_lo) {
        if (e->depth > depth) return;
        write_entry(e, index, score, depth, type);
        return;
    }
    HashEntry* f = &second_table[base & second_mask];
    if (f->type < 0) {
        ++hash_moved_entries;
        *f = *e;
        write_entry(e, index, score, depth, type);
        return;
    }
    if (f->check == hash_hi && f->key == hash_lo) {
        if (f->depth > depth) return;
        write_entry(f, index, score, depth, type);
        return;
    }
    ++hash_collisions;
    const uint8_t cur = static_cast<uint8_t>(search_id - 1);
    const int ea = e->age, fa = f->age;
    HashEntry* target;
    if (ea == cur)
        target = e;
    else if (fa == cur)
        target = f;
    else if (ea <= fa - 3)
        target = e;
    else if (ea >= fa + 3)
        target = f;
    else if (f->type == BOUND_UPPER)
        target = f;
    else if (e->type == BOUND_UPPER)
        target = e;
    else if (ea < fa)
        target = e;
    else if (ea > fa)
        target = f;
    else
        target = e->depth < f->depth ? e : f;
    write_entry(target, index, score, depth, type);
}

void reset_hash_stats() {
    hash_new_entries = hash_moved_entries = hash_collisions = second_hits = 0;
    reset_pawn_stats();
}

int32_t hash_permill() {
    if (!hash_table) return 0;
    const uint32_t sample = hash_mask + 1 < 1000 ? hash_mask + 1 : 1000;
    int32_t used = 0;
    for (uint32_t i = 0; i < sample; ++i)
        if (hash_table[i].type > 1) ++used;
    return static_cast<int32_t>(used * 1000 / sample);
}

int64_t hash_used_entries() {
    int64_t n = 0;
    if (hash_table)
        for (uint32_t i = 0; i <= hash_mask; ++i)
            if (hash_table[i].type >= BOUND_UPPER) ++n;
    return n;
}
