// The parallel search in-process: with helper threads the decision still
// finds the mates, plays legal moves and shows legal lines, and the helpers
// really search.  (A ThreadSanitizer build runs these.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/threads.h"
#include "support/line_check.h"
#include "support/rule_board.h"
#include "support/test_decision.h"
#include "support/test_position.h"
#include "support/test_worker.h"

namespace {

// A fixed-depth decision with `threads` threads, no output.
int32_t decide_with(Worker& worker, const char* fen, int depth, int threads) {
    worker.settings().thread_settings.threads = threads;
    const int32_t score = decide(worker, fen, depth);
    worker.settings().thread_settings.threads = 1;
    return score;
}

// The moves of the main worker's principal variation.
std::vector<std::string> principal_variation(Worker& worker) {
    std::vector<std::string> moves;
    for (int k = 0; k < MAX_PLY && worker.pv[0][k].from != 0; ++k) moves.push_back(coord_text(worker.pv[0][k]));
    return moves;
}

TEST(SearchThreads, HelpersKeepTheDecisionSound) {
    TestWorker own;
    Worker& worker = *own;
    const char* const positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/P7/8/8/8/8/k1K5/8 w - - 0 1",
    };
    for (int threads : {2, 4}) {
        // Helpers may not get to a node before a small search ends, but over
        // all the positions they search.
        int64_t helper_total = 0;
        for (const char* fen : positions) {
            decide_with(worker, fen, 6, threads);
            RuleBoard board;
            ASSERT_TRUE(board.set_fen(fen));
            const std::vector<std::string> line = principal_variation(worker);
            ASSERT_FALSE(line.empty()) << fen;
            EXPECT_EQ(line_fault(board, line), "") << threads << " threads, " << fen;
            helper_total += helper_nodes(worker);
        }
        EXPECT_GT(helper_total, 0) << threads << " threads";
        // Mates in one and two are found as with one thread.
        EXPECT_EQ(decide_with(worker, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 7, threads), 31998);
        EXPECT_EQ(coord_text(worker.move_list[0]), "a1a8");
        EXPECT_EQ(decide_with(worker, "6k1/8/8/8/8/8/RR6/6K1 w - - 0 1", 7, threads), 31996);
    }
}

}  // namespace
