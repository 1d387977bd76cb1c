// The book builder: PGN reading, SAN resolution, weights and the written file
// as the book.dat reader sees it.
#include "book/makebook.h"

#include <cstdio>
#include <sstream>

#include "board/random.h"
#include "book/book_dat.h"
#include "book/devtool.h"
#include "book/pgn.h"
#include "book/san.h"
#include "book_fixture.h"
#include "support/test_worker.h"

using namespace book_test;

namespace {

// The "Opera game" (Paris 1858): disambiguation, both castlings, checks, mate.
constexpr const char* OPERA_GAME =
    "[Event \"Paris\"]\n[White \"Morphy\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7\n"
    "8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7\n"
    "14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0\n";

// Exercises the opening-book builder from PGN text to the file the reader plays. resolve_san maps
// SAN to an index among the legal root moves, PgnReader splits text into games with main lines and
// a malformed flag, and makebook_weight turns a side's wins, draws and losses into a record
// weight. build_book writes records that the book.dat reader then opens and probes. Each test
// writes games.pgn into the fixture's temporary directory before building and reads book.dat back
// afterwards, while makebook_tool is driven through an argv array as on the command line.
std::string join(const std::vector<std::string>& moves) {
    std::string s;
    for (const auto& m : moves) s += (s.empty() ? "" : " ") + m;
    return s;
}

// Adds file helpers around build_book; its progress lines go to /dev/null so only a failed build
// prints, with its error text.
class BookMakebook : public BookFixture {
  protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }
    void write_text(const char* name, const std::string& text) {
        write_file(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    // Builds book.dat from games.pgn with its progress lines thrown away;
    // the error text is added to a failure.
    ::testing::AssertionResult make_book(const MakebookOptions& options, MakebookStats* stats) {
        std::string error;
        std::FILE* quiet = std::fopen("/dev/null", "w");
        const int status = build_book(path("games.pgn"), path("book.dat"), options, stats, quiet, &error);
        if (quiet) std::fclose(quiet);
        if (status == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "build_book returned " << status << ": " << error;
    }
    // Reads whole 13-byte records until a short read, so a trailing partial record is dropped; a
    // missing file is recorded as a failure and gives no records.
    std::vector<BookRecord> read_book(const char* name) {
        std::vector<BookRecord> records;
        std::FILE* f = std::fopen(path(name).c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (!f) return records;
        unsigned char bytes[BOOK_RECORD_SIZE];
        while (std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes) records.push_back(unpack_book_record(bytes));
        std::fclose(f);
        return records;
    }
};

TEST_F(BookMakebook, ResolvesSan) {
    const char* start = START_FEN;
    const char* knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
    const char* rooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
    const char* queens = "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1";
    const char* capture = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    const char* en_passant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
    const char* promote = "3n4/4P3/8/8/8/8/k7/4K3 w - - 0 1";
    const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* no_rights = "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1";
    const char* pinned = "4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1";
    // Disambiguation must single out one origin: with queens on a1, c1 and a3, "a" and "1" each
    // still fit two queens, while "c" or the full square "a1" fit one. A promotion without a
    // letter becomes a queen, the letter may be lowercase, and "=K" matches nothing. Suffixes such
    // as "+" or "!?", a dash in "e2-e4" and a leading "P" are ignored.
    const struct {
        const char* fen;
        const char* san;
        const char* move;  // "none" or "ambiguous" when no single move fits
    } cases[] = {
        {start, "e4", "e2e4"},         {start, "Nf3", "g1f3"},        {start, "Nf3+", "g1f3"},
        {start, "e4!?", "e2e4"},       {start, "e2-e4", "e2e4"},      {start, "Pe4", "e2e4"},
        {start, "e5", "none"},         {start, "Ke2", "none"},        {start, "Nd4", "none"},
        {knights, "Nd2", "ambiguous"}, {knights, "Nbd2", "b1d2"},     {knights, "Nfd2", "f1d2"},
        {rooks, "Ra3", "ambiguous"},   {rooks, "R1a3", "a1a3"},       {rooks, "R5a3", "a5a3"},
        {queens, "Qab2", "ambiguous"}, {queens, "Q1b2", "ambiguous"}, {queens, "Qa1b2", "a1b2"},
        {queens, "Qcb2", "c1b2"},      {capture, "exd5", "e4d5"},     {capture, "ed5", "e4d5"},
        {capture, "e5", "e4e5"},       {en_passant, "exd6", "e5d6"},  {promote, "e8=Q", "e7e8q"},
        {promote, "e8=N+", "e7e8n"},   {promote, "e8Q", "e7e8q"},     {promote, "e8=q", "e7e8q"},
        {promote, "e8", "e7e8q"},      {promote, "exd8=R", "e7d8r"},  {promote, "e8=K", "none"},
        {castle, "O-O", "e1g1"},       {castle, "0-0-0", "e1c1"},     {castle, "O-O-O+", "e1c1"},
        {castle, "Kg1", "none"},       {no_rights, "O-O", "none"},    {pinned, "Nc3", "none"},
        {start, "", "none"},           {start, "Zz9", "none"},        {start, "e9", "none"},
        {start, "Nxx", "none"},        {start, "N", "none"},          {start, "a1b2c3d4", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        set_root(c.fen);
        // resolve_san returns an index into move_list, which is refilled here with legal moves
        // only, so the pinned knight's Nc3 finds nothing.
        generate_legal_root_moves(worker, &worker);
        const int index = resolve_san(worker, c.san);
        const std::string got = index == SAN_NONE        ? "none"
                                : index == SAN_AMBIGUOUS ? "ambiguous"
                                                         : coord_text(worker.move_list[index]);
        EXPECT_EQ(got, c.move);
    }
}

TEST_F(BookMakebook, LegalRootMovesOfTheStartAndOfAPromotion) {
    set_root(START_FEN);
    // generate_legal_root_moves returns the number of moves it placed, each promotion piece
    // counting as a move of its own.
    EXPECT_EQ(generate_legal_root_moves(worker, &worker), 20);
    set_root("3n4/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    EXPECT_EQ(generate_legal_root_moves(worker, &worker), 5 + 8);  // king moves, e8 and d8 four ways each
}

TEST_F(BookMakebook, ReadsPgn) {
    // Main lines drop brace comments, nested variations, $ annotations, a ';' comment to line end
    // and numbers such as "2..."; a line starting with '%' is skipped whole. An unclosed comment,
    // variation or tag, or a stray ')', marks the game malformed while keeping the moves it read,
    // and after the unclosed variation the next game is still found. Results are 1, -1, 0, or 2
    // for "*", which outweighs a Result tag of 1-0.
    const struct {
        const char* text;
        std::vector<std::string> games;  // main lines, "!" prefix when malformed
        std::vector<int> results;
    } cases[] = {
        {"[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 {a (comment} e5 2. Nf3 (2. Nc3 (2. f4) Nc6) 2... Nc6 $1 ; rest )\n"
         "3.Bb5 a6 1-0\n",
         {"e4 e5 Nf3 Nc6 Bb5 a6"},
         {1}},
        {"1. d4 d5 *", {"d4 d5"}, {2}},
        {"[Result \"0-1\"]\n1. f3 e5 2. g4 Qh4#\n\n[Result \"1/2-1/2\"]\n[White \"x \\\"y\\\"\"]\n1. e4 1/2-1/2",
         {"f3 e5 g4 Qh4#", "e4"},
         {-1, 0}},
        {"%escape line (\n1. e4 e5 0-1\n1. d4 1-0", {"e4 e5", "d4"}, {-1, 1}},
        {"[Result \"1-0\"]\n1. e4 *", {"e4"}, {2}},
        {"1. e4 { never closed", {"!e4"}, {2}},
        {"1. e4 (1. d4 1-0\n1. c4 1-0", {"!e4", "c4"}, {1, 1}},
        {"1. e4 ) e5 0-1", {"!e4 e5"}, {-1}},
        {"[Event \"a\"\n1. e4 1-0", {"!e4"}, {1}},
        {"", {}, {}},
        {"\n\n  \n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        PgnReader reader(in);
        PgnGame game;
        std::vector<std::string> games;
        std::vector<int> results;
        while (reader.next_game(&game)) {
            games.push_back((game.malformed ? "!" : "") + join(game.moves));
            results.push_back(pgn_result(game));
        }
        EXPECT_EQ(games, c.games);
        // Results are compared only when the game lists matched, so indexes line up, and only for
        // well-formed games.
        if (!games.empty() && games == c.games) {
            for (size_t k = 0; k < games.size(); ++k)
                if (games[k][0] != '!') {
                    EXPECT_EQ(results[k], c.results[k]) << k;
                }
        }
    }
}

TEST_F(BookMakebook, Weights) {
    // The cases fit side * (4 * wins + 2 * draws), capped at 32766 in size, or -1 when losses
    // exceed max_loss percent: 1 loss in 2 games is 50% and keeps 4, 2 in 3 bans, 4 in 9 is 44%
    // and exceeds 40, while a lone loss at max_loss 100 gives 0.
    const struct {
        int side, wins, draws, losses, max_loss, weight;
    } cases[] = {
        {1, 1, 0, 0, 50, 4},   {-1, 1, 0, 0, 50, -4},       {-1, 0, 1, 0, 50, -2},         {1, 0, 1, 0, 50, 2},
        {1, 0, 0, 1, 50, -1},  {-1, 0, 0, 1, 50, -1},       {1, 1, 0, 1, 50, 4},           {1, 1, 0, 2, 50, -1},
        {-1, 0, 0, 1, 100, 0}, {1, 20000, 0, 0, 50, 32766}, {-1, 0, 20000, 0, 50, -32766}, {1, 3, 2, 4, 40, -1},
    };
    for (const auto& c : cases) {
        MakebookOptions options;
        options.max_loss = c.max_loss;
        EXPECT_EQ(makebook_weight(c.side, c.wins, c.draws, c.losses, options), c.weight)
            << c.side << " " << c.wins << "/" << c.draws << "/" << c.losses;
    }
}

TEST_F(BookMakebook, BuildsASortedBookTheReaderPlays) {
    write_text("games.pgn",
               "[Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
               "[Result \"0-1\"]\n1. e4 c5 0-1\n\n"
               "1. d4 d5 1/2-1/2\n\n"
               "1. e4 Ke6 1-0\n\n"  // the king cannot go there
               "1. e4 e5 *\n\n"
               "1. e4 {broken\n");
    MakebookOptions options;
    // Only the first two plies of each game count: White's first move and Black's reply.
    options.plies = 2;
    MakebookStats stats;
    ASSERT_TRUE(make_book(options, &stats));
    // Six games: the three with results and legal moves are used, the Ke6 game and the unclosed
    // comment are malformed, and the "*" game has no result. Five records: e4 and d4 from the
    // start, e5 and c5 after e4, d5 after d4; e5, lost in its only game, is the banned one.
    EXPECT_EQ(stats.games, 6);
    EXPECT_EQ(stats.used, 3);
    EXPECT_EQ(stats.malformed, 2);
    EXPECT_EQ(stats.no_result, 1);
    EXPECT_EQ(stats.records, 5);
    EXPECT_EQ(stats.banned, 1);

    const std::vector<BookRecord> records = read_book("book.dat");
    ASSERT_EQ(records.size(), 5u);
    // The reader's binary search needs keys in ascending order, which keeps equal keys adjacent.
    for (size_t k = 1; k < records.size(); ++k) EXPECT_LE(records[k - 1].book_key, records[k].book_key);

    worker.book().mode = 1;
    ASSERT_EQ(worker.book().open_book(), 0);
    const struct {
        const char* fen;
        const char* move;
    } probes[] = {
        {START_FEN, "e2e4"},  // won once, lost once: 4 against d4's draw 2
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "c7c5"},  // e5 lost its only game
        {"rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1", "d7d5"},
    };
    for (const auto& p : probes) {
        // Several seeds show the choice does not rest on chance: c5's -4 is good for Black while
        // e5 is banned, and d5 is the only record after d4.
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            set_root(p.fen);
            worker.book().random.seed(seed);
            ASSERT_EQ(worker.book().probe_book(worker), 0) << p.fen;
            EXPECT_EQ(coord_text(worker.move_list[0]), p.move);
        }
    }
}

TEST_F(BookMakebook, WholeGameCastlingAndPromotions) {
    write_text("games.pgn", std::string(OPERA_GAME) +
                                "\n[FEN \"3n4/4P3/8/8/8/8/k7/4K3 w - - 0 1\"]\n1. e8=N 1-0\n"
                                "\n[SetUp \"1\"]\n[FEN \"3n4/4P3/8/8/8/8/k7/4K3 w - - 0 1\"]\n1. exd8=Q 1-0\n"
                                "\n[FEN \"not a position\"]\n1. e4 1-0\n");
    MakebookOptions options;
    // 200 plies covers every move of each game.
    options.plies = 200;
    MakebookStats stats;
    ASSERT_TRUE(make_book(options, &stats));
    // The e8=N game counts as used, so a FEN tag is honoured even without a SetUp tag; the Opera
    // game adds 17 White and 16 Black moves.
    EXPECT_EQ(stats.used, 3);
    EXPECT_EQ(stats.malformed, 1);     // the bad FEN
    EXPECT_EQ(stats.records, 33 + 1);  // every ply of the game, the queen promotion, not the knight one
    const std::vector<BookRecord> records = read_book("book.dat");
    int castling = 0, promotion = 0;
    for (const BookRecord& r : records) {
        // O-O-O in the Opera game is stored as the king's step e1c1.
        if (r.book_from == square_of("e1") && r.book_to == square_of("c1")) ++castling;
        if (r.book_from == square_of("e7") && r.book_to == square_of("d8")) {
            ++promotion;
            // White won that game, so the promotion gets a win's weight of 4.
            EXPECT_EQ(r.book_weight, 4);
        }
        if (r.book_side == -1) {
            EXPECT_EQ(r.book_weight, -1);  // Black lost every move
        }
    }
    EXPECT_EQ(castling, 1);
    EXPECT_EQ(promotion, 1);
}

TEST_F(BookMakebook, ARepeatedPositionCountsOnceForTheGame) {
    write_text("games.pgn", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1-0\n");
    MakebookOptions options;
    options.max_loss = 100;
    MakebookStats stats;
    ASSERT_TRUE(make_book(options, &stats));
    // Eight plies give only four records because the second pass repeats the same positions and
    // moves; White's weight stays 4, one win, not 8, and Black's loss gives 0 rather than -1 since
    // max_loss is 100.
    EXPECT_EQ(stats.records, 4);
    for (const BookRecord& r : read_book("book.dat")) EXPECT_EQ(r.book_weight, r.book_side == 1 ? 4 : 0);
}

// Each game is replayed with what its moves change: castling rights lost on
// the way, en-passant targets, castled kings.
TEST_F(BookMakebook, ReplaysTheRightsTheMovesChange) {
    const struct {
        const char* name;
        const char* moves;
        bool used;
    } cases[] = {
        {"en passant", "1. e4 a6 2. e5 d5 3. exd6 e6", true},
        {"castling after the king walked", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. Kf1 Nf6 5. Ke1 d6 6. O-O", false},
        {"castling after the rook walked", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. Rg1 Nf6 5. Rh1 d6 6. O-O", false},
        {"castling on the other wing",
         "1. d4 d5 2. Nc3 Nc6 3. Bf4 Bf5 4. Nf3 Nf6 5. Rg1 e6 6. Rh1 e5 7. Qd2 Qd7 8. O-O-O", true},
    };
    for (const auto& c : cases) {
        write_text("games.pgn", std::string("[Result \"1-0\"]\n\n") + c.moves + " 1-0\n");
        MakebookOptions options;
        options.plies = 200;
        MakebookStats stats;
        ASSERT_TRUE(make_book(options, &stats));
        EXPECT_EQ(stats.used, c.used ? 1 : 0) << c.name;
        EXPECT_EQ(stats.malformed, c.used ? 0 : 1) << c.name;
    }
}

TEST_F(BookMakebook, GarbageInputNeverCrashes) {
    std::string garbage;
    uint32_t x = 7;
    // 20000 repeatable bytes from the top byte of a linear congruential sequence.
    for (int k = 0; k < 20000; ++k) garbage += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const std::string texts[] = {garbage,
                                 "[[[[",
                                 "]]]] }}} ((((",
                                 "1. e4 e5 2. Nf3 (((( 1-0",
                                 "1-0 0-1 * 1/2-1/2",
                                 "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 1-0",
                                 "1... e5 2.... Nf6 1-0"};
    for (const std::string& text : texts) {
        write_text("games.pgn", text);
        MakebookStats stats;
        // The build must succeed even when nothing in the input is usable.
        EXPECT_TRUE(make_book(MakebookOptions{}, &stats));
        // Whatever the input, the used, malformed and resultless counts add up to all games, and
        // the file holds as many records as stats reports.
        EXPECT_EQ(stats.games, stats.used + stats.malformed + stats.no_result);
        EXPECT_EQ(static_cast<int64_t>(read_book("book.dat").size()), stats.records);
    }
}

TEST_F(BookMakebook, CommandLine) {
    write_text("games.pgn", "1. e4 e5 1-0\n1. e4 c5 1-0\n1. d4 d5 1-0\n");
    const std::string pgn = path("games.pgn"), out = path("book.dat"), missing = path("missing.pgn");
    const struct {
        std::vector<std::string> args;
        int status;
        int records;  // in the book afterwards, -1 when none is written
    } cases[] = {
        {{}, 2, -1},
        {{pgn}, 2, -1},
        {{pgn, out, "--plies"}, 2, -1},
        {{pgn, out, "--plies", "0"}, 2, -1},
        {{pgn, out, "--depth", "3"}, 2, -1},
        {{missing, out}, 1, -1},
        {{pgn, path("no/such/dir/book.dat")}, 1, -1},
        {{pgn, out}, 0, 5},
        {{pgn, out, "--plies", "1"}, 0, 2},
        {{pgn, out, "--min-games", "2"}, 0, 1},
        {{pgn, out, "--plies", "1", "--max-loss", "0", "--min-games", "1"}, 0, 2},
    };
    for (const auto& c : cases) {
        // The old book is removed so any count comes from this run.
        std::remove(out.c_str());
        std::vector<std::string> words = {"zazadiziv", "makebook"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // argv points into the strings held by words, which outlive the call.
        for (auto& w : words) argv.push_back(w.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = makebook_tool(static_cast<int>(argv.size()), argv.data());
        // Standard output is captured only to keep it off the log.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << words.size();
        if (status == 2) {
            // Every usage error prints the usage text naming --plies N.
            EXPECT_NE(err.find("--plies N"), std::string::npos);
        }
        if (c.records >= 0) {
            EXPECT_EQ(static_cast<int>(read_book("book.dat").size()), c.records);
        }
    }
}

}  // namespace
