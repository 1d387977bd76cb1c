// The "book.bin" reader: the fixed key generator, position keys, bucket
// loading and the noisy weighted choice.
#include "book/book_bin.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "board/makemove.h"
#include "board/random.h"
#include "book/book_random.h"
#include "book_fixture.h"
#include "support/test_worker.h"

using namespace book_test;

namespace {

constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// Reference values worked out independently from the generator's start
// state (additive lagged Fibonacci, x[j] += x[i], i from 23, j from 54).
constexpr uint64_t START_KEY = 0xA2D19E4CEE45CA9EULL;
// Key of the record for e2e4 as a reply stored under the start position, as child_key builds it.
constexpr uint64_t AFTER_E4_CHILD_KEY = 0xA2D1E95EE01FF40DULL;  // e2e4 as the start's child

// Writes v little-endian at byte `at`, so 0x01020304 becomes 04 03 02 01.
void put32(std::vector<unsigned char>& bytes, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<unsigned char>(v >> (8 * b));
}

// A book.bin image: the bucket index followed by the given buckets.
std::vector<unsigned char> bin_image(const std::map<uint32_t, std::vector<BinRecord>>& buckets) {
    // The index holds BIN_BUCKETS 32-bit offsets, all zero for an empty bucket.
    std::vector<unsigned char> bytes(4 * BIN_BUCKETS, 0);
    for (const auto& [bucket, records] : buckets) {
        // Each bucket's offset points at the current end of the image, where its block starts: a
        // 32-bit record count followed by the packed records. std::map visits the buckets in
        // ascending order.
        put32(bytes, 4 * bucket, static_cast<uint32_t>(bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + 4 + records.size() * BIN_RECORD_SIZE);
        put32(bytes, at, static_cast<uint32_t>(records.size()));
        for (size_t k = 0; k < records.size(); ++k) pack_bin_record(records[k], &bytes[at + 4 + k * BIN_RECORD_SIZE]);
    }
    return bytes;
}

class BookBin : public BookFixture {
  protected:
    void SetUp() override {
        BookFixture::SetUp();
        worker.book().mode = 2;
    }
    // Any open book is closed first so the new bytes are read. The root is set after opening, from
    // fen.
    void open_image(const std::vector<unsigned char>& bytes, const char* fen = START_FEN) {
        worker.book().close_book();
        write_file("book.bin", bytes);
        ASSERT_EQ(worker.book().open_book(), 0);
        set_root(fen);
    }
    // Key under which the book stores the position after root move `move`.
    uint64_t child_key(const std::string& move) {
        const int i = root_index(move);
        EXPECT_GE(i, 0) << move;
        // The masked top bits come from the root's key, and the rest from the child's key with a
        // side key XORed in after the move. Every child record therefore sits under the root's
        // prefix.
        const uint64_t top = bin_key(worker) & BIN_TOP_MASK;
        worker.make_move(i);
        const uint64_t key = bin_key(worker) ^ bin_side_keys[worker.side == 1 ? 0 : 1];
        worker.unmake_move(i);
        return (key & ~BIN_TOP_MASK) | top;
    }
    // The bucket is the key's top 15 bits, bits 49 to 63, so it lies in 0..32767.
    uint32_t bucket_of_root() { return static_cast<uint32_t>(bin_key(worker) >> 49); }
};

TEST_F(BookBin, GeneratorMatchesReference) {
    BookRandom random;
    EXPECT_EQ(random.next(), 0x039B11BFu);  // x[54] + x[23]
    EXPECT_EQ(random.next(), 0x4890D6A4u);
    EXPECT_EQ(random.next(), 0x37539B8Au);
    EXPECT_EQ(random.next(), 0xA7E3A104u);
    BookRandom fresh;  // every generator starts from the same state
    // next64 puts the second 32-bit result in the high half and the first in the low half.
    EXPECT_EQ(fresh.next64(), 0x4890D6A4039B11BFULL);

    EXPECT_EQ(bin_piece_keys[0][0], 0x4890D6A4039B11BFULL);    // white pawn, a1
    // The second 64-bit result fills [1][0] rather than [0][1], so consecutive results go to
    // consecutive men on the same square.
    EXPECT_EQ(bin_piece_keys[1][0], 0xA7E3A10437539B8AULL);    // black pawn, a1
    EXPECT_EQ(bin_piece_keys[11][63], 0x9475361B15B45CD5ULL);  // black king, h8
    EXPECT_EQ(bin_side_keys[0], 0xF09E5EFD02768135ULL);
    EXPECT_EQ(bin_side_keys[1], 0x8FDC91EE2D536CE9ULL);
}

TEST_F(BookBin, PositionKeys) {
    // Men map to 0..11, with white code c at 2(c-1) and black code c at 2(|c|-1)+1; -6 gives 11.
    EXPECT_EQ(bin_man(1), 0);
    EXPECT_EQ(bin_man(-1), 1);
    EXPECT_EQ(bin_man(2), 2);
    EXPECT_EQ(bin_man(-6), 11);
    set_root(START_FEN);
    EXPECT_EQ(bin_key(worker), START_KEY);
    EXPECT_EQ(child_key("e2e4"), AFTER_E4_CHILD_KEY);
}

TEST_F(BookBin, RecordLayout) {
    const BinRecord r{0x0102030405060708ULL, 0x10u, -0.5f};
    unsigned char bytes[BIN_RECORD_SIZE];
    pack_bin_record(r, bytes);
    // Sixteen bytes: key and status little-endian, then the float's bytes. -0.5f is 0xBF000000, so
    // only the last byte is set.
    const unsigned char expected[BIN_RECORD_SIZE] = {8, 7, 6, 5, 4, 3, 2, 1, 0x10, 0, 0, 0, 0, 0, 0, 0xBF};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    const BinRecord back = unpack_bin_record(bytes);
    EXPECT_EQ(back.bin_key, r.bin_key);
    EXPECT_EQ(back.bin_status, r.bin_status);
    EXPECT_EQ(back.bin_learn, r.bin_learn);
}

TEST_F(BookBin, Weights) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        uint32_t status;
        float learn;
        int weight;
    } cases[] = {{0, 57.9f, 57},   {0, -0.9f, 0},      {0, -5.5f, -5}, {8, -40.0f, 2000}, {16, 7.0f, 3000},
                 {24, 7.0f, 3000}, {0x800, 12.0f, 12}, {0, nan, 0},    {0, 1e9f, 32767},  {0, -1e9f, -32768}};
    // Status 0 truncates the learned value toward zero and clamps it to the 16-bit range, with NaN
    // giving 0. Status 8 gives 2000 and 16 or 24 give 3000 whatever was learned; 0x800 still gives
    // the learned 12.
    for (const auto& c : cases)
        EXPECT_EQ(bin_weight(BinRecord{0, c.status, c.learn}), c.weight) << c.status << " " << c.learn;
}

struct Entry {
    const char* move;
    uint32_t status;
    float learn;
    bool other_side = false;  // keyed with the wrong side-to-move key
};

// A result of 0 means a move was played and -1 means none. misses is the expected counter after a
// probe that began at 3: banned entries raise it to 4, while a played move or a negative weight
// leaves 0.
struct ProbeCase {
    const char* name;
    const char* fen;
    std::vector<Entry> entries;  // in file order, all in the root's bucket
    int result;
    const char* move;
    int misses;  // afterwards, starting from 3
};

TEST_F(BookBin, ProbeCases) {
    const char* pinned = "4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1";
    const char* promote = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
    const std::vector<ProbeCase> cases = {
        {"status 16", START_FEN, {{"d2d4", 0, 500}, {"e2e4", 16, 0}}, 0, "e2e4", 0},
        {"status 8 beats learned 1000", START_FEN, {{"e2e4", 0, 1000}, {"d2d4", 8, 0}}, 0, "d2d4", 0},
        {"status 3", START_FEN, {{"e2e4", 3, 500}}, -1, nullptr, 4},
        {"status 1", START_FEN, {{"e2e4", 1, 500}}, -1, nullptr, 4},
        {"status 2 with bit 4", START_FEN, {{"e2e4", 18, 500}}, -1, nullptr, 4},
        {"flags above the low byte", START_FEN, {{"e2e4", 0x300, 50}}, 0, "e2e4", 0},
        {"learned -0.9 is weight 0", START_FEN, {{"g1f3", 0, -0.9f}}, 0, "g1f3", 0},
        {"negative weight", START_FEN, {{"g1f3", 0, -25}}, -1, nullptr, 0},
        {"first of a repeated key, banned", START_FEN, {{"e2e4", 3, 0}, {"e2e4", 16, 0}}, -1, nullptr, 4},
        {"first of a repeated key, playable", START_FEN, {{"e2e4", 0, 10}, {"e2e4", 3, 0}}, 0, "e2e4", 0},
        {"black to move", AFTER_E4, {{"e7e5", 0, 30}}, 0, "e7e5", 0},
        {"wrong worker.side key", AFTER_E4, {{"e7e5", 0, 30, true}}, -1, nullptr, 4},
        {"under-promotion", promote, {{"e7e8n", 16, 0}}, 0, "e7e8n", 0},
        {"queen promotion", promote, {{"e7e8q", 0, 40}, {"e7e8r", 0, 30}}, 0, "e7e8q", 0},
        {"illegal: pinned knight", pinned, {{"e2c3", 16, 0}}, -1, nullptr, 4},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_root(c.fen);
        std::vector<BinRecord> records;
        for (const Entry& e : c.entries) {
            uint64_t key = child_key(e.move);
            // Swaps the side key below the top bits, so the entry matches no key of the child
            // position.
            if (e.other_side) key ^= (bin_side_keys[0] ^ bin_side_keys[1]) & ~BIN_TOP_MASK;
            records.push_back(BinRecord{key, e.status, e.learn});
        }
        const uint32_t bucket = bucket_of_root();
        // The lambda rebuilds and reopens the image, and the helper checks result, misses and move
        // against it.
        expect_probe_for_every_seed(
            [&] {
                open_image(bin_image({{bucket, records}}), c.fen);
            },
            c.result, c.misses, c.move);
    }
}

TEST_F(BookBin, CloseWeightsAreChosenWithNoise) {
    set_root(START_FEN);
    // The move earlier in the root list gets 100, the later one 95.
    const int a = root_index("e2e4"), b = root_index("d2d4");
    const std::string first = a < b ? "e2e4" : "d2d4", second = a < b ? "d2d4" : "e2e4";
    open_image(bin_image({{bucket_of_root(), {{child_key(first), 0, 100}, {child_key(second), 0, 95}}}}));
    int second_chosen = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        // probe_book writes its choice to move_list[0], so the root list is rebuilt before each
        // seed.
        regenerate_root();
        worker.book().random.seed(seed);
        ASSERT_EQ(worker.book().probe_book(worker), 0);
        if (coord_text(worker.move_list[0]) == second)
            ++second_chosen;
        else
            ASSERT_EQ(coord_text(worker.move_list[0]), first);
    }
    // The 95 wins when the margin r is at most 4: 5 of 21 values.
    EXPECT_GT(second_chosen, 400 * 3 / 21);
    // With 5 chances in 21, about 95 of 400 seeds pick the 95. In integer division the bounds are
    // 400*3/21 = 57 and 400*7/21 = 133.
    EXPECT_LT(second_chosen, 400 * 7 / 21);
}

TEST_F(BookBin, OnlySixHundredRecordsOfABucket) {
    set_root(START_FEN);
    const uint64_t target = child_key("e2e4");
    for (int position : {599, 600}) {
        SCOPED_TRACE(position);
        // 601 filler records that match no key, each with weight 1, with the wanted key placed at
        // index 599 or 600.
        std::vector<BinRecord> records(601, BinRecord{target ^ 0x5555, 0, 1});
        records[position] = BinRecord{target, 16, 0};
        open_image(bin_image({{bucket_of_root(), records}}));
        worker.book().misses = 0;
        // Only the first BIN_BUCKET_LIMIT records are read: index 599 is found, while 600 is not
        // and counts one miss. bucket_count stops at the limit though 601 records are stored.
        EXPECT_EQ(worker.book().probe_book(worker), position < BIN_BUCKET_LIMIT ? 0 : -1);
        EXPECT_EQ(worker.book().misses, position < BIN_BUCKET_LIMIT ? 0 : 1);
        EXPECT_EQ(worker.book().bucket_count, BIN_BUCKET_LIMIT);
    }
}

TEST_F(BookBin, OpenMessagesAndPath) {
    const std::string dir = dir_.string();
    // The path has no trailing separator, and the message shows open_book adding '/' before
    // book.bin.
    std::snprintf(worker.book().path, sizeof worker.book().path, "%s", dir.c_str());  // no trailing separator
    // An empty file still opens and leaves a handle.
    write_file("book.bin", {});
    ASSERT_EQ(worker.book().open_book(), 0);
    EXPECT_NE(worker.book().handle, nullptr);
    EXPECT_EQ(std::string(status_message), "Viv Openbook " + dir + "/book.bin erfolgreich geöffnet.\n");
}

TEST_F(BookBin, MissingFilePlaysWithoutBook) {
    ASSERT_EQ(worker.book().open_book(), 0);
    // A missing book.bin is no error: open_book returns 0 with no handle.
    EXPECT_EQ(worker.book().handle, nullptr);
    EXPECT_STREQ(status_message, "Viv Openbook öffnen fehlgeschlagen.\n");
    set_root(START_FEN);
    worker.book().misses = 2;
    EXPECT_EQ(worker.book().probe_book(worker), -1);
    EXPECT_EQ(worker.book().misses, 2);  // an empty bucket is no miss
}

// Damaged files never crash nor read past their end; whatever cannot be
// read is an empty bucket.
TEST_F(BookBin, BadFiles) {
    set_root(START_FEN);
    const uint32_t bucket = bucket_of_root();
    const BinRecord good{child_key("e2e4"), 16, 0};
    const std::vector<unsigned char> sound = bin_image({{bucket, {good, good}}});
    // The image has one bucket, so its block begins right after the index.
    const size_t offset = 4 * BIN_BUCKETS;  // where the only bucket starts

    auto with_offset = [&](uint32_t value) {
        auto bytes = sound;
        // Overwrites the root bucket's index entry with a chosen offset.
        put32(bytes, 4 * bucket, value);
        return bytes;
    };
    auto with_count = [&](uint32_t value) {
        auto bytes = sound;
        // Overwrites the record count at the start of the block, which holds two records.
        put32(bytes, offset, value);
        return bytes;
    };
    std::vector<unsigned char> garbage(4 * BIN_BUCKETS + 3000);
    uint32_t x = 99;
    // Fixed-seed linear congruential bytes, taking the top byte of each step, so the garbage is
    // the same on every run.
    for (auto& b : garbage) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);

    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        int result;  // 0 found, -1 empty bucket, 1 either
    } cases[] = {
        {"sound", sound, 0},
        {"empty file", {}, -1},
        {"index cut off before the bucket", std::vector<unsigned char>(sound.begin(), sound.begin() + 4 * bucket + 2),
         -1},
        {"bucket cut off", std::vector<unsigned char>(sound.begin(), sound.end() - 1), -1},
        {"offset past the end", with_offset(static_cast<uint32_t>(sound.size())), -1},
        {"offset far outside", with_offset(0xFFFFFFF0u), -1},
        {"offset inside the index", with_offset(4), -1},
        {"count larger than the bucket", with_count(3), -1},
        {"huge count", with_count(0xFFFFFFFFu), -1},
        {"count 0", with_count(0), -1},
        {"garbage", garbage, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_image(c.bytes);
        worker.book().misses = 0;
        const int result = worker.book().probe_book(worker);
        // Garbage may happen to hold a matching record, so only the fixed cases check the result,
        // and none of them may count a miss.
        if (c.result != 1) {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(worker.book().misses, 0);
        }
        if (result == 0) {
            // Whatever is found must be a move of the root list.
            EXPECT_GE(root_index(coord_text(worker.move_list[0])), 0);
        }
    }
}

}  // namespace
