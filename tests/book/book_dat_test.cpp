// The "book.dat" reader: record layout, key search, candidate collection and
// the weighted choice among the root moves.
#include "book/book_dat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/random.h"
#include "book_fixture.h"
#include "support/test_worker.h"

using namespace book_test;

namespace {

// Exercises the book.dat reader from packed bytes to the move it plays. Records are packed into
// 13-byte little-endian rows, written to the fixture's temporary directory, opened with open_book
// and probed against root moves generated from a FEN. Each record's key comes from
// book_position_key for that same FEN, so a probe meets exactly the records a case meant for it. A
// successful probe leaves its choice in move_list[0], so tests that probe repeatedly rebuild the
// root list in between. They also seed the book's random generator before each probe so any
// weighted choice is repeatable.
constexpr const char* AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// One row of a probe case before its key is known: side is 1 or -1, weight must fit 16 bits, and
// move is four coordinate characters.
struct Rec {
    int side;
    int weight;
    const char* move;
};

// Builds a record from coordinate text such as "e2e4": the first two characters give book_from,
// the next two book_to, and the second 32-bit field is left 0.
BookRecord make_record(uint32_t key, int side_to_move, int weight, const char* move) {
    return BookRecord{key,
                      0,
                      static_cast<int16_t>(weight),
                      static_cast<int8_t>(side_to_move),
                      static_cast<uint8_t>(square_of(move)),
                      static_cast<uint8_t>(square_of(move + 2))};
}

// Lays the records end to end in the given order without sorting, so each case decides whether the
// file is sorted.
std::vector<unsigned char> pack(const std::vector<BookRecord>& records) {
    std::vector<unsigned char> bytes(records.size() * BOOK_RECORD_SIZE);
    for (size_t i = 0; i < records.size(); ++i) pack_book_record(records[i], &bytes[i * BOOK_RECORD_SIZE]);
    return bytes;
}

// open_with sets mode 1 so probes may return book moves, then leaves the root moves of `fen`
// generated for the probe.
class BookDat : public BookFixture {
  protected:
    // Writes `records`, opens the book and sets up `fen`.
    void open_with(const std::vector<BookRecord>& records, const char* fen = START_FEN) {
        write_file("book.dat", pack(records));
        worker.book().mode = 1;
        ASSERT_EQ(worker.book().open_book(), 0);
        set_root(fen);
    }
    // Sets the position only to read its key; probing still needs set_root, which open_with does.
    uint32_t key_of(const char* fen) {
        std::string error;
        EXPECT_TRUE(worker.set_position_from_full_fen(worker.game(), fen, &error)) << error;
        return book_position_key(worker);
    }
};

TEST_F(BookDat, RecordLayoutIsThirteenLittleEndianBytes) {
    // The weight -20 is 0xFFEC as 16 bits, so it is stored low byte first as 0xEC, 0xFF, and side
    // -1 becomes the single byte 0xFF.
    const BookRecord r{0x11223344u, 0xAABBCCDDu, -20, -1, 35, 55};
    unsigned char bytes[BOOK_RECORD_SIZE];
    pack_book_record(r, bytes);
    const unsigned char expected[BOOK_RECORD_SIZE] = {0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB,
                                                      0xAA, 0xEC, 0xFF, 0xFF, 35,   55};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    // Unpacking must sign-extend, so -20 and -1 come back negative rather than as 65516 and 255.
    const BookRecord back = unpack_book_record(bytes);
    EXPECT_EQ(back.book_key, r.book_key);
    EXPECT_EQ(back.book_weight, -20);
    EXPECT_EQ(back.book_side, -1);
    EXPECT_EQ(back.book_from, 35);
    EXPECT_EQ(back.book_to, 55);
}

TEST_F(BookDat, PositionKeyIsXorOfZobristLoOverTheMen) {
    set_root(START_FEN);
    uint32_t expected = 0;
    // Every square from 21 to 98 that is neither empty nor OFF_BOARD adds zobrist_lo at column
    // piece code + 6.
    for (int sq = 21; sq <= 98; ++sq)
        if (worker.board[sq] != 0 && worker.board[sq] != OFF_BOARD) expected ^= zobrist_lo[sq][worker.board[sq] + 6];
    EXPECT_EQ(book_position_key(worker), expected);
    EXPECT_EQ(book_position_key(worker), worker.hash_lo);  // no side, castling or en-passant term
}

// The expected misses tell outcomes apart: a played move resets the counter from 3 to 0, a
// position with no record usable for the side to move adds one, and records that match but name no
// legal root move leave it at 3; Black's +20 also resets it although nothing is played.
struct ProbeCase {
    const char* name;
    const char* fen;
    std::vector<Rec> records;  // all keyed with the position of `fen`
    int result;
    const char* move;  // expected move_list[0] when result is 0
    int misses;        // worker.book().misses afterwards, starting from 3
};

TEST_F(BookDat, ProbeCases) {
    const char* pinned = "4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1";  // the knight on e2 is pinned
    // Weights are read from the mover's side: for White 0 or more is playable and the larger wins,
    // for Black -20 is good and +20 bad, and -1 bans a move for either side. A bare e7e8 record
    // plays the queen promotion.
    const std::vector<ProbeCase> cases = {
        {"one record", START_FEN, {{1, 10, "e2e4"}}, 0, "e2e4", 0},
        {"weight -1 is no candidate", START_FEN, {{1, -1, "e2e4"}}, -1, nullptr, 4},
        {"weight 0 is playable", START_FEN, {{1, 0, "g1f3"}}, 0, "g1f3", 0},
        {"6 beats 5", START_FEN, {{1, 5, "d2d4"}, {1, 6, "e2e4"}}, 0, "e2e4", 0},
        {"6 beats 5, other order", START_FEN, {{1, 6, "e2e4"}, {1, 5, "d2d4"}}, 0, "e2e4", 0},
        {"negative beside positive", START_FEN, {{1, -30, "e2e4"}, {1, 2, "a2a3"}}, 0, "a2a3", 0},
        {"black: -20 is good for black", AFTER_E4, {{-1, -20, "e7e5"}}, 0, "e7e5", 0},
        {"black: +20 is bad for black", AFTER_E4, {{-1, 20, "e7e5"}}, -1, nullptr, 0},
        {"black: weight -1 stays banned", AFTER_E4, {{-1, -1, "e7e5"}}, -1, nullptr, 4},
        {"record for the other worker.side", START_FEN, {{-1, 10, "e2e4"}}, -1, nullptr, 4},
        {"not a root move", START_FEN, {{1, 10, "e2e5"}}, -1, nullptr, 3},
        {"illegal: pinned knight", pinned, {{1, 50, "e2c3"}}, -1, nullptr, 3},
        {"legal beside illegal", pinned, {{1, 50, "e2c3"}, {1, 1, "e1d1"}}, 0, "e1d1", 0},
        {"promotion means the queen", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", {{1, 7, "e7e8"}}, 0, "e7e8q", 0},
        {"castling as king move", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {{1, 3, "e1c1"}}, 0, "e1c1", 0},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t key = key_of(c.fen);
        std::vector<BookRecord> records;
        // Every record carries its own FEN's key, so a failed probe can only come from side,
        // weight or move.
        for (const Rec& r : c.records) records.push_back(make_record(key, r.side, r.weight, r.move));
        expect_probe_for_every_seed(
            [&] {
                // The book is reopened for each seed because open_with also regenerates the root
                // moves a successful probe reorders.
                worker.book().close_book();
                open_with(records, c.fen);
            },
            c.result, c.misses, c.move);
    }
}

TEST_F(BookDat, CastlingRecordYieldsTheCastlingEntry) {
    const char* fen = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    open_with({make_record(key_of(fen), -1, -4, "e8g8")}, fen);
    ASSERT_EQ(worker.book().probe_book(worker), 0);
    // The record only names e8 and g8; the probe must return the generated castling move, not a
    // plain king step.
    EXPECT_EQ(worker.move_list[0].special, SPECIAL_CASTLE_KING);
}

TEST_F(BookDat, EqualWeightsChooseEitherMove) {
    const uint32_t key = key_of(START_FEN);
    open_with({make_record(key, 1, 5, "d2d4"), make_record(key, 1, 5, "e2e4")});
    // The move later in the root list replaces the earlier one when
    // random_range(0, 2) >= 1, two times in three.
    const std::string later = root_index("d2d4") > root_index("e2e4") ? "d2d4" : "e2e4";
    int later_chosen = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // The previous probe moved its choice to move_list[0], so the root list is rebuilt to keep
        // the order root_index saw.
        regenerate_root();
        worker.book().random.seed(seed);
        ASSERT_EQ(worker.book().probe_book(worker), 0);
        const std::string chosen = coord_text(worker.move_list[0]);
        ASSERT_TRUE(chosen == "d2d4" || chosen == "e2e4") << chosen;
        if (chosen == later) ++later_chosen;
    }
    // Two thirds of 300 is 200; the bounds 165 and 234 leave room for the spread over seeds.
    EXPECT_GT(later_chosen, 300 * 55 / 100);
    EXPECT_LT(later_chosen, 300 * 78 / 100);
}

// random_range over the 15-bit generator, including its top value 32767,
// which gives hi + 1.
TEST_F(BookDat, RandomRange) {
    // An odd number is its own inverse mod 8, so the start is right in 3 low bits and each Newton
    // step doubles that: 6, 12, 24, 48, so five steps cover all 32.
    uint32_t inverse = 1103515245u;  // Newton steps: the multiplier's inverse mod 2^32
    for (int k = 0; k < 5; ++k) inverse *= 2u - 1103515245u * inverse;
    // The state whose next step is output << 16 yields `output`.
    auto next_output_is = [this, inverse](uint32_t output) {
        // Seeds the state s with s * 1103515245 + 12345 equal to output << 16 mod 2^32, so the
        // next step's upper bits are `output`.
        worker.book().random.seed(((output << 16) - 12345u) * inverse);
    };
    // The results fit lo + output * (hi - lo + 1) / 32767 truncated: 10922 * 3 / 32767 is just
    // below 1 and gives 0, 10923 just above gives 1, and 32767 reaches hi + 1.
    const struct {
        uint32_t output;
        int lo, hi, result;
    } cases[] = {{0, 0, 2, 0},     {32767, 0, 2, 3}, {32767, 0, 20, 21}, {16383, 0, 20, 10},
                 {10922, 0, 2, 0}, {10923, 0, 2, 1}, {0, -10, 10, -10},  {32766, 5, 5, 5}};
    for (const auto& c : cases) {
        next_output_is(c.output);
        EXPECT_EQ(worker.book().random_range(c.lo, c.hi), c.result) << c.output << " " << c.lo << ".." << c.hi;
    }
}

// The position's records are found wherever they lie in a sorted file: at
// the very start, at the very end, and as a run that the binary search
// enters in the middle.
TEST_F(BookDat, RecordsFoundAnywhereInASortedFile) {
    const uint32_t key = key_of(START_FEN);
    // The key must sit clear of both ends so key - 7 * 24 and key + 5 * 30 neither wrap nor break
    // the ascending order.
    ASSERT_GT(key, 1000u);
    ASSERT_LT(key, 0xFFFFFFFFu - 1000u);
    for (int below = 0; below <= 24; below += 3) {
        for (int above : {0, 1, 7, 30}) {
            SCOPED_TRACE(testing::Message() << below << " below, " << above << " above");
            std::vector<BookRecord> records;
            // Filler keys below and above, each ascending, with weight 100 so a wrongly read
            // filler would win as e2e4.
            for (int k = below; k > 0; --k) records.push_back(make_record(key - 7 * k, 1, 100, "e2e4"));
            const char* moves[] = {"g1f3", "a2a3", "d2d4", "b1c3", "c2c4"};
            // Weights 9, 1, 2, 3, 4 give g1f3 the unique top weight, so every seed plays it, and
            // candidate_count 5 shows the whole run was collected.
            for (int m = 0; m < 5; ++m) records.push_back(make_record(key, 1, m == 0 ? 9 : m, moves[m]));
            for (int k = 1; k <= above; ++k) records.push_back(make_record(key + 5 * k, 1, 100, "e2e4"));
            worker.book().close_book();
            open_with(records);
            worker.book().random.seed(static_cast<uint32_t>(below * 31 + above));
            ASSERT_EQ(worker.book().probe_book(worker), 0);
            EXPECT_EQ(coord_text(worker.move_list[0]), "g1f3");
            EXPECT_EQ(worker.book().candidate_count, 5);
        }
    }
}

TEST_F(BookDat, AtMostSixtyNineCandidates) {
    const uint32_t key = key_of(START_FEN);
    // All BOOK_CANDIDATES records name e2e5, not a root move, so only the record past the limit
    // could yield a move.
    std::vector<BookRecord> records(BOOK_CANDIDATES, make_record(key, 1, 10, "e2e5"));
    records.push_back(make_record(key, 1, 10, "e2e4"));  // the 70th is never read
    open_with(records);
    worker.book().misses = 2;
    // Result -1 with misses unchanged is the outcome of matched records without a root move, as in
    // the "not a root move" case.
    EXPECT_EQ(worker.book().probe_book(worker), -1);
    EXPECT_EQ(worker.book().candidate_count, BOOK_CANDIDATES);
    EXPECT_EQ(worker.book().misses, 2);
}

TEST_F(BookDat, OpenMessagesAndMode) {
    write_file("book.dat", {});
    worker.book().mode = 0;  // no book moves, but the file is opened all the same
    ASSERT_EQ(worker.book().open_book(), 0);
    EXPECT_NE(worker.book().handle, nullptr);
    EXPECT_EQ(std::string(status_message), "Openbook " + dir_.string() + "/book.dat erfolgreich geöffnet.\n");
}

TEST_F(BookDat, MissingFilePlaysWithoutBook) {
    worker.book().mode = 1;
    // A missing file still gives status 0, with handle left null.
    ASSERT_EQ(worker.book().open_book(), 0);
    EXPECT_EQ(worker.book().handle, nullptr);
    EXPECT_STREQ(status_message, "Openbook öffnen fehlgeschlagen.\n");
    set_root(START_FEN);
    worker.book().misses = 0;
    // Without a file each probe fails and counts one miss.
    EXPECT_EQ(worker.book().probe_book(worker), -1);
    EXPECT_EQ(worker.book().probe_book(worker), -1);
    EXPECT_EQ(worker.book().misses, 2);
    EXPECT_EQ(worker.book().dat_record_count(), 0);
}

// Damaged files never crash nor read past their end.
TEST_F(BookDat, BadFiles) {
    const uint32_t key = key_of(START_FEN);
    const std::vector<unsigned char> one = pack({make_record(key, 1, 10, "e2e4")});
    // 97 whole records plus a 6-byte tail, filled from the top byte of a linear congruential
    // sequence so the bytes repeat from run to run.
    std::vector<unsigned char> garbage(13 * 97 + 6);
    uint32_t x = 12345;
    for (auto& b : garbage) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
    std::vector<BookRecord> unsorted;
    // Keys scattered by multiplication around the real key make the file unsorted; the search may
    // miss the real record, so only the legality of any move is checked.
    for (uint32_t k = 0; k < 40; ++k) unsorted.push_back(make_record(k * 2654435761u, 1, 1, "a2a3"));
    unsorted.push_back(make_record(key, 1, 10, "e2e4"));
    for (uint32_t k = 0; k < 40; ++k) unsorted.push_back(make_record(~k * 40503u, 1, 1, "a2a3"));

    struct BadCase {
        const char* name;
        std::vector<unsigned char> bytes;
        int64_t records;
        int result;        // expected probe result, or EITHER
        const char* move;  // expected move when the result is 0
    };
    // No other case expects 1, so it marks a result left unchecked.
    constexpr int EITHER = 1;
    std::vector<unsigned char> one_plus_tail = one;
    one_plus_tail.insert(one_plus_tail.end(), {1, 2, 3, 4, 5});
    const std::vector<BadCase> cases = {
        {"empty", {}, 0, -1, nullptr},
        {"shorter than a record", std::vector<unsigned char>(one.begin(), one.end() - 1), 0, -1, nullptr},
        {"one record and a cut-off tail", one_plus_tail, 1, 0, "e2e4"},
        {"garbage", garbage, 97, EITHER, nullptr},
        {"unsorted", pack(unsorted), 81, EITHER, nullptr},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        worker.book().close_book();
        write_file("book.dat", c.bytes);
        ASSERT_EQ(worker.book().open_book(), 0);
        // Only whole records count: 12 bytes give 0 records and 18 bytes give 1.
        EXPECT_EQ(worker.book().dat_record_count(), c.records);
        set_root(START_FEN);
        worker.book().misses = 0;
        const int result = worker.book().probe_book(worker);
        if (c.result != EITHER) {
            EXPECT_EQ(result, c.result);
        }
        if (result == 0) {
            // Whatever a damaged file yields must still be one of the generated root moves.
            EXPECT_GE(root_index(coord_text(worker.move_list[0])), 0);
            if (c.move) {
                EXPECT_EQ(coord_text(worker.move_list[0]), c.move);
            }
        }
    }
}

}  // namespace
