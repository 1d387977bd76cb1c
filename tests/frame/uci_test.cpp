// The UCI mode through the real binary: one transcript per behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "frame/engine_process.h"
#include "frame/uci_options.h"
#include "support/line_check.h"

namespace {

// An engine in UCI mode, past its handshake.
struct UciEngine {
    EngineProcess e;
    UciEngine() {
        e.send("uci");
        EXPECT_TRUE(e.expect("uciok\n")) << e.output();
    }
    // isready / readyok: every command before it has been acted on.
    void sync() {
        e.send("isready");
        ASSERT_TRUE(e.expect("readyok\n")) << e.output();
    }
    // The rest of the line after `prefix` ("" when it does not come).
    std::string line_after(const std::string& prefix, int timeout_ms = 20000) {
        if (!e.expect(prefix, timeout_ms)) return "";
        const std::size_t start = e.output().size() - e.unread().size();
        if (!e.expect("\n", 2000)) return "";
        const std::size_t end = e.output().size() - e.unread().size() - 1;
        return e.output().substr(start, end - start);
    }
    // The move of the next bestmove line (without a ponder part).
    std::string bestmove(int timeout_ms = 20000) {
        const std::string line = line_after("bestmove ", timeout_ms);
        return line.substr(0, line.find(' '));
    }
    // Whether the position command is accepted (no info string about it).
    bool accepts(const std::string& position) {
        const std::size_t before = e.output().size();
        e.send(position);
        sync();
        return e.output().find("info string", before) == std::string::npos;
    }
    void quit() {
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0) << e.output();
    }
};

// The faults of the lines the search of `position` printed after `from`.
std::string search_faults(const EngineProcess& e, const std::string& position, std::size_t from) {
    RuleBoard board;
    if (!uci_position(position, &board)) return "no position: " + position;
    return uci_output_faults(board, e.output().substr(from));
}

std::string lines_starting(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) found += line + "\n";
    return found;
}

TEST(Uci, HandshakeNamesTheEngineAndItsOptions) {
    EngineProcess e;
    e.send("uci");
    ASSERT_TRUE(e.expect("id name ZazaDiziv V03.05w\nid author ")) << e.output();
    ASSERT_TRUE(e.expect("uciok\n")) << e.output();
    const std::string options = lines_starting(e.output(), "option name ");
    for (const char* line :
         {"option name Hash type spin default 2 min 1 max 4096",  // the test's small tables
          "option name Threads type spin default 1 min 1 max 256", "option name Clear Hash type button",
          "option name Ponder type check default true", "option name OwnBook type check default true",
          "option name BookPath type string default <empty>", "option name TablebasePath type string default <empty>",
          "option name TablebaseMen type combo default 0 var 0 var 3 var 4 var 5",
          "option name MultiPV type spin default 1 min 1 max 256",
          "option name UCI_LimitStrength type check default false",
          "option name UCI_Elo type spin default 1950 min 1350 max 1950"})
        EXPECT_NE(options.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << options;
    e.send("setoption name Hash value 8");
    e.send("setoption name Clear Hash");
    e.send("setoption name Ponder value false");
    e.send("setoption name Style value aggressive");
    e.send("setoption name TablebaseMen value 6");
    e.send("setoption name Threads value 2");
    e.send("setoption name Threads value 0");
    e.send("setoption name Threads value 257");
    e.send("isready");
    ASSERT_TRUE(e.expect("readyok\n")) << e.output();
    EXPECT_NE(e.output().find("info string unknown option Style\n"), std::string::npos) << e.output();
    EXPECT_NE(e.output().find("info string TablebaseMen takes 0, 3, 4 or 5, not 6\n"), std::string::npos);
    EXPECT_EQ(e.output().find("info string Threads takes 1 to 256, not 2\n"), std::string::npos) << e.output();
    for (const char* refused : {"0", "257"})
        EXPECT_NE(e.output().find(std::string("info string Threads takes 1 to 256, not ") + refused + "\n"),
                  std::string::npos)
            << e.output();
    e.send("uci");  // the options now show the values set
    ASSERT_TRUE(e.expect("option name Hash type spin default 4 ")) << e.output();
    ASSERT_TRUE(e.expect("option name Threads type spin default 2 ")) << e.output();
    ASSERT_TRUE(e.expect("option name Ponder type check default false\n")) << e.output();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Uci, HashKeepsTheDefaultProportionInPowersOfTwo) {
    struct Case {
        int megabytes;
        uint32_t main, pawn;
    } cases[] = {
        {36, 1048576, 65536},  // the configuration's defaults: 16 + 16 + 4 MB
        {1, 16384, 1024},     {64, 1048576, 65536}, {72, 2097152, 131072}, {4096, 67108864, 4194304},
    };
    for (const Case& c : cases) {
        uint32_t main = 0, second = 0, pawn = 0;
        hash_entries_for(c.megabytes, &main, &second, &pawn);
        EXPECT_EQ(main, c.main) << c.megabytes;
        EXPECT_EQ(second, c.main) << c.megabytes;
        EXPECT_EQ(pawn, c.pawn) << c.megabytes;
        EXPECT_LE((uint64_t{main} * 2 * 16 + uint64_t{pawn} * 64) >> 20, static_cast<uint64_t>(c.megabytes));
    }
}

TEST(Uci, OnlyTheFirstLineChoosesTheMode) {
    EngineProcess e;
    e.send("xboard");
    e.send("uci");
    e.send("ping 7");
    ASSERT_TRUE(e.expect("pong 7\n")) << e.output();
    EXPECT_EQ(e.output().find("uciok"), std::string::npos);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Uci, PositionPlaysCastlingEnPassantAndPromotion) {
    UciEngine u;
    const std::string fen = "position fen r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1 moves";
    // The probes after each sequence are legal only when the moves before
    // them changed the board fully: the pawn taken en passant is gone, the
    // rook stands on f8 after castling, and the new queen pins it.
    struct Case {
        std::string moves;
        bool accepted;
    } cases[] = {
        {" e5d6", true},
        {" e5d6 d5d4", false},  // taken en passant
        {" e5d6 e8g8", true},
        {" e5d6 e8c8", false},  // c8 is attacked by the b7 pawn
        {" e5d6 e8g8 b7a8q", true},
        {" e5d6 e8g8 b7a8q f8f1", false},  // pinned by the queen
        {" e5d6 e8g8 b7a8n f8f1", true},   // a knight pins nothing
        {" e5d6 e8g8 b7a8Q f8f1", false},  // upper-case promotion letters, as other engines accept them
        {" e5d6 e8g8 b7a8N f8f1", true},
        {" e5d6 e8g8 b7a8", false},   // a promotion needs its piece
        {" e5d6 e8g8 b7c8q", false},  // no capture on c8
        {" e1c1 e8g8 c1b1", true},
        {" e1c1 e8g8 e1g1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(u.accepts(fen + c.moves), c.accepted) << c.moves << "\n" << u.e.output();
    EXPECT_TRUE(u.accepts("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 d2d3 e8g8"));
    // A game longer than the record: 400 half-moves of knights out and back.
    std::string long_game = "position startpos moves";
    for (int k = 0; k < 100; ++k) long_game += " g1f3 g8f6 f3g1 f6g8";
    EXPECT_TRUE(u.accepts(long_game + " e2e4"));
    u.e.send("go depth 2");
    const std::string reply = u.bestmove();
    EXPECT_TRUE(u.accepts(long_game + " e2e4 " + reply)) << reply;
    u.quit();
}

TEST(Uci, BadFenAndIllegalMoveKeepThePreviousPosition) {
    UciEngine u;
    // Black's only legal move is g3g2.
    ASSERT_TRUE(u.accepts("position fen 7k/5Q2/8/8/8/6p1/8/K7 b - - 0 1"));
    for (const char* bad : {"position fen rubbish", "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
                            "position fen 7k/5Q2/8/8/8/6p1/8/K7 w - - 0 1 moves a1a3", "position startpos moves e2e5",
                            "position startpos moves e2e4 e2e4", "position sideways"}) {
        const std::size_t before = u.e.output().size();
        u.e.send(bad);
        u.sync();
        EXPECT_NE(u.e.output().find("; the position is unchanged\n", before), std::string::npos) << bad;
    }
    u.e.send("go depth 3");
    EXPECT_EQ(u.bestmove(), "g3g2") << u.e.output();
    u.quit();
}

TEST(Uci, DepthSearchReportsInfoLinesAndALegalMove) {
    UciEngine u;
    u.e.send("position startpos moves e2e4 e7e5 g1f3");
    u.e.send("go depth 5");
    const std::string best = u.bestmove();
    ASSERT_FALSE(best.empty()) << u.e.output();
    EXPECT_EQ(search_faults(u.e, "position startpos moves e2e4 e7e5 g1f3", 0), "");
    const std::string infos = lines_starting(u.e.output(), "info depth");
    EXPECT_NE(infos.find("info depth 5 "), std::string::npos) << infos;
    EXPECT_EQ(infos.find("info depth 6 "), std::string::npos) << infos;
    const std::regex pv_line(
        "info depth \\d+ seldepth \\d+ score (cp -?\\d+|mate -?\\d+) nodes \\d+ nps \\d+ time \\d+ hashfull \\d+ "
        "pv( [a-h][1-8][a-h][1-8][nbrq]?)+");
    const std::regex summary("info depth \\d+ seldepth \\d+ nodes \\d+ nps \\d+ time \\d+ hashfull \\d+");
    std::istringstream in(infos);
    std::string line;
    while (std::getline(in, line))
        EXPECT_TRUE(std::regex_match(line, pv_line) || std::regex_match(line, summary)) << line;
    EXPECT_TRUE(u.accepts("position startpos moves e2e4 e7e5 g1f3 " + best));
    u.quit();
}

TEST(Uci, MovetimeThinksThatLong) {
    UciEngine u;
    u.e.send("position startpos");
    const auto start = std::chrono::steady_clock::now();
    u.e.send("go movetime 500");
    const std::string best = u.bestmove(10000);
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(best.empty()) << u.e.output();
    EXPECT_LT(wall, 5000);  // a hang, not a measurement: the match measures the time
    // The closing info line carries the engine's own reading of its thinking time.
    std::smatch m;
    const std::string out = u.e.output();
    ASSERT_TRUE(std::regex_search(out, m, std::regex("info depth \\d+ seldepth \\d+ nodes \\d+ nps \\d+ time (\\d+)")))
        << out;
    const int reported = std::atoi(m[1].str().c_str());
    EXPECT_GE(reported, 490) << out;
    EXPECT_LE(reported, 600) << out;
    u.quit();
}

TEST(Uci, IsreadyAnswersDuringInfiniteSearchAndStopEndsIt) {
    UciEngine u;
    u.e.send("position startpos moves d2d4");
    u.e.send("go infinite");
    u.e.drain(300);
    u.e.send("isready");
    ASSERT_TRUE(u.e.expect("readyok\n", 5000)) << u.e.output();
    u.e.drain(300);
    EXPECT_EQ(u.e.output().find("bestmove"), std::string::npos) << u.e.output();
    u.e.send("stop");
    const std::string best = u.bestmove(5000);
    EXPECT_TRUE(u.accepts("position startpos moves d2d4 " + best)) << best;
    u.sync();
    EXPECT_EQ(u.e.output().find("bestmove", u.e.output().find("bestmove") + 1), std::string::npos) << u.e.output();
    u.quit();
}

TEST(Uci, PonderhitTurnsThePonderSearchIntoTheMove) {
    UciEngine u;
    const std::string moves = "position startpos moves e2e4 e7e5 g1f3";
    u.e.send(moves);
    u.e.send("go ponder wtime 5000 btime 5000");
    u.e.drain(400);
    EXPECT_EQ(u.e.output().find("bestmove"), std::string::npos) << u.e.output();
    u.e.send("isready");
    ASSERT_TRUE(u.e.expect("readyok\n", 5000)) << u.e.output();
    u.e.send("ponderhit");
    const std::string best = u.bestmove(10000);
    EXPECT_TRUE(u.accepts(moves + " " + best)) << best << "\n" << u.e.output();
    EXPECT_EQ(search_faults(u.e, moves, 0), "");

    // go ponder then stop (a ponder miss): one bestmove, legal in the position sent.
    u.e.send(moves + " " + best + " a2a3");
    u.e.send("go ponder wtime 5000 btime 5000");
    u.e.drain(300);
    u.e.send("stop");
    const std::string after_stop = u.bestmove(5000);
    EXPECT_TRUE(u.accepts(moves + " " + best + " a2a3 " + after_stop)) << after_stop;
    u.quit();
}

// Every search names the reply it expects, so that a GUI can ponder on it:
// the played line's second move, or the table's move after the played one.
TEST(Uci, BestmoveNamesTheExpectedReply) {
    const char* const sicilian = "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6";
    const char* const italian = "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    const struct {
        const char* option;  // set before the search, "" for none
        const char* position;
        const char* go;
    } cases[] = {
        {"", sicilian, "go depth 6"},
        {"", sicilian, "go wtime 3000 btime 3000 winc 30 binc 30"},
        {"", italian, "go movetime 300"},
        {"", italian, "go nodes 20000"},
        {"MultiPV value 3", sicilian, "go depth 5"},
        {"Threads value 2", italian, "go depth 6"},
    };
    UciEngine u;
    for (const auto& c : cases) {
        if (*c.option) u.e.send(std::string("setoption name ") + c.option);
        u.e.send(c.position);
        const std::size_t from = u.e.output().size();
        u.e.send(c.go);
        const std::string line = u.line_after("bestmove ");
        EXPECT_NE(line.find(" ponder "), std::string::npos) << c.option << " " << c.go << "\n"
                                                            << u.e.output().substr(from);
        EXPECT_EQ(search_faults(u.e, c.position, from), "") << c.option << " " << c.go;  // the ponder move is legal
        u.e.send("setoption name MultiPV value 1");
        u.e.send("setoption name Threads value 1");
    }
    u.quit();
}

// After ponderhit the figures go on from go: the time never runs back, the
// nodes of the pondering stay counted, and so nps is the real rate.
TEST(Uci, PonderhitCountsTimeAndNodesFromGo) {
    UciEngine u;
    u.e.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    const std::size_t from = u.e.output().size();
    u.e.send("go ponder wtime 20000 btime 20000");
    u.e.drain(800);
    u.e.send("ponderhit");
    ASSERT_FALSE(u.bestmove().empty()) << u.e.output();
    const std::string out = u.e.output().substr(from);
    const std::regex figures(" nodes (\\d+) nps (\\d+) time (\\d+) ");
    long nodes = 0, nps = 0, ms = 0;
    int lines = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), figures); it != std::sregex_iterator(); ++it) {
        const long n = std::atol((*it)[1].str().c_str()), t = std::atol((*it)[3].str().c_str());
        EXPECT_GE(n, nodes) << out;
        EXPECT_GE(t, ms) << out;
        nodes = n, ms = t, nps = std::atol((*it)[2].str().c_str());
        ++lines;
    }
    ASSERT_GT(lines, 1) << out;
    EXPECT_GE(ms, 800) << out;  // the pondering is part of the search
    EXPECT_EQ(nps, nodes * 1000 / ms) << out;
    u.quit();
}

TEST(Uci, MateAndStalemateRoots) {
    UciEngine u;
    u.e.send("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    u.e.send("go depth 3");
    EXPECT_TRUE(u.e.expect("info depth 0 score mate 0\nbestmove 0000\n")) << u.e.output();
    u.e.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    u.e.send("go wtime 1000 btime 1000");
    EXPECT_TRUE(u.e.expect("info depth 0 score cp 0\nbestmove 0000\n")) << u.e.output();
    const std::size_t mate_search = u.e.output().size();
    u.e.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    u.e.send("go depth 6");
    EXPECT_TRUE(u.e.expect(" score mate 1 ")) << u.e.output();
    EXPECT_EQ(u.bestmove(), "a1a8");
    EXPECT_EQ(search_faults(u.e, "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", mate_search), "");
    // With no legal move, go infinite still waits for stop.
    u.e.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    u.e.send("go infinite");
    u.e.drain(200);
    EXPECT_EQ(u.e.unread().find("bestmove"), std::string::npos);
    u.e.send("stop");
    EXPECT_EQ(u.bestmove(), "0000");
    u.quit();
}

TEST(Uci, LinesAreLegalEndWithTheGameAndScoreOnlyRealMates) {
    const char* const shuffle = "position fen 7R/8/5k2/8/4K3/8/8/3r4 b - - 14 76 moves d1e1 e4d4 e1d1 d4e4";
    const char* const small_tables = "@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n";
    const char* const default_tables = "@HASH 1048576 ;\n@HASHSECOND 1048576 ;\n@HASHBAUER 65536 ;\n";
    const struct {
        std::string position;
        const char* go;
        const char* config;
    } cases[] = {
        {shuffle, "go depth 5", small_tables},                                        // a repetition left a stale line
        {std::string(shuffle) + " d1e1 e4d4 e1d1 d4e4", "go depth 6", small_tables},  // the root's third time
        {"position fen 7k/8/8/8/8/8/8/KQ6 w - - 99 80", "go depth 6", small_tables},  // the fiftieth move comes first
        // A mate bound from the tables is no mate in 256.
        {"position fen 8/8/4k3/8/4p3/8/5K2/3q4 w - - 0 1", "go depth 8", default_tables},
    };
    for (const auto& c : cases) {
        EngineProcess e(c.config);
        e.send("uci");
        e.send(c.position);
        e.send(c.go);
        ASSERT_TRUE(e.expect("bestmove ", 60000)) << c.position << "\n" << e.output();
        ASSERT_TRUE(e.expect("\n"));
        EXPECT_EQ(search_faults(e, c.position, 0), "") << c.position;
        quit(e);
    }
}

TEST(Uci, NoGameOfItsOwn) {
    UciEngine u;
    // Fifty moves without a capture: the xboard mode would claim the draw.
    u.e.send("position fen 7k/8/8/8/8/8/8/KQ6 w - - 101 80");
    u.e.send("go depth 4");
    ASSERT_FALSE(u.bestmove().empty());
    u.e.send("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    u.e.send("go wtime 2000 btime 2000");
    ASSERT_FALSE(u.bestmove().empty());
    u.quit();
    const std::string out = u.e.output();
    for (const char* xboard : {"\nmove ", "echo", "RESULT", "resign", "Bookmove", "maxtzeit"})
        EXPECT_EQ(out.find(xboard), std::string::npos) << xboard << "\n" << out;
    for (const auto& entry : std::filesystem::directory_iterator(u.e.dir()))
        EXPECT_NE(entry.path().extension(), ".pgn") << entry.path();
    EXPECT_EQ(u.e.file("velkdeb.txt").find("go depth 4"), std::string::npos);  // no debug log unless asked for
}

// The debug log of a UCI run: off until "debug on" (a tournament's every line
// would go to it), unless velkch.ini turns it on; the xboard mode keeps it on.
TEST(Uci, DebugLogOnlyWhenAskedFor) {
    const std::string tables = "@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n";
    const struct {
        const char* name;
        std::string config;
        bool uci;
        bool logged_before_debug_on;
    } cases[] = {
        {"uci", tables, true, false},
        {"uci with DEBUG 1", tables + "@DEBUG 1 ;\n", true, true},
        {"uci with DEBUG 0", tables + "@DEBUG 0 ;\n", true, false},
        {"xboard", tables, false, true},
    };
    for (const auto& c : cases) {
        EngineProcess e(c.config);
        if (c.uci) {
            e.send("uci");
            e.send("position startpos moves e2e4");
            e.send("go depth 2");
            EXPECT_TRUE(e.expect("bestmove ")) << c.name;
            e.send("isready");
            EXPECT_TRUE(e.expect("readyok\n")) << c.name;
        } else {
            e.send("sd 2");
            e.send("e2e4");
            EXPECT_TRUE(e.expect("move ")) << c.name;
        }
        const bool logged = e.file("velkdeb.txt").find(c.uci ? "go depth 2" : "E2E4") != std::string::npos;
        EXPECT_EQ(logged, c.logged_before_debug_on) << c.name << "\n" << e.file("velkdeb.txt");
        if (c.uci) {
            e.send("debug on");
            e.send("go depth 1");
            EXPECT_TRUE(e.expect("bestmove ")) << c.name;
            e.send("debug off");
            e.send("go depth 3");
            EXPECT_TRUE(e.expect("bestmove ")) << c.name;
            e.send("isready");
            EXPECT_TRUE(e.expect("readyok\n")) << c.name;
            const std::string log = e.file("velkdeb.txt");
            EXPECT_NE(log.find("go depth 1"), std::string::npos) << c.name << "\n" << log;
            EXPECT_EQ(log.find("go depth 3"), std::string::npos) << c.name << "\n" << log;
        }
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0) << c.name;
    }
}

// The fields of the closing info line of the last search (the one without a
// score): its depth and its node count.
struct Summary {
    long depth = -1, nodes = -1;
};
Summary last_summary(const std::string& output) {
    Summary s;
    const std::regex closing("info depth (\\d+) seldepth \\d+ nodes (\\d+) nps ");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), closing); it != std::sregex_iterator(); ++it) {
        s.depth = std::atol((*it)[1].str().c_str());
        s.nodes = std::atol((*it)[2].str().c_str());
    }
    return s;
}

TEST(Uci, NodeLimitHoldsToTheNode) {
    const char* const positions[] = {
        "position startpos moves e2e4 c7c5 g1f3",
        "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "position fen 8/8/4k3/8/4p3/8/5K2/3q4 w - - 0 1",  // one reply to check after another
    };
    for (const char* position : positions)
        for (const long limit : {1L, 100L, 5000L}) {
            UciEngine u;
            u.e.send(position);
            const std::size_t from = u.e.output().size();
            u.e.send("go nodes " + std::to_string(limit));
            ASSERT_FALSE(u.bestmove().empty()) << position << " " << limit << "\n" << u.e.output();
            u.sync();
            const Summary s = last_summary(u.e.output().substr(from));
            EXPECT_LE(std::labs(s.nodes - limit) * 100, limit) << position << " " << limit << "\n" << u.e.output();
            EXPECT_EQ(search_faults(u.e, position, from), "") << position << " " << limit;
            u.quit();
        }
}

// A position and the moves of a "go mate" in it.
struct MateCase {
    const char* position;
    int moves;
};

TEST(Uci, MateSearchEndsOnAMateWithinTheMoves) {
    const MateCase cases[] = {
        {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},                                  // the back rank
        {"position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2},  // Nf6+ gxf6 Bxf7#
        {"position fen k7/8/8/2K5/8/8/8/1R6 w - - 0 1", 3},                                     // Kb6 Kb8 Rc1 Ka8 Rc8#
        {"position fen 6k1/5ppp/8/8/8/8/q4PPP/1R4K1 b - - 0 1", 5},  // a longer goal takes the shorter mate
    };
    for (const auto& c : cases) {
        UciEngine u;
        u.e.send(c.position);
        u.e.send("go mate " + std::to_string(c.moves));
        // No stop is sent: the mate ends the search.
        const std::string best = u.bestmove(60000);
        ASSERT_FALSE(best.empty()) << c.position << "\n" << u.e.output();
        u.sync();
        const std::string scored = lines_starting(u.e.output(), "info depth");
        const std::regex score(" score (cp|mate) (-?\\d+) ");
        std::string last;
        for (auto it = std::sregex_iterator(scored.begin(), scored.end(), score); it != std::sregex_iterator(); ++it)
            last = (*it)[1].str() + " " + (*it)[2].str();
        ASSERT_EQ(last.rfind("mate ", 0), 0u) << c.position << "\n" << u.e.output();
        const int found = std::atoi(last.c_str() + 5);
        EXPECT_GE(found, 1) << c.position;
        EXPECT_LE(found, c.moves) << c.position;
        // The lines are legal, their mates real, and bestmove is the last line's first move.
        EXPECT_EQ(search_faults(u.e, c.position, 0), "") << c.position;
        u.quit();
    }
}

TEST(Uci, MateSearchWithoutSuchAMateGoesOnUntilStop) {
    const MateCase cases[] = {
        {"position startpos moves e2e4", 2},
        {"position fen k7/8/8/2K5/8/8/8/1R6 w - - 0 1", 2},  // the mate takes three moves
        {"position fen k7/8/1K6/8/8/8/8/2R5 b - - 0 1", 3},  // the side to move is the one mated
    };
    for (const auto& c : cases) {
        UciEngine u;
        u.e.send(c.position);
        u.e.send("go mate " + std::to_string(c.moves));
        u.e.drain(700);
        u.sync();  // answered during the search
        EXPECT_EQ(u.e.output().find("bestmove"), std::string::npos) << c.position << "\n" << u.e.output();
        u.e.send("stop");
        ASSERT_FALSE(u.bestmove(5000).empty()) << c.position << "\n" << u.e.output();
        u.sync();
        EXPECT_EQ(search_faults(u.e, c.position, 0), "") << c.position;
        // Other limits given with it end the search as without it.
        u.e.send("go mate " + std::to_string(c.moves) + " depth 3");
        ASSERT_FALSE(u.bestmove().empty()) << c.position << "\n" << u.e.output();
        u.quit();
    }
}

TEST(Uci, MoveOverheadIsKeptOffTheClock) {
    UciEngine u;
    EXPECT_NE(u.e.output().find("option name Move Overhead type spin default "), std::string::npos) << u.e.output();
    for (const char* absurd : {"5001", "-1", "ten", "12.5", "99999999999999999999"}) {
        u.e.send(std::string("setoption name Move Overhead value ") + absurd);
        u.sync();
        EXPECT_NE(u.e.output().find(std::string("info string Move Overhead takes 0 to 5000 ms, not ") + absurd + "\n"),
                  std::string::npos)
            << absurd << "\n"
            << u.e.output();
    }
    // With no more than the overhead on the clock the engine moves after its
    // first iteration; with a clock well above it, it thinks on.
    const char* const position = "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    const struct {
        const char *overhead, *go;
        bool first_iteration_only;
    } cases[] = {
        {nullptr, "go wtime 50 btime 50", true},  // the default overhead: a tiny clock
        {nullptr, "go wtime 30 btime 60000", true}, {"1000", "go wtime 1000 btime 1000", true},
        {"5000", "go wtime 5050 btime 5050", true}, {"0", "go wtime 5050 btime 5050", false},
    };
    for (const auto& c : cases) {
        if (c.overhead) u.e.send(std::string("setoption name Move Overhead value ") + c.overhead);
        u.e.send(position);
        const std::size_t from = u.e.output().size();
        const auto start = std::chrono::steady_clock::now();
        u.e.send(c.go);
        ASSERT_FALSE(u.bestmove(10000).empty()) << c.go << "\n" << u.e.output();
        const auto wall =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(wall, 5000) << c.go;  // a hang, not a measurement
        u.sync();
        const Summary s = last_summary(u.e.output().substr(from));
        if (c.first_iteration_only)
            EXPECT_EQ(s.depth, 1) << c.overhead << " " << c.go << "\n" << u.e.output().substr(from);
        else
            EXPECT_GT(s.depth, 1) << c.overhead << " " << c.go << "\n" << u.e.output().substr(from);
        EXPECT_EQ(search_faults(u.e, position, from), "") << c.go;
    }
    u.quit();
}

// A mate bound the tables give without its distance shows as no score between
// the largest centipawns and the mates: the second search of the same
// position meets the first one's bounds.
TEST(Uci, MateBoundsShowNoScoreInTheMateBand) {
    UciEngine u;
    const std::string position = "position fen 1k6/8/2K5/8/8/8/8/7R w - - 0 1";
    u.e.send(position);
    for (int round = 0; round < 3; ++round) {
        const std::size_t from = u.e.output().size();
        u.e.send("go depth 5");
        ASSERT_FALSE(u.bestmove().empty()) << u.e.output();
        EXPECT_EQ(search_faults(u.e, position, from), "") << round << "\n" << u.e.output().substr(from);
    }
    u.quit();
}

// The clock ends the first iteration too once a root move has a score: the
// 48 lines of Kiwipete at depth 1 take some 750,000 nodes, far more than a
// 50 ms clock allows (the first line takes some 12,000).
TEST(Uci, TheClockEndsTheFirstIteration) {
    UciEngine u;
    const std::string position = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    u.e.send("setoption name MultiPV value 256");
    u.e.send(position);
    const std::size_t from = u.e.output().size();
    u.e.send("go wtime 50 btime 50");
    ASSERT_FALSE(u.bestmove(60000).empty()) << u.e.output();
    u.sync();
    const std::string out = u.e.output().substr(from);
    const Summary summary = last_summary(out);
    EXPECT_EQ(summary.depth, 1) << out;
    EXPECT_LT(summary.nodes, 200000) << out;
    EXPECT_EQ(search_faults(u.e, position, from), "");
    u.quit();
}

// The depth of a line is one that ran: go depth and go infinite go on past
// 25 plies, and at stop no line speaks of a depth that never started.
TEST(Uci, DepthsGoOnPastTwentyFiveAndEveryDepthShownRan) {
    // Bare kings: every depth is quick.
    const std::string position = "position fen 8/8/8/8/8/2k5/8/K7 w - - 0 1";
    // The deepest depth of the info lines with a score, and of all info lines.
    const auto depths = [](const std::string& out, long* scored, long* any) {
        *scored = *any = 0;
        const std::regex depth("info depth (\\d+) seldepth \\d+ (score)?");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), depth); it != std::sregex_iterator(); ++it) {
            const long d = std::atol((*it)[1].str().c_str());
            *any = std::max(*any, d);
            if ((*it)[2].matched) *scored = std::max(*scored, d);
        }
    };
    UciEngine u;
    u.e.send(position);
    long scored = 0, any = 0;
    for (const int depth : {30, 100}) {
        const std::size_t from = u.e.output().size();
        u.e.send("go depth " + std::to_string(depth));
        ASSERT_FALSE(u.bestmove(120000).empty()) << u.e.output();
        depths(u.e.output().substr(from), &scored, &any);
        EXPECT_EQ(scored, depth) << u.e.output().substr(from);
        EXPECT_EQ(any, depth) << u.e.output().substr(from);
        EXPECT_EQ(search_faults(u.e, position, from), "");
    }

    // An analysis goes on to the deepest depth and then waits for stop,
    // after which no line speaks of a depth that never started.
    const std::size_t from = u.e.output().size();
    u.e.send("go infinite");
    ASSERT_TRUE(u.e.expect("info depth 100 ", 120000)) << u.e.output().substr(from);
    u.e.drain(300);
    u.sync();
    EXPECT_EQ(u.e.output().find("bestmove", from), std::string::npos) << u.e.output().substr(from);
    u.e.send("stop");
    ASSERT_FALSE(u.bestmove().empty()) << u.e.output();
    depths(u.e.output().substr(from), &scored, &any);
    EXPECT_EQ(scored, 100) << u.e.output().substr(from);
    EXPECT_EQ(any, 100) << u.e.output().substr(from);
    EXPECT_EQ(search_faults(u.e, position, from), "");
    u.quit();
}

// A move list longer than the game record holds: the record starts again from
// the position reached, without a word that is no UCI and without refusing a move.
TEST(Uci, AMoveListBeyondTheRecordStartsItAgain) {
    UciEngine u;
    std::string moves = "position startpos moves";
    for (int k = 0; k < 2980; ++k) moves += " g1f3 g8f6 f3g1 f6g8";
    moves += " e2e4 e7e5 g1f3";
    EXPECT_TRUE(u.accepts(moves)) << u.e.output().substr(u.e.output().size() > 2000 ? u.e.output().size() - 2000 : 0);
    const std::size_t from = u.e.output().size();
    u.e.send("go depth 3");
    const std::string best = u.bestmove();
    ASSERT_FALSE(best.empty()) << u.e.output().substr(from);
    EXPECT_EQ(search_faults(u.e, "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", from),
              "");
    EXPECT_EQ(u.e.output().find("telluser"), std::string::npos);
    u.quit();
}

}  // namespace
