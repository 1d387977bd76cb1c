// Registration, the cache, and tb_probe on engine positions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "log/debug_log.h"
#include "support/test_position.h"
#include "support/test_worker.h"
#include "tablebase/tablebase.h"
#include "tb_fixture.h"

namespace fs = std::filesystem;

namespace {

// The probe as the search uses it: the node's score, or nothing.
bool node_score(Worker& worker, int* score) {
    int32_t out = 0;
    if (!tb_probe(*worker.tablebases, worker, worker.ply, &out)) return false;
    *score = -out;
    return true;
}

// Copies table files of the generated directory into `dir`.
void copy_tables(const std::string& dir, std::initializer_list<const char*> names) {
    for (const char* name : names)
        for (const char* suffix : {".nbw", ".nbb"})
            fs::copy_file(generated_table_dir() + "/" + name + suffix, dir + "/" + name + suffix);
}

std::string fen_of(const char* placement_pieces, const int* squares, int count, bool white_to_move) {
    char cells[64];
    for (char& c : cells) c = 0;
    for (int i = 0; i < count; ++i) cells[squares[i]] = placement_pieces[i];
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const char c = cells[r * 8 + f];
            if (!c) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (r) fen += '/';
    }
    return fen + (white_to_move ? " w - - 0 1" : " b - - 0 1");
}

// The search's view of the table: every position's score is the best of its
// children's (mates counted from the root, as the search counts them);
// captures to bare kings are draws.
void expect_consistent_with_children(Worker& worker, const std::string& fen) {
    set_up(worker, fen);
    int own = 0;
    ASSERT_TRUE(node_score(worker, &own)) << fen;
    generate_root_moves(worker);
    int best = -32001;
    int legal = 0;
    for (int i = worker.ply_list_start[0]; i < worker.ply_list_start[1]; ++i) {
        worker.make_move(i);
        if (!worker.king_attacked(-worker.side)) {
            ++legal;
            int child = 0;
            if (!node_score(worker, &child)) {
                EXPECT_EQ(popcount64(worker.occupied), 2) << fen << ": only bare kings have no table";
                child = 0;
            }
            if (-child > best) best = -child;
        }
        worker.unmake_move(i);
    }
    if (legal == 0) {
        EXPECT_EQ(own, worker.in_check ? -31999 : 0) << fen;  // mated at ply 0
    } else {
        EXPECT_EQ(own, best) << fen;
    }
}

}  // namespace

TEST(TablebaseProbe, RegistersFromEachDirectoryOfThePath) {
    TablebaseFiles files;
    const std::string dir = generated_table_dir();
    const std::string empty = fresh_temp_dir();
    struct Case {
        std::string path;
        int men;
    };
    const Case cases[] = {
        {"", 0},
        {"/nonexistent/zaza", 0},
        {empty, 0},
        {dir, 4},
        {"/nonexistent/zaza;" + dir, 4},
        {empty + "," + dir, 4},
        {" " + dir + "/\r\n", 4},
        {";;", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tb_init(files, c.path.c_str()), c.men) << c.path;

    const std::string only3 = fresh_temp_dir();
    copy_tables(only3, {"kqk"});
    EXPECT_EQ(tb_init(files, only3.c_str()), 3);
    EXPECT_TRUE(files.registered(tb_find_name("kqk"), 0));
    EXPECT_TRUE(files.registered(tb_find_name("kqk"), 1));
    EXPECT_FALSE(files.registered(tb_find_name("krk"), 0));

    // A table found in an earlier directory is not looked for again.
    EXPECT_EQ(tb_init(files, (only3 + ";" + dir).c_str()), 4);
    EXPECT_EQ(files.registered_path(tb_find_name("kqk"), 1), only3 + "/kqk.nbb");
    EXPECT_EQ(files.registered_path(tb_find_name("krk"), 0), dir + "/krk.nbw");

    // A 5-men file of the right length counts as 5 (a sparse file will do).
    const std::string five = fresh_temp_dir();
    std::ofstream(five + "/kqqkq.nbw").close();
    fs::resize_file(five + "/kqqkq.nbw", tb_combinations[tb_find_name("kqqkq")].size);
    EXPECT_EQ(tb_init(files, five.c_str()), 5);
    EXPECT_TRUE(files.registered(tb_find_name("kqqkq"), 0));
    EXPECT_FALSE(files.registered(tb_find_name("kqqkq"), 1));
}

// Registers the tables of `dir` with the debug log kept in it; the log's text.
static std::string registration_log(const std::string& dir, int expected_men) {
    TablebaseFiles files;
    open_debug_log((dir + "/").c_str());
    EXPECT_EQ(tb_init(files, dir.c_str()), expected_men);
    close_debug_log();
    std::ifstream in(dir + "/velkdeb.txt");
    std::stringstream log;
    log << in.rdbuf();
    return log.str();
}

TEST(TablebaseProbe, CompressedAndOddFilesAreSkippedAndLogged) {
    const std::string dir = fresh_temp_dir();
    std::ofstream(dir + "/krk.nbw.emd") << "DATACOMP 8192\n";
    std::ofstream(dir + "/krknbb.emd") << "DATACOMP 8192\n";
    fs::create_directory(dir + "/kqk.nbw");  // a directory, not a file
    const std::string log = registration_log(dir, 0);
    EXPECT_NE(log.find("krk.nbw.emd"), std::string::npos) << log;
    EXPECT_NE(log.find("krknbb.emd"), std::string::npos) << log;
    EXPECT_EQ(log.find("kqk"), std::string::npos) << log;
}

TEST(TablebaseProbe, APresentFileThatCannotBeOpenedIsLoggedOnce) {
    // A write-only kernel setting: a regular file that not even root may read.
    const char* unreadable = "/proc/sys/vm/drop_caches";
    if (!fs::exists(unreadable)) GTEST_SKIP() << unreadable << " is missing";
    const std::string dir = fresh_temp_dir();
    copy_tables(dir, {"kqk"});
    fs::create_symlink(unreadable, dir + "/krk.nbw");
    const std::string log = registration_log(dir, 3);
    const std::string line = "TB: " + dir + "/krk.nbw cannot be opened";
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("kqk"), std::string::npos) << log;
}

// A file of the wrong length (cut short, or another format under the name)
// is left out with a report; the table's other side is still used.
TEST(TablebaseProbe, WrongLengthLeavesTheFileOut) {
    for (long delta : {-1L, 1L}) {
        const std::string dir = fresh_temp_dir();
        copy_tables(dir, {"krk"});
        fs::resize_file(dir + "/krk.nbb",
                        static_cast<uintmax_t>(static_cast<long>(tb_combinations[tb_find_name("krk")].size) + delta));
        TablebaseFiles files;
        std::string report;
        files.set_failure_report([&report](const std::string& text) { report += text + "\n"; });
        EXPECT_EQ(tb_init(files, dir.c_str()), 3);
        EXPECT_FALSE(files.registered(tb_find_name("krk"), 1));
        EXPECT_TRUE(files.registered(tb_find_name("krk"), 0));
        EXPECT_NE(report.find("/krk.nbb corrupted"), std::string::npos) << report;
    }
}

// A file cut short after its registration fails to read: it is given up
// with a report, and the probe misses.
TEST(TablebaseProbe, FileShortenedAfterRegistrationIsGivenUpOnRead) {
    TestWorker own;
    Worker& worker = *own;
    const std::string dir = fresh_temp_dir();
    copy_tables(dir, {"krk"});
    std::string reported;
    worker.tablebases->set_failure_report([&reported](const std::string& text) { reported += text + "\n"; });
    ASSERT_EQ(tb_init(*worker.tablebases, dir.c_str()), 3);
    fs::resize_file(dir + "/krk.nbw", 0);
    worker.set_position_from_full_fen(worker.game(), "8/8/8/8/8/8/7R/K1k5 w - - 0 1", nullptr);
    int32_t score = 0;
    EXPECT_EQ(tb_probe(*worker.tablebases, worker, 0, &score), 0);
    EXPECT_EQ(reported, "table " + dir + "/krk.nbw cannot be read (file broken); the engine plays on without it\n");
    EXPECT_EQ(tb_probe(*worker.tablebases, worker, 0, &score), 0);  // given up: no second report
    EXPECT_EQ(reported.find('\n'), reported.size() - 1) << reported;
}

TEST(TablebaseProbe, ScoresFromTheViewOfTheSideThatMoved) {
    TestWorker own;
    Worker& worker = *own;
    ASSERT_EQ(tb_init(*worker.tablebases, generated_table_dir().c_str()), 4);
    struct Case {
        const char* fen;
        int probe_ply;
        bool found;
        int32_t score;  // tb_probe's out value
    };
    const Case cases[] = {
        {"k7/2K5/8/8/8/8/8/R7 b - - 0 1", 0, true, 31999},    // Black is mated: -(31999 - 0) for Black
        {"K7/2k5/8/8/8/8/8/r7 w - - 0 1", 0, true, 31999},    // the same with the colours exchanged
        {"k7/2K5/8/8/8/8/8/R7 b - - 0 1", 1, true, 31998},    // mated at ply 1, as the search scores it
        {"k7/2K5/8/8/8/8/8/1R6 w - - 0 1", 0, true, -31998},  // White mates in one: node 31998 at the root
        {"K7/2k5/8/8/8/8/8/1r6 b - - 0 1", 0, true, -31998},
        {"K7/2k5/8/8/8/8/8/1r6 b - - 0 1", 6, true, -31992},  // the mate falls at ply 7
        {"8/8/8/8/8/8/1k6/R2K4 b - - 0 1", 0, true, 0},       // Black takes the rook
        {"8/8/8/8/8/8/1K6/r2k4 w - - 0 1", 3, true, 0},
        {"8/8/3k4/2pp4/2PP4/3K4/8/8 w - - 0 1", 0, false, 0},  // four pawns: no table
        {"8/8/8/8/2k5/8/PPP5/K7 w - - 0 1", 0, false, 0},      // three men against a bare king
        {"7k/8/8/8/8/8/8/KQQ5 w - - 0 1", 0, false, 0},        // kqqk not registered
        {"8/8/8/8/8/2k5/8/K7 w - - 0 1", 0, false, 0},         // bare kings
    };
    for (const Case& c : cases) {
        set_up(worker, c.fen);
        int32_t score = 12345;
        EXPECT_EQ(tb_probe(*worker.tablebases, worker, c.probe_ply, &score), c.found ? 1 : 0) << c.fen;
        if (c.found) {
            EXPECT_EQ(score, c.score) << c.fen;
        }
    }
}

// Both files of a table as sparse files of zeros (draws): enough to register.
static void sparse_table(const std::string& dir, const char* name) {
    for (const char* suffix : {".nbw", ".nbb"}) {
        const std::string path = dir + "/" + name + suffix;
        std::ofstream(path).close();
        fs::resize_file(path, tb_combinations[tb_find_name(name)].size);
    }
}

// A table position carries no en-passant right, so a position in which the
// side to move may take en passant has no table value; a target without a
// legal capture changes nothing.
TEST(TablebaseProbe, APositionWithALegalCaptureEnPassantHasNoTableValue) {
    TestWorker own;
    Worker& worker = *own;
    const std::string dir = fresh_temp_dir();
    sparse_table(dir, "kpkp");
    sparse_table(dir, "krpkp");
    ASSERT_EQ(tb_init(*worker.tablebases, dir.c_str()), 5);
    struct Case {
        const char* fen;
        bool found;
    };
    const Case cases[] = {
        {"8/8/8/6k1/Pp2K3/8/8/8 b - a3 0 1", false},   // b4xa3
        {"8/8/8/6k1/Pp2K3/8/8/8 b - - 0 1", true},     // the same men without the right
        {"8/8/8/1pP5/8/8/8/K6k w - b6 0 1", false},    // c5xb6, White to move
        {"8/8/8/7R/k1pP4/8/8/4K3 b - d3 0 1", false},  // c4xd3
        {"8/8/8/8/k1pP3R/8/8/4K3 b - d3 0 1", true},   // c4xd3 would leave the king to the rook
        {"8/8/8/8/k1pP3R/8/8/4K3 w - - 0 1", true},    // no right for White
        {"8/8/8/6k1/P1p1K3/8/8/8 b - a3 0 1", true},   // no pawn beside a4
    };
    for (const Case& c : cases) {
        set_up(worker, c.fen);
        int32_t score = 12345;
        EXPECT_EQ(tb_probe(*worker.tablebases, worker, 0, &score), c.found ? 1 : 0) << c.fen;
    }
    // In the search, after the double step and after the single one.
    set_up(worker, "8/8/8/6k1/1p2K3/8/P7/8 w - - 0 1");
    generate_root_moves(worker);
    for (const auto& [move, found] : {std::pair{"a2a4", false}, std::pair{"a2a3", true}}) {
        for (int i = worker.ply_list_start[0]; i < worker.ply_list_start[1]; ++i) {
            if (coord_text(worker.move_list[i]) != move) continue;
            worker.make_move(i);
            int32_t score = 12345;
            EXPECT_EQ(tb_probe(*worker.tablebases, worker, worker.ply, &score), found ? 1 : 0) << move;
            worker.unmake_move(i);
        }
    }
}

TEST(TablebaseProbe, EveryScoreFollowsFromTheChildrenInBothColoursAndWithTheCache) {
    TestWorker own;
    Worker& worker = *own;
    ASSERT_EQ(tb_init(*worker.tablebases, generated_table_dir().c_str()), 4);
    std::vector<char> cache(TB_CACHE_BYTES);
    EXPECT_EQ(tb_set_cache(*worker.tablebases, cache.data(), 16), 0);
    std::mt19937 rng(3);
    // FEN letters, the two kings first.
    const char* const materials[] = {"KkQ", "KkR", "KkP", "KkBN", "kKq", "kKr", "kKp", "kKbn"};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            EXPECT_EQ(tb_set_cache(*worker.tablebases, cache.data(), TB_CACHE_BYTES), 1);
            EXPECT_EQ(worker.tablebases->cache_entries(), 253);
        }
        for (const char* men : materials) {
            const int count = static_cast<int>(std::strlen(men));
            int tested = 0;
            while (tested < 60) {
                int squares[4] = {0, 0, 0, 0};
                uint64_t used = 0;
                bool ok = true;
                for (int i = 0; i < count; ++i) {
                    squares[i] = static_cast<int>(rng() % 64);
                    if ((men[i] == 'P' || men[i] == 'p') && (squares[i] < 8 || squares[i] >= 56)) ok = false;
                    if (used & (uint64_t{1} << squares[i])) ok = false;
                    used |= uint64_t{1} << squares[i];
                }
                const int df = (squares[0] & 7) - (squares[1] & 7), dr = (squares[0] >> 3) - (squares[1] >> 3);
                if (!ok || (df * df <= 1 && dr * dr <= 1)) continue;
                const std::string fen = fen_of(men, squares, count, rng() % 2 == 0);
                if (!worker.set_position_from_full_fen(worker.game(), fen, nullptr)) continue;
                expect_consistent_with_children(worker, fen);
                ++tested;
            }
        }
    }
    EXPECT_GT(worker.tablebases->cache_hits(), 0u);
}
