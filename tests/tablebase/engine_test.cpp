// The engine with its tables on, through the real binary (UCI).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/engine_process.h"
#include "tablebase/tbindex.h"
#include "tb_fixture.h"

namespace {

// The output of one fixed-depth search from `fen` with the tables of `dir`
// (up to four men) on, up to and including its bestmove line.
std::string search_with_tables(const std::string& dir, const std::string& fen, int depth) {
    return uci_output(fen, "go depth " + std::to_string(depth),
                      {"setoption name TablebasePath value " + dir, "setoption name TablebaseMen value 4"});
}

// The last "score ..." of the output ("" when there is none).
std::string last_score(const std::string& out) {
    const std::size_t at = out.rfind(" score ");
    if (at == std::string::npos) return "";
    const std::size_t from = at + 7;
    const std::size_t second_space = out.find(' ', out.find(' ', from) + 1);
    return out.substr(from, second_space - from);
}

}  // namespace

// A double step past an enemy pawn gives it the capture en passant, which the
// table of the position after the step does not know: that node is searched,
// not read from the table.
TEST(TablebaseSearch, ADoubleStepPastAPawnIsJudgedWithItsCaptureEnPassant) {
    const std::string& dir = table_dir_with({tb_find_name("kpkp")});
    struct Case {
        const char* fen;
        const char* score_start;  // how the last score begins
        const char* not_played;
    };
    const Case cases[] = {
        // A draw (Kd3, Ke3, Kf3, Kd4, Kd5 and Ke5 hold it); a2a4 loses to b4xa3.
        {"8/8/8/6k1/1p2K3/8/P7/8 w - - 0 1", "cp ", "a2a4"},
        // White is lost, a2a4 included.
        {"7K/8/8/8/1p6/8/P1k5/8 w - - 0 1", "mate -", ""},
    };
    for (const Case& c : cases) {
        const std::string out = search_with_tables(dir, c.fen, 3);
        EXPECT_EQ(last_score(out).rfind(c.score_start, 0), 0u) << c.fen << "\n" << out;
        if (*c.not_played) {
            EXPECT_EQ(out.find(std::string("bestmove ") + c.not_played), std::string::npos) << c.fen << "\n" << out;
        }
    }
}

// A table that fails to read in the middle of a game (truncated, replaced, its
// disk gone) is given up with a word to the user; the engine plays on without
// it, in both protocols.
TEST(TablebaseSearch, ATableThatFailsToReadIsGivenUpAndThePlayGoesOn) {
    const char* const fen = "8/8/8/4k3/8/8/8/R3K3 w - - 0 1";
    for (const bool uci : {true, false}) {
        const std::string dir = fresh_temp_dir();
        for (const char* side : {"nbw", "nbb"})
            std::filesystem::copy_file(generated_table_dir() + "/krk." + side, dir + "/krk." + side);
        EngineProcess e;
        if (uci) {
            e.send("uci");
            e.send("setoption name TablebasePath value " + dir);
            e.send("setoption name TablebaseMen value 3");
            e.send("isready");
            ASSERT_TRUE(e.expect("readyok\n")) << e.output();
        } else {
            e.send("xboard");
            e.send("protover 2");
            e.send("option Tablebase path=" + dir);
            e.send("option Tablebase men=3");
            sync(e);
        }
        // Registered, then cut short.
        for (const char* side : {"nbw", "nbb"}) std::filesystem::resize_file(dir + "/krk." + side, 100);
        if (uci) {
            e.send(std::string("position fen ") + fen);
            e.send("go depth 6");
            ASSERT_TRUE(e.expect("bestmove ", 60000)) << e.output();
        } else {
            e.send("new");
            e.send("force");
            e.send(std::string("setboard ") + fen);
            e.send("sd 6");
            e.send("go");
            ASSERT_TRUE(e.expect("move ", 60000)) << e.output();
        }
        const std::string said = uci ? "info string table " : "telluser table ";
        EXPECT_NE(e.output().find(said + dir + "/krk.nb"), std::string::npos) << e.output();
        EXPECT_NE(e.output().find("cannot be read (file broken); the engine plays on without it\n"), std::string::npos)
            << e.output();
        quit(e);
    }
}
