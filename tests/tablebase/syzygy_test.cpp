// Syzygy tables through Fathom: loading and bad files, probes against the
// published values, and the engine's use of them (the search, the root, the
// options of both protocols and the configuration file).  A build without
// Fathom offers none of it.
#include "tablebase/syzygy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/engine_process.h"
#include "frame/uci_options.h"
#include "search/state.h"
#include "search/syzygy_search.h"
#include "search/threads.h"
#include "support/line_check.h"
#include "support/rule_board.h"
#include "support/test_decision.h"
#include "support/test_position.h"
#include "support/test_worker.h"
#include "tablebase/tbindex.h"
#include "tb_fixture.h"

namespace {

// The text after the first `key` in `out` up to the next blank or line end ("" when absent).
std::string word_after(const std::string& out, const std::string& key) {
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return out.substr(from, out.find_first_of(" \r\n", from) - from);
}

// KQvK, KRvK, KBvK, KNvK, KPvK, KQvKR and KRvKR, each with its DTZ file.
const std::string SYZYGY_DIR = std::string(ZAZA_TESTDATA_DIR) + "/syzygy";
const char* const FATHOM = "/usr/games/fathom";

// Queen pinned on the first rank: only Qxh1 wins; Ka2 draws, the other queen moves lose.
const char* const ONE_WINNING_MOVE = "8/8/8/8/8/2k5/8/KQ5r w - - 0 1";

#define REQUIRE_FATHOM()                                                      \
    if (!SyzygyTables::compiled_in()) GTEST_SKIP() << "built without Fathom"; \
    static_assert(true)

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// The WDL the `fathom` command gives the side to move of `fen` ("" when it cannot tell).
std::string fathom_wdl(const std::string& fen) {
    const std::string command = std::string(FATHOM) + " --path=" + SYZYGY_DIR + " '" + fen + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    const std::string value = word_after(out, "[WDL \"");
    return value.substr(0, value.find('"'));
}

// The Syzygy tables of SYZYGY_DIR for an engine of the test's own, which plays.
void load_test_tables(Worker& w) {
    std::strcpy(w.settings().tablebase.syzygy_path, SYZYGY_DIR.c_str());
    load_syzygy_tables(w.settings(), nullptr);
    w.settings().force_mode = 0;
}

std::string bestmove_of(const std::string& out) { return word_after(out, "bestmove "); }

// The score of the last info line with a score, as "cp N" or "mate N" ("" when none).
std::string last_score(const std::string& out) {
    const std::size_t at = out.rfind(" score ");
    if (at == std::string::npos) return "";
    const std::string kind = word_after(out.substr(at), " score ");
    return kind + " " + word_after(out.substr(at), " score " + kind + " ");
}

}  // namespace

TEST(SyzygyTables, LoadsEveryDirectoryAndLeavesOutWhatIsNoTable) {
    REQUIRE_FATHOM();
    const std::string bad = fresh_temp_dir();
    std::filesystem::copy_file(SYZYGY_DIR + "/KQvK.rtbw", bad + "/KQvK.rtbw");
    write_file(bad + "/KRvK.rtbw", file_bytes(SYZYGY_DIR + "/KRvK.rtbw").substr(0, 100));  // cut short
    write_file(bad + "/KPvK.rtbw", std::string(80, 'x'));                                  // right size, no header
    std::filesystem::create_directory(bad + "/KBvK.rtbw");                                 // cannot be read
    write_file(bad + "/README.txt", "not a table\n");
    const SyzygyReport report = SyzygyTables::process().load(bad + ":/no/such/dir:" + SYZYGY_DIR);
    EXPECT_TRUE(contains(report.problems, "KRvK.rtbw: wrong size for a table")) << report.problems.size();
    EXPECT_TRUE(contains(report.problems, "KPvK.rtbw: no table header"));
    EXPECT_TRUE(contains(report.problems, "KBvK.rtbw: unreadable"));
    EXPECT_TRUE(contains(report.problems, "no directory /no/such/dir"));
    EXPECT_FALSE(contains(report.problems, "README"));
    // The good files of the later directory stand in for the bad ones.
    EXPECT_EQ(report.summary(), "Syzygy: 7 tables (5 of 3 men, 2 of 4 men), 7 with DTZ");
    EXPECT_EQ(SyzygyTables::process().largest(), 4);
    SyzygyWdl wdl = SyzygyWdl::draw;
    for (const char* fen : {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", "4k3/8/3K4/4P3/8/8/8/8 w - - 0 1"}) {
        const std::unique_ptr<Position> p = position_from_fen(fen);
        ASSERT_TRUE(SyzygyTables::process().probe_wdl(*p, &wdl)) << fen;
        EXPECT_EQ(wdl, p->side == 1 ? SyzygyWdl::win : SyzygyWdl::loss) << fen;
    }
    // A castling right keeps the position out of the tables.
    EXPECT_FALSE(SyzygyTables::process().probe_wdl(*position_from_fen("8/8/8/4k3/8/8/8/R3K3 b Q - 0 1"), &wdl));

    EXPECT_EQ(SyzygyTables::process().load(fresh_temp_dir()).summary(), "Syzygy: no tables found");
    EXPECT_EQ(SyzygyTables::process().largest(), 0);
    EXPECT_TRUE(SyzygyTables::process().load("").problems.empty());
    EXPECT_FALSE(SyzygyTables::process().probe_wdl(*position_from_fen("8/8/8/4k3/8/8/8/R3K3 b - - 0 1"), &wdl));
}

// Every position of the published list whose table is here (the fifty-move
// rule aside, as the list counts it).
TEST(SyzygyTables, WdlAgreesWithThePublishedValues) {
    REQUIRE_FATHOM();
    SyzygyTables::process().load(SYZYGY_DIR);
    std::ifstream list(std::string(ZAZA_TESTDATA_DIR) + "/tablebase-wdl.txt");
    std::string line;
    int compared = 0;
    while (std::getline(list, line)) {
        const std::size_t semi = line.find(';');
        const std::string fen = line.substr(0, semi);
        const int expected = std::stoi(line.substr(semi + 1));
        const std::unique_ptr<Position> p = position_from_fen(fen);
        SyzygyWdl wdl = SyzygyWdl::draw;
        if (!SyzygyTables::process().has_table(*p)) continue;
        ASSERT_TRUE(SyzygyTables::process().probe_wdl(*p, &wdl)) << fen;
        const int value = wdl >= SyzygyWdl::cursed_win ? 1 : wdl <= SyzygyWdl::blessed_loss ? -1 : 0;
        EXPECT_EQ(value, expected) << fen;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// The root keeps the moves that hold the table value, unless a GUI analyses
// or asks for several lines.
TEST(SyzygyRoot, KeepsTheMovesThatHoldTheValueOnlyWhenPlaying) {
    REQUIRE_FATHOM();
    TestWorker own;
    Worker& w = *own;
    load_test_tables(w);
    auto kept_moves = [&w](const char* fen) {
        set_up(w, fen);
        generate_root_moves(w);
        w.moves_added = w.ply_list_start[1];
        keep_table_root_moves(w);
        return move_texts(w, 0, w.ply_list_start[1]);
    };
    auto legal_count = [](const char* fen) {
        RuleBoard board;
        EXPECT_TRUE(board.set_fen(fen));
        return board.legal_moves().size();
    };
    EXPECT_EQ(kept_moves(ONE_WINNING_MOVE), std::vector<std::string>{"b1h1"});
    // The best DTZ first, then the others in the list's order.
    EXPECT_EQ(kept_moves("8/8/8/8/3k4/8/8/R3K3 w - - 72 80"), (std::vector<std::string>{"e1e2", "a1a5", "e1f2"}));
    // Lost: every legal move stays for the search to resist with.
    const char* const lost = "8/8/8/4k3/8/8/8/R3K3 b - - 0 1";
    EXPECT_EQ(kept_moves(lost).size(), legal_count(lost));
    // No restriction: the whole pseudo-legal list stays.
    set_up(w, ONE_WINNING_MOVE);
    generate_root_moves(w);
    const std::size_t all = static_cast<std::size_t>(w.ply_list_start[1]);
    ASSERT_GT(all, legal_count(ONE_WINNING_MOVE));
    w.settings().analyze_mode = 1;
    EXPECT_EQ(kept_moves(ONE_WINNING_MOVE).size(), all);
    w.settings().analyze_mode = 0;
    w.settings().multi_pv_settings.lines = 3;
    EXPECT_EQ(kept_moves(ONE_WINNING_MOVE).size(), all);
    w.settings().multi_pv_settings.lines = 1;
    w.settings().tablebase.syzygy_probe_limit = 3;  // four men are not probed
    EXPECT_EQ(kept_moves(ONE_WINNING_MOVE).size(), all);
}

// A fixed-depth search of one ply keeps every table value, checked by the
// `fathom` prober on the position after the engine's move; the lines are legal.
TEST(SyzygySearch, ShallowSearchesKeepTheTableValue) {
    REQUIRE_FATHOM();
    if (!std::filesystem::exists(FATHOM)) GTEST_SKIP() << "no fathom command";
    struct Case {
        const char* fen;
        const char* after;  // the WDL of the opponent after the move
    };
    const Case cases[] = {
        {ONE_WINNING_MOVE, "Loss"},                     // KQvKR: only Qxh1 wins
        {"8/8/2k5/8/8/8/1K6/3Q3r w - - 0 1", "Loss"},   // KQvKR: 11 moves win, 5 draw
        {"1k6/8/1K6/8/8/8/8/6Qr w - - 0 1", "Loss"},    // KQvKR: Qg8 mates
        {"8/8/8/8/3k4/8/8/R3K3 w - - 72 80", "Loss"},   // KRvK: 72 half-moves on the clock, 3 of 15 win
        {"4k3/8/3K4/4P3/8/8/8/8 w - - 0 1", "Loss"},    // KPvK: only Ke6 wins
        {"8/8/8/1k6/8/2K5/2P5/8 w - - 0 1", "Loss"},    // KPvK: Kb3, Kd3 and Kd4 win
        {"8/8/4k3/8/4K3/4P3/8/8 w - - 0 1", "Draw"},    // KPvK drawn
        {"8/8/8/3k4/2r5/8/3K4/5R2 w - - 0 1", "Draw"},  // KRvKR: Rf4 loses
        {"8/8/8/8/8/2k5/8/KQ5r b - - 0 1", "Draw"},     // KQvKR: only Rxb1 draws
        {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", "Win"},      // lost: every move loses
    };
    for (const Case& c : cases) {
        ASSERT_EQ(fathom_wdl(c.fen) == "Draw", std::string(c.after) == "Draw") << c.fen;
        const std::string out = uci_output(c.fen, "go depth 1", {"setoption name SyzygyPath value " + SYZYGY_DIR});
        RuleBoard board;
        ASSERT_TRUE(board.set_fen(c.fen));
        EXPECT_EQ(uci_output_faults(board, out), "") << c.fen << "\n" << out;
        const std::string move = bestmove_of(out);
        ASSERT_TRUE(board.play(move)) << c.fen << " " << move;
        if (board.end() == RuleBoard::End::checkmate) continue;
        EXPECT_EQ(fathom_wdl(board.fen()), c.after) << c.fen << " " << move << "\n" << out;
    }
}

// Table values are centipawns in a band below the mates, counted as tbhits;
// where Syzygy has the table it answers before the engine's own tables, which
// answer with mate distances.
TEST(SyzygySearch, TableHitsShowCentipawnsAndSyzygyComesBeforeTheOwnTables) {
    REQUIRE_FATHOM();
    const std::string own = "setoption name TablebasePath value " + table_dir_with({tb_find_name("kqk")});
    const std::string syzygy = "setoption name SyzygyPath value " + SYZYGY_DIR;
    const std::string men = "setoption name TablebaseMen value 3";
    const std::string with_syzygy = uci_output(ONE_WINNING_MOVE, "go depth 5", {syzygy});
    const std::string hits = word_after(with_syzygy, " tbhits ");
    ASSERT_FALSE(hits.empty()) << with_syzygy;
    EXPECT_GT(std::stoll(hits), 0);
    EXPECT_EQ(last_score(with_syzygy).substr(0, 5), "cp 24") << with_syzygy;
    EXPECT_EQ(last_score(uci_output(ONE_WINNING_MOVE, "go depth 5", {own, men})).substr(0, 5), "mate ");
    EXPECT_EQ(last_score(uci_output(ONE_WINNING_MOVE, "go depth 5", {own, men, syzygy})).substr(0, 5), "cp 24");
    // A real mate is still found and shown.
    EXPECT_EQ(last_score(uci_output("1k6/8/1K6/8/8/8/8/6Qr w - - 0 1", "go depth 5", {syzygy})), "mate 1");
}

// The settings of both protocols and of velkch.ini, and what a build without
// Fathom offers instead: nothing.
TEST(SyzygySettings, BothProtocolsAndTheConfigurationFile) {
    {
        EngineProcess e;
        e.send("uci");
        ASSERT_TRUE(e.expect("uciok\n")) << e.output();
        const bool offered =
            e.output().find("option name SyzygyPath type string default <empty>\n") != std::string::npos;
        EXPECT_EQ(offered, SyzygyTables::compiled_in()) << e.output();
        if (offered) {
            for (const char* line : {"option name SyzygyProbeDepth type spin default 1 min 1 max 100\n",
                                     "option name Syzygy50MoveRule type check default true\n",
                                     "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"})
                EXPECT_NE(e.output().find(line), std::string::npos) << line;
        }
        e.send("setoption name SyzygyPath value /no/such/dir");
        e.send("setoption name SyzygyProbeDepth value 0");
        e.send("isready");
        ASSERT_TRUE(e.expect("readyok\n")) << e.output();
        if (offered) {
            EXPECT_NE(e.output().find("info string Syzygy: no directory /no/such/dir\n"), std::string::npos);
            EXPECT_NE(e.output().find("info string Syzygy: no tables found\n"), std::string::npos);
            EXPECT_NE(e.output().find("info string SyzygyProbeDepth takes 1 to 100, not 0\n"), std::string::npos);
        } else {
            EXPECT_NE(e.output().find("info string unknown option SyzygyPath\n"), std::string::npos);
        }
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
    {
        EngineProcess e;
        e.send("xboard");
        e.send("protover 2");
        ASSERT_TRUE(e.expect("done=1\n")) << e.output();
        EXPECT_EQ(e.output().find(" egt=\"syzygy\" ") != std::string::npos, SyzygyTables::compiled_in());
        e.send("egtpath syzygy " + SYZYGY_DIR);
        e.send("ping 1");
        ASSERT_TRUE(e.expect("pong 1\n")) << e.output();
        if (SyzygyTables::compiled_in()) {
            EXPECT_NE(e.output().find("telluser Syzygy: 7 tables (5 of 3 men, 2 of 4 men), 7 with DTZ\n"),
                      std::string::npos)
                << e.output();
        }
        EXPECT_EQ(e.output().find("Error"), std::string::npos) << e.output();
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
    if (!SyzygyTables::compiled_in()) return;
    // The configuration file's path, blanks before its " ;" end left out, is the option's default and is searched with.
    EngineProcess e("@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n@SYZYGY_PATH " + SYZYGY_DIR + "  ;\n");
    e.send("uci");
    ASSERT_TRUE(e.expect("uciok\n")) << e.output();
    EXPECT_NE(e.output().find("option name SyzygyPath type string default " + SYZYGY_DIR + "\n"), std::string::npos)
        << e.output();
    e.send(std::string("position fen ") + ONE_WINNING_MOVE);
    e.send("go depth 4");
    ASSERT_TRUE(e.expect("bestmove b1h1", 30000)) << e.output();
    EXPECT_NE(e.output().find(" tbhits "), std::string::npos) << e.output();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// Helpers probe the tables too (a ThreadSanitizer build runs this).
TEST(TablebaseThreads, HelpersProbeSyzygyTables) {
    REQUIRE_FATHOM();
    TestWorker own;
    Worker& w = *own;
    load_test_tables(w);
    w.settings().thread_settings.threads = 2;
    int64_t helper_hits = 0;
    for (const char* fen : {ONE_WINNING_MOVE, "8/8/8/3k4/2r5/8/3K4/5R2 w - - 0 1", "8/8/8/3k4/8/8/4P3/4K3 w - - 0 1"}) {
        w.tb_hits = 0;
        decide(w, fen, 9);
        RuleBoard board;
        ASSERT_TRUE(board.set_fen(fen));
        std::vector<std::string> line;
        for (int k = 0; k < MAX_PLY && w.pv[0][k].from != 0; ++k) line.push_back(coord_text(w.pv[0][k]));
        EXPECT_EQ(line_fault(board, line), "") << fen;
        EXPECT_GT(w.tb_hits, 0) << fen;
        helper_hits += helper_tb_hits(w);
    }
    EXPECT_GT(helper_hits, 0);
}
