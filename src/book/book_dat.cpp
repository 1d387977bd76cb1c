/*
 * Reads book.dat straight from the file. A binary search finds any record of a position key.
 * collect_book_moves steps back to the first record of that key and gathers the moves for the side
 * to move, and probe_dat_book matches them against the root moves. The key is the XOR of
 * zobrist_lo over the men with no side term, which is why each record carries its own side.
 */
#include "book/book_dat.h"

#include <string>

#include "book/book.h"
#include "log/debug_log.h"

uint32_t book_position_key(Position& pos) {
    uint32_t key = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        const int code = pos.board[sq];
        if (code != 0 && code >= -6 && code <= 6) key ^= zob_lo(sq, code);
    }
    return key;
}

void pack_book_record(const BookRecord& r, unsigned char out[BOOK_RECORD_SIZE]) {
    // The weight goes through uint16_t so that a negative value keeps its two's-complement bits,
    // e.g. -1 is written as bytes FF FF.
    const uint16_t weight = static_cast<uint16_t>(r.book_weight);
    for (int b = 0; b < 4; ++b) {
        out[b] = static_cast<unsigned char>(r.book_key >> (8 * b));
        out[4 + b] = static_cast<unsigned char>(r.book_check >> (8 * b));
    }
    out[8] = static_cast<unsigned char>(weight);
    out[9] = static_cast<unsigned char>(weight >> 8);
    out[10] = static_cast<unsigned char>(r.book_side);
    out[11] = r.book_from;
    out[12] = r.book_to;
}

BookRecord unpack_book_record(const unsigned char in[BOOK_RECORD_SIZE]) {
    BookRecord r;
    r.book_key = r.book_check = 0;
    for (int b = 0; b < 4; ++b) {
        r.book_key |= static_cast<uint32_t>(in[b]) << (8 * b);
        r.book_check |= static_cast<uint32_t>(in[4 + b]) << (8 * b);
    }
    // The casts through uint16_t and then int16_t bring back the sign: bytes FF FF read as -1.
    r.book_weight = static_cast<int16_t>(static_cast<uint16_t>(in[8] | in[9] << 8));
    r.book_side = static_cast<int8_t>(in[10]);
    r.book_from = in[11];
    r.book_to = in[12];
    return r;
}

bool Book::read_record(int64_t index, BookRecord* record) {
    if (!handle) return false;
    if (std::fseek(handle, static_cast<long>(index * BOOK_RECORD_SIZE), SEEK_SET) != 0) return false;
    unsigned char bytes[BOOK_RECORD_SIZE];
    if (std::fread(bytes, 1, BOOK_RECORD_SIZE, handle) != BOOK_RECORD_SIZE) return false;
    *record = unpack_book_record(bytes);
    return true;
}

int64_t Book::find_key(uint32_t key) {
    // An empty or unopened file gives hi = -1, so the loop does not run and -1 is returned.
    int64_t lo = 0, hi = dat_record_count() - 1;
    BookRecord record;
    while (lo <= hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (!read_record(mid, &record)) return -1;
        if (record.book_key == key) return mid;
        if (record.book_key < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int Book::open_dat_book() {
    const std::string file = std::string(program_dir) + "book.dat";
    set_status("Openbook %s erfolgreich geöffnet.\n", file.c_str());
    handle = std::fopen(file.c_str(), "rb");
    if (!handle) set_status("Openbook öffnen fehlgeschlagen.\n");
    return 0;
}

int64_t Book::dat_record_count() {
    if (!handle || std::fseek(handle, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(handle);
    // Integer division drops a trailing partial record, e.g. a 30-byte file holds 2 records.
    return length > 0 ? length / BOOK_RECORD_SIZE : 0;
}

int Book::collect_book_moves(Position& pos, uint32_t key) {
    candidate_count = 0;
    int64_t index = find_key(key);
    if (index < 0) return 0;
    BookRecord record;
    while (index > 0 && read_record(index - 1, &record) && record.book_key == key) --index;
    while (candidate_count < BOOK_CANDIDATES && read_record(index, &record) && record.book_key == key) {
        // Records for the other side to move share the key, because the key has no side term, and
        // are skipped.
        if (record.book_side == pos.side && record.book_weight != -1) {
            MoveEntry& c = candidates[candidate_count++];
            c = MoveEntry{};
            // Multiplying by side turns White's view into the mover's, e.g. weight 40 with Black
            // to move becomes -40.
            c.score = static_cast<int16_t>(record.book_weight * pos.side);
            c.from = record.book_from;
            c.to = record.book_to;
        }
        ++index;
    }
    return candidate_count;
}

int Book::probe_dat_book(Position& pos) {
    if (collect_book_moves(pos, book_position_key(pos)) == 0) {
        ++misses;
        return -1;
    }
    // Among equal weights each later match takes over with probability 2/3.
    // A record only names the squares, so a promotion means the queen; a
    // match that would leave the own king attacked (a key collision) is
    // passed over.
    int best = -9999, chosen = -1;
    const int count = pos.moves_added < MOVE_LIST_LIMIT ? pos.moves_added : MOVE_LIST_LIMIT;
    for (int i = 0; i < count; ++i) {
        const MoveEntry& move = pos.move_list[i];
        if (is_under_promotion(move.special)) continue;
        int legal = -1;  // not yet tested
        for (int k = 0; k < candidate_count; ++k) {
            const MoveEntry& c = candidates[k];
            if (c.from != move.from || c.to != move.to) continue;
            // Legality is tested once per root move, on its first matching candidate, and a
            // failure skips that move's remaining candidates.
            if (legal < 0) legal = book_move_is_legal(pos, i) ? 1 : 0;
            if (!legal) break;
            if (c.score > best) {
                chosen = i;
                best = c.score;
                misses = 0;
            }
            if (c.score == best && random_range(0, 2) >= 1) {
                chosen = i;
                misses = 0;
            }
        }
    }
    // A negative best weight, in the mover's view, means no book move is played even though one
    // matched.
    if (best < 0) return -1;
    pos.move_list[0] = pos.move_list[chosen];
    return 0;
}
