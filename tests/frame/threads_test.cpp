// The multi-threaded search through the real binary: every line printed and
// every move played with several threads is legal, and the search stops,
// answers and ponders as with one.  (A ThreadSanitizer build runs these.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/engine_process.h"
#include "support/line_check.h"
#include "support/rule_board.h"

namespace {

const char* const POSITIONS[] = {
    "position startpos",
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",  // mate in one
    "position fen 8/P7/8/8/8/8/k1K5/8 w - - 0 1",      // promotion
};

struct UciThreads {
    EngineProcess e;
    explicit UciThreads(int threads) {
        e.send("uci");
        EXPECT_TRUE(e.expect("uciok\n")) << e.output();
        e.send("setoption name Threads value " + std::to_string(threads));
        sync();
    }
    void sync() {
        e.send("isready");
        ASSERT_TRUE(e.expect("readyok\n")) << e.output();
    }
    // The faults of what a search of `position` printed from `from` on.
    std::string faults(const std::string& position, std::size_t from) const {
        RuleBoard board;
        if (!uci_position(position, &board)) return "no position: " + position;
        return uci_output_faults(board, e.output().substr(from));
    }
    void quit() {
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0) << e.output();
    }
};

TEST(Threads, SearchesPrintOnlyLegalLinesAndStopAtOnce) {
    for (int threads : {2, 4}) {
        UciThreads u(threads);
        int hash = 1;
        for (const char* position : POSITIONS) {
            // The tables change size between searches.
            hash = hash == 1 ? 8 : 1;
            u.e.send("setoption name Hash value " + std::to_string(hash));
            u.sync();
            std::size_t from = u.e.output().size();
            u.e.send(position);
            u.e.send("go depth 6");
            u.e.send("isready");  // answered while the threads search (or once they are done)
            ASSERT_TRUE(u.e.expect("bestmove ", 60000)) << u.e.output();
            ASSERT_TRUE(u.e.expect("\n")) << u.e.output();
            if (u.e.output().find("readyok", from) == std::string::npos) {
                ASSERT_TRUE(u.e.expect("readyok\n")) << u.e.output();
            }
            EXPECT_EQ(u.faults(position, from), "") << threads << " threads, " << position;

            from = u.e.output().size();
            u.e.send("go infinite");
            u.e.drain(300);
            u.e.send("stop");
            ASSERT_TRUE(u.e.expect("bestmove ", 1000)) << u.e.output();
            ASSERT_TRUE(u.e.expect("\n")) << u.e.output();
            EXPECT_EQ(u.faults(position, from), "") << threads << " threads, " << position;
        }
        u.quit();
    }
}

TEST(Threads, PonderHitAndMissWithHelpers) {
    UciThreads u(2);
    u.e.send("setoption name Ponder value true");
    const std::string before = "position startpos moves e2e4 e7e5 g1f3";
    // The GUI ponders on b8c6; the opponent plays it (hit), then something else (miss).
    const std::string hit = before + " b8c6";
    std::size_t from = u.e.output().size();
    u.e.send(hit);
    u.e.send("go ponder wtime 5000 btime 5000 winc 50 binc 50");
    u.e.drain(400);
    u.e.send("ponderhit");
    ASSERT_TRUE(u.e.expect("bestmove ", 10000)) << u.e.output();
    ASSERT_TRUE(u.e.expect("\n")) << u.e.output();
    EXPECT_EQ(u.faults(hit, from), "");

    from = u.e.output().size();
    u.e.send(hit + " f1c4 g8f6");
    u.e.send("go ponder wtime 4000 btime 4000 winc 50 binc 50");
    u.e.drain(400);
    u.e.send("stop");  // the miss: the GUI stops the ponder search and sends the real move
    ASSERT_TRUE(u.e.expect("bestmove ", 1000)) << u.e.output();
    ASSERT_TRUE(u.e.expect("\n")) << u.e.output();
    const std::string missed = hit + " f1c4 f8c5";
    from = u.e.output().size();
    u.e.send(missed);
    u.e.send("go wtime 4000 btime 4000 winc 50 binc 50");
    ASSERT_TRUE(u.e.expect("bestmove ", 10000)) << u.e.output();
    ASSERT_TRUE(u.e.expect("\n")) << u.e.output();
    EXPECT_EQ(u.faults(missed, from), "");
    u.quit();
}

// The lines of `text` that begin with the predicted move of a ponder search
// ("(e2-e4) ..." after the depth, score, time and nodes), and the others.
void split_ponder_lines(const std::string& text, std::string* pondering, std::string* own) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) (line.find(" (") != std::string::npos ? pondering : own)->append(line + "\n");
}

TEST(Threads, XboardOffersSmpAndPlaysWithCores) {
    EngineProcess e;
    e.send("xboard");
    e.send("protover 2");
    ASSERT_TRUE(e.expect(" smp=1 ")) << e.output();
    e.send("cores 3");
    e.send("new");
    e.send("hard");
    e.send("post");
    e.send("level 0 0:03 0");
    RuleBoard board;
    board.set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::string moves;
    std::size_t from = e.output().size();
    // The engine plays Black and ponders; White answers with its first legal
    // move, so that ponder hits and misses both happen.
    for (int turn = 0; turn < 6 && board.end() == RuleBoard::End::none; ++turn) {
        const std::string before = "position startpos" + std::string(moves.empty() ? "" : " moves") + moves;
        const std::string white = board.legal_moves().front();
        e.send(white);
        ASSERT_TRUE(board.play(white));
        moves += " " + white;
        ASSERT_TRUE(e.expect("move ", 10000)) << e.output();
        const std::size_t begin = e.output().size() - e.unread().size();
        ASSERT_TRUE(e.expect("\n")) << e.output();
        const std::size_t end = e.output().find('\n', begin) + 1;
        const std::string reply = e.output().substr(begin, end - 1 - begin);
        // Pondering lines speak of the position before White's move, the
        // others of the position after it.
        std::string pondering, own;
        split_ponder_lines(e.output().substr(from, end - from), &pondering, &own);
        RuleBoard start;
        if (turn > 0) {
            ASSERT_TRUE(uci_position(before, &start));
            EXPECT_EQ(xboard_output_faults(start, pondering, true), "");
        }
        ASSERT_TRUE(uci_position("position startpos moves" + moves, &start));
        EXPECT_EQ(xboard_output_faults(start, own, true), "");
        ASSERT_TRUE(board.play(reply)) << reply << "\n" << e.output();
        moves += " " + reply;
        from = end;
    }
    // Analysis of the game position with the helpers, a status request and the end of it.
    from = e.output().size();
    for (const char* line : {"force", "post", "analyze"}) e.send(line);
    e.drain(500);
    e.send(".");
    e.drain(300);
    e.send("exit");
    sync(e);
    RuleBoard position;
    ASSERT_TRUE(uci_position("position startpos moves" + moves, &position));
    EXPECT_EQ(xboard_output_faults(position, e.output().substr(from), true), "");
    quit(e);
}

}  // namespace
