// Game flows of real GUIs and testers through the real binary: positions set
// up with setboard, clocks reported in centiseconds, analysis, pondering.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/engine_process.h"
#include "support/line_check.h"
#include "support/test_position.h"

namespace {

const char* const GREETING = "Hier ist ZazaDiziv\n";

// The from-square of the first "move " line after the read mark ("" when none
// arrives in time); the mark moves past the line.
std::string next_move(EngineProcess& e, int timeout_ms = 10000) {
    if (!e.expect("move ", timeout_ms)) return "";
    // The move ends at the first line end after it, whatever arrived later.
    const std::size_t begin = e.output().size() - e.unread().size();
    if (!e.expect("\n")) return "";
    const std::string& out = e.output();
    return out.substr(begin, out.find('\n', begin) - begin);
}

// Thinking lines must never show the abort marker as a score.
// A game at 40 moves in 1 minute with pondering and thinking output, where
// White plays e2e4.
void play_e4_pondering(EngineProcess& e) {
    for (const char* line : {"level 40 1 0", "hard", "post", "e2e4"}) e.send(line);
}

bool shows_abort_score(const std::string& out) { return out.find("32878") != std::string::npos; }

// The faults of the thinking lines and the move printed in output[from, to)
// by a search of the UCI-style `position` (support/line_check.h).
std::string search_faults(const EngineProcess& e, const std::string& position, std::size_t from,
                          std::size_t to = std::string::npos) {
    RuleBoard board;
    if (!uci_position(position, &board)) return "no position: " + position;
    return xboard_output_faults(board, e.output().substr(from, to - from), false);
}

TEST(ClientFlow, MovesAfterSetboardOnlyUpdateTheGameUntilGo) {
    // 1. e4 e5 2. f4 exf4, then 3. Nf3: Black is to move; the squares White holds.
    const char* const fen = "rnbqkbnr/pppp1ppp/8/4p3/4PP2/8/PPPP2PP/RNBQKBNR b KQkq f3 0 2";
    const std::string white_squares = "a1b1c1d1e1f1h1a2b2c2d2g2h2e4f3";
    const std::vector<std::vector<std::string>> flows = {
        {"new", "force", std::string("setboard ") + fen, "e5f4", "g1f3"},              // cutechess
        {"new", std::string("setboard ") + fen, "e5f4", "g1f3"},                       // no force
        {"new", "force", std::string("setboard ") + fen, "computer", "e5f4", "g1f3"},  // xboard
    };
    for (const auto& flow : flows) {
        EngineProcess e;
        e.send("sd 3");
        for (const auto& line : flow) e.send(line);
        sync(e);
        e.drain(300);
        const std::string before_go = e.output().substr(e.output().rfind(GREETING));
        EXPECT_EQ(before_go.find("move "), std::string::npos) << flow[1] << "\n" << e.output();
        EXPECT_EQ(before_go.find("Fehlerzug"), std::string::npos) << flow[1] << "\n" << e.output();
        const std::size_t from = e.output().size();
        e.send("go");
        const std::string move = next_move(e);
        ASSERT_EQ(move.size(), 4u) << e.output();
        EXPECT_EQ(white_squares.find(move.substr(0, 2)), std::string::npos) << move << " is White's";
        EXPECT_EQ(search_faults(e, std::string("position fen ") + fen + " moves e5f4 g1f3", from), "");
        quit(e);
    }
}

TEST(ClientFlow, EasyAndHardWhilePonderingKeepTheSearchWhole) {
    EngineProcess e;
    play_e4_pondering(e);
    ASSERT_FALSE(next_move(e).empty()) << e.output();
    e.drain(300);  // pondering on White's predicted reply
    for (const char* line : {"easy", "hard", "easy", "hard"}) {
        e.send(line);
        e.drain(150);
    }
    sync(e);
    EXPECT_EQ(search_faults(e, "position startpos moves e2e4", 0), "");  // the move and the pondering on it
    e.send("d2d4");
    EXPECT_FALSE(next_move(e).empty()) << e.output();
    e.drain(300);
    e.send("easy");  // waiting now: the next move is answered all the same
    e.send("g1f3");
    EXPECT_FALSE(next_move(e).empty()) << e.output();
    EXPECT_EQ(e.unread().find("Fehlerzug"), std::string::npos) << e.output();
    EXPECT_FALSE(shows_abort_score(e.output())) << e.output();
    quit(e);
}

// The reply the engine ponders on is the one it expects (the second move of
// its last line), and a ponder hit keeps the thinking figures of the
// pondering: time and nodes count on from its start and never fall.
TEST(ClientFlow, APonderHitKeepsCountingTimeAndNodes) {
    EngineProcess e;
    play_e4_pondering(e);
    ASSERT_FALSE(next_move(e).empty()) << e.output();
    ASSERT_TRUE(e.expect(") ", 5000)) << e.output();
    const std::string& out = e.output();
    const std::size_t open = out.rfind('(');
    const std::size_t pondering = out.rfind('\n', open) + 1;
    std::string predicted = out.substr(open + 1, 5);
    predicted.erase(2, 1);  // "g1-f3" -> "g1f3"
    // The last line of the move's search, "depth score time nodes move reply ...",
    // names the reply when it shows one.
    std::istringstream before(out.substr(0, out.rfind("\nmove ")));
    std::string last;
    for (std::string text; std::getline(before, text);)
        if (!text.empty()) last = text;
    std::istringstream words(last);
    std::vector<std::string> last_words;
    for (std::string word; words >> word;) last_words.push_back(word);
    if (last_words.size() > 5) {
        EXPECT_EQ(predicted, last_words[5]) << out;
    }
    e.drain(800);
    e.send(predicted);
    ASSERT_FALSE(next_move(e).empty()) << e.output();
    std::istringstream lines(e.output().substr(pondering));
    long time = 0, nodes = 0;
    int shown = 0;
    for (std::string line; std::getline(lines, line) && line.rfind("move ", 0) != 0;) {
        std::istringstream fields(line);
        long depth = 0, score = 0, t = 0, n = 0;
        if (!(fields >> depth >> score >> t >> n)) continue;
        EXPECT_GE(t, time) << line << "\n" << e.output().substr(pondering);
        EXPECT_GE(n, nodes) << line << "\n" << e.output().substr(pondering);
        time = t, nodes = n;
        ++shown;
    }
    EXPECT_GT(shown, 1) << e.output().substr(pondering);
    quit(e);
}

TEST(ClientFlow, FewMovesPerControlNeverEndTheProcess) {
    EngineProcess e;
    e.send("new");
    e.send("force");
    e.send("level 1 1 0");
    for (int i = 0; i < 3; ++i)
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) e.send(move);
    e.send("g1f3");
    e.send("g8f6");  // 14 half-moves
    sync(e);
    e.send("go");
    EXPECT_FALSE(next_move(e).empty()) << e.output();
    quit(e);
}

TEST(ClientFlow, AnalysisWaitsAfterTheDeepeningInsteadOfMoving) {
    const struct {
        const char* depth;  // "" for none: the deepening runs to its maximum
        const char* fen;
        const char* move;  // a legal move for the side to move afterwards
    } cases[] = {
        {"", "7k/8/8/8/8/8/8/K7 w - - 0 1", "a1b2"},  // bare kings reach the maximum depth at once
        {"sd 3", "4k3/8/8/8/8/8/8/4KQ2 w - - 0 1", "f1f2"},
        {"", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", ""},  // mated: nothing to search
    };
    for (const auto& c : cases) {
        EngineProcess e;
        if (*c.depth) e.send(c.depth);
        e.send("force");
        e.send(std::string("setboard ") + c.fen);
        ASSERT_TRUE(e.expect(GREETING));
        e.send("post");
        const std::size_t from = e.output().size();
        e.send("analyze");
        e.drain(1500);
        sync(e);
        EXPECT_EQ(search_faults(e, std::string("position fen ") + c.fen, from), "");
        if (*c.move) e.send(c.move);
        e.send("exit");
        sync(e, 2);
        const std::string out = e.output().substr(e.output().rfind(GREETING));
        EXPECT_EQ(out.find("move "), std::string::npos) << c.fen << "\n" << out;
        EXPECT_EQ(out.find("Fehlerzug"), std::string::npos) << c.fen << "\n" << out;
        EXPECT_EQ(out.find(GREETING, 1), std::string::npos) << c.fen << "\n" << out;  // no new game
        quit(e);
    }
}

TEST(ClientFlow, AfterTheGameEndsThePredictedMoveStartsTheNextGame) {
    EngineProcess e;
    e.send("level 40 1 0");
    e.send("post");
    e.send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    e.send("go");
    ASSERT_EQ(next_move(e), "a1a8") << e.output();
    const std::size_t move_end = e.output().size() - e.unread().size();
    EXPECT_EQ(search_faults(e, "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 0, move_end), "");
    ASSERT_TRUE(e.expect(GREETING)) << e.output();
    // The engine now ponders on White's first move of the new game and shows it.
    ASSERT_TRUE(e.expect(") ", 5000)) << e.output();
    const std::string& out = e.output();
    const std::size_t open = out.rfind('(');
    ASSERT_NE(open, std::string::npos);
    std::string predicted = out.substr(open + 1, 5);
    predicted.erase(2, 1);  // "e2-e4" -> "e2e4"
    e.send(predicted);
    EXPECT_FALSE(next_move(e).empty()) << predicted << "\n" << e.output();
    quit(e);
}

TEST(ClientFlow, APositionWithoutBothKingsWaitsForTheNextCommand) {
    EngineProcess e;
    e.send("fenpos\n8/8/8/8/8/8/8/K7 w");
    ASSERT_TRUE(e.expect(GREETING));
    e.send("go");
    e.drain(500);
    sync(e);
    EXPECT_EQ(e.output().find("move "), std::string::npos) << e.output();
    e.send("setboard 7k/8/8/8/8/8/8/K5R1 w - - 0 1");
    ASSERT_TRUE(e.expect(GREETING));
    e.send("sd 2");  // arrives while the engine ponders: the ponder search stops but never moves
    e.drain(300);
    e.send("go");
    EXPECT_FALSE(next_move(e).empty()) << e.output();
    // Greetings at the start, for fenpos and for setboard: the kingless game never ended.
    int greetings = 0;
    for (std::size_t at = 0; (at = e.output().find(GREETING, at)) != std::string::npos; ++at) ++greetings;
    EXPECT_EQ(greetings, 3) << e.output();
    quit(e);
}

TEST(ClientFlow, ShortClocksAndFixedMoveTimesAreKept) {
    // Each clock would lose on time if the engine thought a whole second.
    const struct {
        std::vector<std::string> lines;
        int within_ms;
    } cases[] = {
        {{"level 0 0:10 0.1", "time 90", "otim 1000"}, 900},
        {{"level 40 1 0", "time 80", "otim 6000"}, 800},
        {{"st 0.5"}, 1000},
    };
    for (const auto& c : cases) {
        EngineProcess e;
        for (const auto& line : c.lines) e.send(line);
        e.send("go");
        EXPECT_FALSE(next_move(e, c.within_ms).empty()) << c.lines[0] << "\n" << e.output();
        quit(e);
    }
}

TEST(ClientFlow, StartUpWordsThatAreNoToolAreIgnored) {
    EngineProcess e("@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n", {"xboard"});
    ASSERT_TRUE(e.expect(GREETING)) << e.output();
    e.send("protover 2");
    EXPECT_TRUE(e.expect("feature ping=1")) << e.output();
    quit(e);
}

// What xboard 4.9 sends before the engine's first move from a set-up
// position, playing `colour` ("white" or "black"): the other colour first
// (for old engines' clocks), the clocks, then the engine's own colour.
std::vector<std::string> xboard_set_up_flow(const std::string& fen, const std::string& colour) {
    const std::string other = colour == "white" ? "black" : "white";
    std::vector<std::string> lines = {"xboard", "protover 2"};
    for (const char* f : {"ping", "setboard", "usermove", "time", "draw", "sigint", "sigterm", "reuse", "analyze",
                          "colors", "myname", "done"})
        lines.push_back(std::string("accepted ") + f);
    for (const std::string& line :
         {std::string("new"), std::string("random"), std::string("level 0 0:30 0"), std::string("post"),
          std::string("hard"), std::string("easy"), std::string("ping 1"), std::string("force"), "setboard " + fen,
          std::string("computer"), other, std::string("time 3000"), std::string("otim 3000"), colour,
          std::string("go")})
        lines.push_back(line);
    return lines;
}

// WHITE and BLACK choose the engine's side and clock and leave the position
// alone: the side to move keeps its en-passant right, here its only move.
TEST(ClientFlow, WhiteAndBlackBeforeGoKeepTheEnPassantRight) {
    const char* const white_fen = "3r3k/8/6pb/4Pp2/4K3/r7/8/8 w - f6 0 1";
    const char* const black_fen = "8/8/R7/4k3/4pP2/6PB/8/3R3K b - f3 0 1";  // the same, colours swapped
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* move;
    } cases[] = {
        {"short",
         {"new", "force", std::string("setboard ") + white_fen, "black", "time 1000", "otim 1000", "white", "go"},
         "e5f6"},
        {"xboard as White", xboard_set_up_flow(white_fen, "white"), "e5f6"},
        {"xboard as Black", xboard_set_up_flow(black_fen, "black"), "e4f3"},
    };
    for (const auto& c : cases) {
        EngineProcess e;
        for (const auto& line : c.lines) e.send(line);
        EXPECT_EQ(next_move(e), c.move) << c.name << "\n" << e.output();
        // Everything xboard sent was understood.
        EXPECT_EQ(e.output().find("Error"), std::string::npos) << c.name << "\n" << e.output();
        quit(e);
    }
}

// After "xboard" a refused move is answered in xboard's words (besides the
// echo) and so is a word that is no command; the commands xboard sends and
// the engine's own console commands are never taken for unknown words.
TEST(ClientFlow, XboardIsToldOfRefusedMovesAndUnknownWords) {
    const char* const promotion = "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1";
    const struct {
        bool xboard;
        const char* fen;
        const char* line;
        const char* reply;  // "" for none
    } cases[] = {
        {true, START_FEN, "e2e5", "echo Fehlerzug E2E5     \nIllegal move: e2e5\n"},
        {true, promotion, "e7e8k", "echo Fehlerzug E7E8K    \nIllegal move: e7e8k\n"},
        {true, promotion, "e7e8n", ""},
        {true, START_FEN, "z9z9", "Error (unknown command): z9z9\n"},
        {true, START_FEN, "foo bar", "Error (unknown command): foo\n"},
        // Without "xboard" the console's replies stay as they were.
        {false, START_FEN, "e2e5", "echo Fehlerzug E2E5     \n"},
        {false, START_FEN, "z9z9", ""},
    };
    for (const auto& c : cases) {
        EngineProcess e;
        if (c.xboard) e.send("xboard");
        e.send("force");
        e.send(std::string("setboard ") + c.fen);
        sync(e);
        const std::size_t start = e.output().size();
        e.send(c.line);
        sync(e, 2);
        std::string reply = e.output().substr(start);
        reply.erase(reply.rfind("pong 2\n"));
        EXPECT_EQ(reply, c.reply) << c.line;
        quit(e);
    }

    EngineProcess e;
    e.send("xboard");
    e.send("protover 2");
    for (const char* line : {"accepted ping",
                             "rejected memory",
                             "computer",
                             "name Fairy-Max 5.0b",
                             "rating 2000 1800",
                             "ics -",
                             "random",
                             "hard",
                             "easy",
                             "post",
                             "nopost",
                             "level 40 5 0",
                             "st 5",
                             "sd 4",
                             "time 1000",
                             "otim 1000",
                             "bk",
                             "hint",
                             ".",
                             "?",
                             "exit",
                             "undo",
                             "remove",
                             "draw",
                             "variant normal",
                             "playother",
                             "force",
                             "e2e4",
                             "undo",
                             "+",
                             "-",
                             "remove",
                             "result 1/2-1/2 {Draw}",
                             "edit\n#\nKe1\nc\nKe8\n.",
                             "ping 5",
                             "ft5",
                             "whisper+",
                             "whisper-",
                             "ponder",
                             "reset",
                             "T0",
                             "@@ test",
                             "lp\nNOFILE",
                             "lg\nNOFILE",
                             "save\nPOS",
                             "go",
                             "force",
                             "new"})
        e.send(line);
    sync(e, 9);
    EXPECT_EQ(e.output().find("Error"), std::string::npos) << e.output();
    EXPECT_EQ(e.output().find("Illegal move"), std::string::npos) << e.output();
    quit(e);
}

}  // namespace
