/*
 * Implements the main and second-level transposition tables that the engine's workers share. Each
 * entry lives XOR-encoded in a two-word slot, and a bitmap with one bit per slot records which
 * slots hold an entry, so probes and stores can skip empty slots without reading the table.
 * hash_store writes through write_entry and set_in_use, hash_probe and lookup_hash_move test the
 * bit before read_slot, and mate scores are made relative to the node on the way in and out. The
 * masks must be set before allocate_hash, set_shared_hash_writers may change only while no search
 * runs, and code that writes slots directly must call rebuild_hash_in_use afterwards.
 */
#include "search/hashtable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "board/debug_assert.h"
#include "eval/evaluate.h"
#include "log/debug_log.h"
#include "platform/system.h"
#include "search/mate.h"
#include "search/state.h"

namespace {

// Whole-word relaxed accesses mean a reader never sees half of a 64-bit word. They give no order
// between a slot's two words, and the XOR encoding covers that.
inline uint64_t load_word(const uint64_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void store_word(uint64_t& word, uint64_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

// slot >> 6 picks the word and slot & 63 the bit: slot 130 is bit 2 of word 2.
inline bool in_use(const uint64_t* bits, uint32_t slot) { return (load_word(bits[slot >> 6]) >> (slot & 63)) & 1; }

inline void set_in_use(bool shared_writers, uint64_t* bits, uint32_t slot, int32_t type) {
    const uint64_t bit = uint64_t{1} << (slot & 63);
    uint64_t& word = bits[slot >> 6];
    if (shared_writers) {
        // Neighbouring slots share a word: a plain read-modify-write could
        // undo another thread's bit.  A bit that already has its value is
        // not written: most stores meet a slot in use, and a write would
        // take the word's cache line from the other threads' probes.
        const bool set = (load_word(word) & bit) != 0;
        if (type >= BOUND_UPPER && !set)
            __atomic_fetch_or(&word, bit, __ATOMIC_RELAXED);
        else if (type < BOUND_UPPER && set)
            __atomic_fetch_and(&word, ~bit, __ATOMIC_RELAXED);
        return;
    }
    // With one writer a plain read-modify-write is enough: the bit is set for types of BOUND_UPPER
    // and above and cleared below.
    store_word(word, type >= BOUND_UPPER ? load_word(word) | bit : load_word(word) & ~bit);
}

// The flag is read before it is written, so only the first store after a clear writes its cache
// line.
inline void note_table_written(HashTables& t) {
    if (t.cleared.load(std::memory_order_relaxed)) t.cleared.store(false, std::memory_order_relaxed);
}

// Covers slots 0..mask, rounded up to whole words: mask 1048575 gives 1048639 / 64 = 16384 words,
// and mask 0 gives one word.
inline size_t in_use_words(uint32_t mask) { return (static_cast<size_t>(mask) + 64) / 64; }

void fill_in_use(uint64_t* bits, uint32_t mask, int32_t type) {
    // Every byte is set the same way, so every bit matches the clearing type: a negative type
    // leaves all slots not in use.
    std::memset(bits, type >= BOUND_UPPER ? 0xff : 0, in_use_words(mask) * sizeof(uint64_t));
}

void rebuild_in_use(bool shared_writers, uint64_t* bits, const HashSlot* table, uint32_t mask) {
    for (uint32_t i = 0; i <= mask; ++i) set_in_use(shared_writers, bits, i, read_slot(table[i]).type);
}

// Sizes come from the configuration as value - 1; anything that is not a
// power of two minus one (0, negative, huge) would index outside the table.
// Such a mask is rounded down to the nearest power of two minus one and kept
// within 2^26 entries (1 GiB of main table).
uint32_t sound_mask(uint32_t mask, uint32_t fallback) {
    // Masks of 2^31 and above take the fallback; a size of 0 arrives as value - 1 = 0xffffffff and
    // lands here.
    if (mask >= (1u << 31)) return fallback;
    // A 32-bit program holds both tables within its share of the address space.
    uint32_t most = 1u << 26;
    // A limit of 0 means no limit. Otherwise `most` halves until two tables of `most` slots take
    // no more than half the limit.
    const size_t limit = platform::table_memory_limit();
    while (limit > 0 && most > 1 && size_t{most} * sizeof(HashSlot) * 2 > limit / 2) most /= 2;
    if (mask > most - 1) mask = most - 1;
    // m doubles while m * 2 - 1 still fits the mask: mask 1500000 stops at m = 1048576 and returns
    // 1048575.
    uint32_t m = 1;
    while (m * 2 - 1 <= mask && m < most) m *= 2;
    return m - 1;
}

// A zeroed table of `count` entries of `size` bytes (on huge pages where
// the system has them), released with platform::free_large.
void* allocate_table(size_t count, size_t size) { return platform::allocate_large(count * size); }

// A mate score is stored shifted by the node's ply and shifted back by the ply of the probing
// node, so its distance to mate stays relative to the node that reads it.
inline int32_t to_stored(Worker& w, int32_t score) {
    if (score > MATE_THRESHOLD) return score + w.ply;
    if (score < -MATE_THRESHOLD) return score - w.ply;
    return score;
}

inline int32_t from_stored(Worker& w, int32_t score) {
    if (score > MATE_THRESHOLD) return score - w.ply;
    if (score < -MATE_THRESHOLD) return score + w.ply;
    return score;
}

// Moves a mate-range score MATE_BOUND_PULL toward zero; hash_probe applies it only to upper-bound
// cutoffs.
inline int32_t pulled(int32_t s) {
    if (s > MATE_THRESHOLD) return s - MATE_BOUND_PULL;
    if (s < -MATE_THRESHOLD) return s + MATE_BOUND_PULL;
    return s;
}

// The move comes from move_list[index], and score and depth are narrowed to the entry's 16- and
// 8-bit fields.
inline void write_entry(Worker& w, HashSlot* slot, int32_t index, int32_t score, int32_t depth, int32_t type) {
    HashEntry e;
    e.check = w.hash_hi;
    e.key = w.hash_lo;
    e.score = static_cast<int16_t>(to_stored(w, score));
    e.depth = static_cast<int8_t>(depth);
    e.from = w.move_list[index].from;
    e.to = w.move_list[index].to;
    e.age = static_cast<uint8_t>(w.tables->search_id);
    e.type = static_cast<int8_t>(type);
    e.side = static_cast<int8_t>(w.side);
    write_slot(*slot, e);
}

// Sets depth and type of every slot, keeping the rest of each entry.
void clear_slots(HashSlot* table, uint32_t mask, int type) {
    // Check, key, move, age and side stay as they were. A negative clearing type makes every
    // second slot free for hash_store's move of a displaced main entry.
    for (uint32_t i = 0; i <= mask; ++i) {
        HashEntry e = read_slot(table[i]);
        e.depth = -40;
        e.type = static_cast<int8_t>(type);
        write_slot(table[i], e);
    }
}

}  // namespace

// Word 1 is read first, then word 0 is XORed with it to recover check and key, the entry's first
// eight bytes.
HashEntry read_slot(const HashSlot& slot) {
    uint64_t words[2];
    words[1] = load_word(slot.words[1]);
    words[0] = load_word(slot.words[0]) ^ words[1];
    HashEntry e;
    std::memcpy(&e, words, sizeof e);
    return e;
}

// The first eight bytes (check and key) are stored XORed with the second eight, which are stored
// as they are.
void write_slot(HashSlot& slot, const HashEntry& entry) {
    uint64_t words[2];
    std::memcpy(words, &entry, sizeof words);
    store_word(slot.words[0], words[0] ^ words[1]);
    store_word(slot.words[1], words[1]);
}

void set_shared_hash_writers(HashTables& t, bool shared) { t.shared_writers = shared; }

// The masks are made sound before any allocation. Each failure reports through set_status,
// releases whatever was already allocated and returns -1. Each table gets 32 slots beyond its
// mask.
int allocate_hash(Worker& main) {
    HashTables& t = *main.tables;
    t.cleared.store(false);
    t.hash_mask = sound_mask(t.hash_mask, DEFAULT_HASH_MASK);
    t.second_mask = sound_mask(t.second_mask, DEFAULT_HASH_MASK);
    main.pawn_mask = sound_mask(main.pawn_mask, DEFAULT_PAWN_MASK);
    t.hash_table = static_cast<HashSlot*>(allocate_table(t.hash_mask + 32, sizeof(HashSlot)));
    if (!t.hash_table) {
        set_status("allokieren des normalen Hash fehlgeschlagen!!\n");
        free_hash(main);
        return -1;
    }
    t.second_table = static_cast<HashSlot*>(allocate_table(t.second_mask + 32, sizeof(HashSlot)));
    if (!t.second_table) {
        set_status("allokieren des second level Hash fehlgeschlagen!!\n");
        free_hash(main);
        return -1;
    }
    main.pawn_table = static_cast<PawnEntry*>(allocate_table(main.pawn_mask + 32, sizeof(PawnEntry)));
    if (!main.pawn_table) {
        set_status("allokieren des Bauern Hash fehlgeschlagen!!\n");
        free_hash(main);
        return -1;
    }
    // Zeroed slots have type 0: none is in use.
    t.main_in_use = static_cast<uint64_t*>(std::calloc(in_use_words(t.hash_mask), sizeof(uint64_t)));
    t.second_in_use = static_cast<uint64_t*>(std::calloc(in_use_words(t.second_mask), sizeof(uint64_t)));
    if (!t.main_in_use || !t.second_in_use) {
        set_status("allokieren des normalen Hash fehlgeschlagen!!\n");
        free_hash(main);
        return -1;
    }
    return 0;
}

void free_hash(Worker& main) {
    free_shared_hash(*main.tables);
    free_pawn_table(main);
}

void free_pawn_table(Worker& w) {
    platform::free_large(w.pawn_table);
    w.pawn_table = nullptr;
}

// The pointers are reset, so a later call, such as the HashTables destructor after free_hash,
// finds no table to release.
void free_shared_hash(HashTables& t) {
    std::free(t.main_in_use);
    std::free(t.second_in_use);
    t.main_in_use = t.second_in_use = nullptr;
    platform::free_large(t.hash_table);
    platform::free_large(t.second_table);
    t.hash_table = nullptr;
    t.second_table = nullptr;
}

HashTables::~HashTables() { free_shared_hash(*this); }

void Worker::clear_history() { std::memset(history, 0, sizeof history); }

// The pawn table and the history are emptied on every call; only the two large tables are skipped
// when nothing has written them since a clear of the same type.
void clear_hash(Worker& main, int type) {
    static const char marker[9] = {'H', 'a', 's', 'h', 'l', static_cast<char>(148), 's', 'c', 'h'};
    debug_write(marker, sizeof marker);
    main.clear_pawn_table();
    main.clear_history();
    HashTables& t = *main.tables;
    if (t.cleared.load() && type == t.cleared_type) return;
    // The flag is set only when both tables exist, so a clear without tables is not remembered.
    t.cleared.store(t.hash_table && t.second_table);
    t.cleared_type = type;
    if (t.hash_table) {
        clear_slots(t.hash_table, t.hash_mask, type);
        fill_in_use(t.main_in_use, t.hash_mask, static_cast<int8_t>(type));
    }
    if (t.second_table) {
        clear_slots(t.second_table, t.second_mask, type);
        fill_in_use(t.second_in_use, t.second_mask, static_cast<int8_t>(type));
    }
}

void reset_table_sizes(HashTables& t) { t.hash_mask = t.second_mask = DEFAULT_HASH_MASK; }

// The main slot is tried first, then the second; a position with neither slot matching gives an
// empty HashMove.
HashMove Worker::lookup_hash_move() {
    const HashTables& t = *tables;
    if (!t.hash_table || !t.second_table) return {};
    uint32_t base = hash_lo ^ side_key(side);
    const uint32_t slot = base & t.hash_mask, second_slot = base & t.second_mask;
    // A slot offers its move when it holds this position with a lower or exact bound.
    const auto offers_move = [this](const HashEntry& e) {
        return e.side == side && e.type >= BOUND_LOWER && e.check == hash_hi && e.key == hash_lo;
    };
    HashEntry e;
    if (!in_use(t.main_in_use, slot) || !offers_move(e = read_slot(t.hash_table[slot]))) {
        if (!in_use(t.second_in_use, second_slot) || !offers_move(e = read_slot(t.second_table[second_slot])))
            return {};
    }
    return {true, e.from, e.to};
}

// probe_alpha and probe_beta are recorded on every call. An upper bound between alpha and beta
// lowers probe_beta while still returning NO_HIT.
int32_t Worker::hash_probe(int32_t alpha, int32_t beta, int32_t depth) {
    const HashTables& t = *tables;
    probe_alpha = alpha;
    probe_beta = beta;
    if (!t.hash_table) return NO_HIT;
    const uint32_t base = hash_lo ^ side_key(side);
    const uint32_t slot = base & t.hash_mask;
    if (!in_use(t.main_in_use, slot)) return NO_HIT;  // type < BOUND_UPPER
    const HashEntry e = read_slot(t.hash_table[slot]);
    // With one thread the in-use bit equals `type >= BOUND_UPPER`; with
    // several, the bit and the entry are written apart and the type decides.
    if (e.check == hash_hi && e.key == hash_lo && e.type >= BOUND_UPPER) {
        // Once the main slot holds this position, the second table is not consulted, even when the
        // main entry is too shallow or for the other side.
        if (depth > e.depth || e.side != side) return NO_HIT;
        const int32_t s = from_stored(*this, e.score);
        // A lower bound at or above beta falls through to `return s` together with exact entries.
        if (e.type == BOUND_LOWER && s < beta) return NO_HIT;
        if (e.type == BOUND_UPPER) {
            if (s < alpha) return pulled(s);
            if (s < beta) probe_beta = s;
            return NO_HIT;
        }
        return s;
    }
    // Reached only when the main slot holds another position or an empty type.
    const uint32_t second_slot = base & t.second_mask;
    if (!in_use(t.second_in_use, second_slot)) return NO_HIT;  // type < BOUND_UPPER
    const HashEntry f = read_slot(t.second_table[second_slot]);
    if (f.type < BOUND_UPPER || depth > f.depth || f.side != side || f.check != hash_hi || f.key != hash_lo)
        return NO_HIT;
    const int32_t s = from_stored(*this, f.score);
    if (f.type == BOUND_LOWER && s < beta) return NO_HIT;
    if (f.type == BOUND_UPPER && s >= alpha) {
        if (s < beta) probe_beta = s;
        return NO_HIT;
    }
    // A cutoff from an upper bound counts as a second hit only when pulled left the score
    // unchanged, that is, outside the mate range.
    if (f.type == BOUND_UPPER) {
        const int32_t p = pulled(s);
        if (p == s) ++second_hits;
        return p;
    }
    ++second_hits;
    return s;
}

// Replacement order: an empty main slot is taken, then a main slot with the same position, then a
// free second slot (the main entry moves there), then a second slot with the same position, and
// only then a collision decided by age.
void Worker::hash_store(int32_t index, int32_t score, int32_t depth, int32_t type) {
    HashTables& t = *tables;
    if (!t.hash_table) return;
    note_table_written(t);
    const uint32_t base = hash_lo ^ side_key(side);
    const uint32_t slot = base & t.hash_mask, second_slot = base & t.second_mask;
    HashSlot* e_slot = &t.hash_table[slot];
    HashSlot* f_slot = &t.second_table[second_slot];
    const auto put_main = [&] {
        write_entry(*this, e_slot, index, score, depth, type);
        set_in_use(t.shared_writers, t.main_in_use, slot, type);
    };
    const auto put_second = [&] {
        write_entry(*this, f_slot, index, score, depth, type);
        set_in_use(t.shared_writers, t.second_in_use, second_slot, type);
    };
    const HashEntry e = read_slot(*e_slot);
    // A main slot not in use holds type 0 (fresh, or emptied after a
    // stalemate) or the negative clearing type, never 1: "not in use" is the
    // empty test `type < 1`, answered without reading the slot.  (With
    // several threads the bit and the entry are written apart.)
    ZAZA_ASSERT(t.shared_writers || (in_use(t.main_in_use, slot) == (e.type >= BOUND_UPPER) && e.type != 1));
    if (!in_use(t.main_in_use, slot)) {
        ++hash_new_entries;
        put_main();
        return;
    }
    if (e.check == hash_hi && e.key == hash_lo) {
        // An equal depth overwrites, so a newer result of the same depth replaces the old one.
        if (e.depth > depth) return;
        put_main();
        return;
    }
    const HashEntry f = read_slot(*f_slot);
    // Only the negative clearing type qualifies; a second slot of type 0 goes on to the checks
    // below.
    if (f.type < 0) {
        ++hash_moved_entries;
        write_slot(*f_slot, e);
        set_in_use(t.shared_writers, t.second_in_use, second_slot, e.type);
        put_main();
        return;
    }
    if (f.check == hash_hi && f.key == hash_lo) {
        if (f.depth > depth) return;
        put_second();
        return;
    }
    ++hash_collisions;
    // Ages are compared as plain 0..255 values: with cur 20, e.age 10 and f.age 14, neither is cur
    // and 10 <= 14 - 3, so the main slot is replaced.
    const uint8_t cur = static_cast<uint8_t>(t.search_id - 1);
    const int ea = e.age, fa = f.age;
    bool main_target;
    if (ea == cur)
        main_target = true;
    else if (fa == cur)
        main_target = false;
    else if (ea <= fa - 3)
        main_target = true;
    else if (ea >= fa + 3)
        main_target = false;
    else if (f.type == BOUND_UPPER)
        main_target = false;
    else if (e.type == BOUND_UPPER)
        main_target = true;
    else if (ea < fa)
        main_target = true;
    else if (ea > fa)
        main_target = false;
    else
        main_target = e.depth < f.depth;
    if (main_target)
        put_main();
    else
        put_second();
}

// Only the type and the bit change; the rest of the entry stays and is overwritten by the next
// store to that slot.
void Worker::forget_main_slot() {
    HashTables& t = *tables;
    if (!t.hash_table) return;
    note_table_written(t);
    const uint32_t slot = (hash_lo ^ side_key(side)) & t.hash_mask;
    HashEntry e = read_slot(t.hash_table[slot]);
    e.type = 0;
    write_slot(t.hash_table[slot], e);
    set_in_use(t.shared_writers, t.main_in_use, slot, 0);
}

// The tables no longer match the last clear, so the flag is dropped before the bits are
// recomputed.
void rebuild_hash_in_use(HashTables& t) {
    t.cleared.store(false);
    if (t.hash_table) rebuild_in_use(t.shared_writers, t.main_in_use, t.hash_table, t.hash_mask);
    if (t.second_table) rebuild_in_use(t.shared_writers, t.second_in_use, t.second_table, t.second_mask);
}

void Worker::reset_hash_stats() {
    hash_new_entries = hash_moved_entries = hash_collisions = second_hits = 0;
    reset_pawn_stats();
}

// The sample is min(mask + 1, 1000) slots from the start: a mask of 511 samples 512, and 128 used
// slots give 250.
int32_t hash_permill(const HashTables& t) {
    if (!t.hash_table) return 0;
    const uint32_t sample = t.hash_mask + 1 < 1000 ? t.hash_mask + 1 : 1000;
    int32_t used = 0;
    for (uint32_t i = 0; i < sample; ++i)
        if (read_slot(t.hash_table[i]).type > 1) ++used;
    return static_cast<int32_t>(used * 1000 / sample);
}

// Reads every main slot on each call, so its cost grows with the table size.
int64_t hash_used_entries(const HashTables& t) {
    int64_t n = 0;
    if (t.hash_table)
        for (uint32_t i = 0; i <= t.hash_mask; ++i)
            if (read_slot(t.hash_table[i]).type >= BOUND_UPPER) ++n;
    return n;
}
