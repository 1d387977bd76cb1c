/*
 * Reads book.bin through three pieces: key tables built at compile time from BookRandom, a board
 * key that XORs piece keys over the men, and the loading of one bucket of records. probe_bin_book
 * loads the root's bucket and plays each root move. It keys each child with its side term and the
 * root's top 16 bits, and keeps the first record of that key unless that record is marked
 * never-play. A randomized comparison then picks among these candidates and copies the winner into
 * move_list[0].
 */
#include "book/book_bin.h"

#include <cmath>
#include <cstring>
#include <string>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "book/book.h"
#include "book/book_random.h"
#include "log/debug_log.h"

namespace {

uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put32(unsigned char* p, uint32_t v) {
    for (int b = 0; b < 4; ++b) p[b] = static_cast<unsigned char>(v >> (8 * b));
}

// The key tables: the generator's results in turn, a piece key for every
// bit and man, 68 results passed over, then the two side keys.
struct BinKeys {
    std::array<std::array<uint64_t, 64>, 12> pieces{};
    std::array<uint64_t, 2> sides{};
};

// Results are taken in order, all twelve men for each bit in turn, then 68 are skipped before the
// two side keys; any other order gives other keys, and no existing book.bin would match.
constexpr BinKeys make_bin_keys() {
    BinKeys keys;
    BookRandom random;
    for (int bit = 0; bit < 64; ++bit)
        for (int man = 0; man < 12; ++man) keys.pieces[man][bit] = random.next64();
    for (int skip = 0; skip < 68; ++skip) random.next64();
    keys.sides[0] = random.next64();
    keys.sides[1] = random.next64();
    return keys;
}

constexpr BinKeys bin_keys = make_bin_keys();

}  // namespace

constexpr std::array<std::array<uint64_t, 64>, 12> bin_piece_keys = bin_keys.pieces;
constexpr std::array<uint64_t, 2> bin_side_keys = bin_keys.sides;

uint64_t bin_key(Position& pos) {
    uint64_t key = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        const int code = pos.board[sq];
        // Only nonzero codes in -6..6 add a key; square_index turns the mailbox square into the
        // 0..63 index the table uses.
        if (code != 0 && code >= -6 && code <= 6) key ^= bin_piece_keys[bin_man(code)][square_index[sq]];
    }
    return key;
}

int16_t bin_weight(const BinRecord& record) {
    int16_t weight = 0;
    const float learn = record.bin_learn;
    // NaN must be tested first because it fails every comparison; the clamps keep the cast to
    // int16_t defined, e.g. 40000.5 gives 32767 and -12.7 gives -12.
    if (std::isnan(learn))
        weight = 0;
    else if (learn >= 32767.0f)
        weight = 32767;
    else if (learn <= -32768.0f)
        weight = -32768;
    else
        weight = static_cast<int16_t>(learn);  // truncates toward zero
    const uint32_t flags = record.bin_status & 0xFF;
    // Bit 4 is tested last, so a record with both bits set gets 3000.
    if (flags & 8) weight = 2000;
    if (flags & 16) weight = 3000;
    return weight;
}

void pack_bin_record(const BinRecord& r, unsigned char out[BIN_RECORD_SIZE]) {
    put32(out, static_cast<uint32_t>(r.bin_key));
    put32(out + 4, static_cast<uint32_t>(r.bin_key >> 32));
    put32(out + 8, r.bin_status);
    uint32_t bits;
    std::memcpy(&bits, &r.bin_learn, sizeof bits);
    put32(out + 12, bits);
}

BinRecord unpack_bin_record(const unsigned char in[BIN_RECORD_SIZE]) {
    BinRecord r;
    r.bin_key = static_cast<uint64_t>(get32(in)) | static_cast<uint64_t>(get32(in + 4)) << 32;
    r.bin_status = get32(in + 8);
    const uint32_t bits = get32(in + 12);
    std::memcpy(&r.bin_learn, &bits, sizeof bits);
    return r;
}

bool Book::read_at(uint64_t offset, void* out, std::size_t size) {
    // Offsets above 0x7FFFFFFF are refused because fseek takes a long, which may be only 32 bits.
    if (!handle || offset > 0x7FFFFFFFULL) return false;
    if (std::fseek(handle, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, handle) == size;
}

int Book::open_bin_book() {
    std::string file = path;
    // A separator is added only to a non-empty path, so an empty path opens book.bin relative to
    // the current directory.
    if (!file.empty() && file.back() != '/' && file.back() != '\\') file += '/';
    file += "book.bin";
    set_status("Viv Openbook %s erfolgreich geöffnet.\n", file.c_str());
    handle = std::fopen(file.c_str(), "rb");
    if (!handle) set_status("Viv Openbook öffnen fehlgeschlagen.\n");
    return 0;
}

int Book::load_bin_bucket(uint64_t key) {
    bucket_count = 0;
    unsigned char word[4];
    // The top 15 key bits pick one of the 32768 four-byte index entries, e.g. key >> 49 = 3 reads
    // the offset at byte 12.
    if (!read_at(4 * (key >> 49), word, sizeof word)) return 0;
    const uint32_t offset = get32(word);
    if (offset == 0 || !read_at(offset, word, sizeof word)) return 0;
    uint32_t count = get32(word);
    // The count is cut so the read fits the stack buffer; records past 600 in one bucket are never
    // seen.
    if (count > BIN_BUCKET_LIMIT) count = BIN_BUCKET_LIMIT;
    unsigned char bytes[BIN_BUCKET_LIMIT * BIN_RECORD_SIZE];
    if (count == 0 || !read_at(uint64_t{offset} + 4, bytes, count * BIN_RECORD_SIZE)) return 0;
    for (uint32_t k = 0; k < count; ++k) bucket[k] = unpack_bin_record(bytes + k * BIN_RECORD_SIZE);
    bucket_count = static_cast<int32_t>(count);
    return bucket_count;
}

int Book::probe_bin_book(Position& pos) {
    const uint64_t parent = bin_key(pos);
    const uint64_t top = parent & BIN_TOP_MASK;
    if (load_bin_bucket(parent) == 0) return -1;

    candidate_count = 0;
    const int count = pos.moves_added < MOVE_LIST_LIMIT ? pos.moves_added : MOVE_LIST_LIMIT;
    const int32_t saved_follow_pv = pos.follow_pv;  // unmake clears it
    for (int i = 0; i < count; ++i) {
        pos.make_move(i);
        // A move that leaves the own king attacked cannot lead into the book.
        if (pos.king_attacked(-pos.side) == 0 && candidate_count < BOOK_CANDIDATES) {
            // After make_move, pos.side is the side to move in the child, so a child with White to
            // move adds bin_side_keys[0].
            uint64_t child = bin_key(pos) ^ bin_side_keys[pos.side == 1 ? 0 : 1];
            // The child takes the parent's top 16 bits so that its key falls into the bucket
            // already loaded.
            child = (child & ~BIN_TOP_MASK) | top;
            for (int k = 0; k < bucket_count; ++k) {
                if (bucket[k].bin_key != child) continue;
                if ((bucket[k].bin_status & 3) == 0) {
                    candidates[candidate_count] = pos.move_list[i];
                    candidates[candidate_count].score = bin_weight(bucket[k]);
                    ++candidate_count;
                }
                break;  // only the first record of a key counts
            }
        }
        pos.unmake_move(i);
    }
    pos.follow_pv = saved_follow_pv;
    if (candidate_count == 0) {
        ++misses;
        return -1;
    }

    // Each candidate beats the best so far by a margin drawn from -10..10,
    // so weights within about ten points are chosen at random.
    int best = -9999, chosen = -1;
    for (int i = 0; i < count; ++i) {
        const MoveEntry& move = pos.move_list[i];
        for (int k = 0; k < candidate_count; ++k) {
            const MoveEntry& c = candidates[k];
            if (c.from != move.from || c.to != move.to || c.special != move.special) continue;
            // A fresh r for each match lets weights within ten points overtake each other, e.g.
            // with best 100 a candidate of 95 takes over only when r is 0..4 (95 > 90 + r).
            const int r = random_range(0, 20);
            if (c.score > best + r - 10) {
                chosen = i;
                best = c.score;
                misses = 0;
            }
        }
    }
    // When the winning weight is negative, no book move is played.
    if (best < 0) return -1;
    pos.move_list[0] = pos.move_list[chosen];
    return 0;
}
