// The root decision and node search: mates, draws, illegal roots, and that
// a search leaves the position as it found it.
#include <gtest/gtest.h>

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "frame/thinking_text.h"
#include "search/alphabeta.h"
#include "search/hashtable.h"
#include "search/root.h"
#include "search/state.h"
#include "support/test_decision.h"
#include "support/test_position.h"
#include "support/test_worker.h"

TEST(SearchRoot, FindsMates) {
    TestWorker own;
    Worker& worker = *own;
    struct Case {
        const char* fen;
        const char* move;
        int32_t score;  // 31999 - ply of the mate
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 31998},                                    // in 1
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", 31998},  // in 1
        {"6k1/8/8/8/8/8/RR6/6K1 w - - 0 1", "", 31996},                                          // in 2
        {"8/6k1/8/8/8/8/RR6/6K1 w - - 0 1", "", 31994},                                          // in 3
    };
    for (const auto& c : cases) {
        const int32_t score = decide(worker, c.fen, 7);
        EXPECT_EQ(score, c.score) << c.fen;
        if (*c.move) {
            EXPECT_EQ(coord_text(worker.move_list[0]), c.move) << c.fen;
        }
    }
    // A mate in four with the rook ladder: at most seven plies.
    EXPECT_GE(decide(worker, "8/8/6k1/8/8/8/RR6/6K1 w - - 0 1", 9), 31999 - 7);
    EXPECT_EQ(shown_score(31994), 32761);
    EXPECT_EQ(shown_score(-31994), -32761);
}

TEST(SearchRoot, CheckmatedAndStalematedRootsScoreMatedWithTheNoMoveFlagClear) {
    TestWorker own;
    Worker& worker = *own;
    // Checkmated: every root move lets the king be taken.
    EXPECT_LE(decide(worker, "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 4), -31999);
    // Stalemated: likewise no legal move, so the game ends too.
    EXPECT_LE(decide(worker, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 4), -31999);
    EXPECT_EQ(worker.decision.no_move_flag, 0);
}

TEST(SearchNode, AStalemateLeavesNoMatedScoreInEitherTable) {
    TestWorker own;
    Worker& worker = *own;
    const char* fen = "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1";
    decide(worker, fen, 1);  // tables and search state as a search leaves them
    set_up(worker, fen);
    worker.move_top = 0;
    worker.generate_moves(&worker);
    worker.ply_list_start[1] = worker.move_top;
    int stalemating = -1;
    for (int i = 0; i < worker.move_top; ++i)
        if (coord_text(worker.move_list[i]) == "c1c7") stalemating = i;
    ASSERT_GE(stalemating, 0);
    worker.make_move(stalemating);
    const uint32_t base = worker.hash_lo ^ side_key(worker.side);
    HashSlot& main_slot = worker.tables->hash_table[base & worker.tables->hash_mask];
    HashSlot& second_slot = worker.tables->second_table[base & worker.tables->second_mask];
    // Both slots hold other positions; the second one is of this search, so
    // a store for the stalemated node would land there.
    HashEntry other{};
    other.check = ~worker.hash_hi;
    other.key = worker.hash_lo ^ 1;
    other.type = 4;
    other.age = static_cast<uint8_t>(worker.tables->search_id + 100);
    write_slot(main_slot, other);
    other.age = static_cast<uint8_t>(worker.tables->search_id - 1);
    write_slot(second_slot, other);
    rebuild_hash_in_use(*worker.tables);
    EXPECT_EQ(worker.alpha_beta(-32000, 32000, 1, 0), 0);
    for (const HashSlot* slot : {&main_slot, &second_slot}) {
        const HashEntry e = read_slot(*slot);
        EXPECT_FALSE(e.type >= 2 && e.key == worker.hash_lo && e.check == worker.hash_hi) << "score " << e.score;
    }
    EXPECT_EQ(read_slot(main_slot).type, 0);
    worker.unmake_move(stalemating);
}

TEST(SearchRoot, SearchLeavesTheGamePositionUntouched) {
    TestWorker own;
    Worker& worker = *own;
    set_up(worker, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    int8_t before[120];
    uint16_t moved_before[120];
    std::memcpy(before, worker.game().board, sizeof before);
    std::memcpy(moved_before, worker.moved_count, sizeof moved_before);
    decide(worker, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5);
    EXPECT_EQ(std::memcmp(before, worker.game().board, sizeof before), 0);
    EXPECT_EQ(std::memcmp(moved_before, worker.moved_count, sizeof moved_before), 0);
    EXPECT_EQ(worker.ply, 0);
    EXPECT_EQ(worker.position_model_error(), nullptr);
}

TEST(SearchRoot, BenchPositionsStayInsideTheMoveList) {
    TestWorker own;
    Worker& worker = *own;
    // Deep searches of wide positions keep every list below the reserved slots.
    for (const char* fen :
         {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", "1Q6/5k2/8/8/8/8/3Q4/2K1Q3 w - - 0 1"}) {
        decide(worker, fen, 6);
        EXPECT_LT(worker.move_top, MOVE_LIST_LIMIT) << fen;
    }
}

TEST(SearchRoot, StoppedByTheClockPlaysTheBestCompletedLegalMove) {
    TestWorker own;
    Worker& worker = *own;
    // Fifteen seconds for the rest of the game: one second a move, and the
    // clock stops the deepening inside an iteration.
    decide(worker, "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", 1);
    worker.settings().fixed_depth = 0;
    worker.settings().level_moves_given = 0;
    worker.settings().time_left = 15;
    worker.settings().computer_white = 1;
    worker.settings().computer_black = 0;
    const int32_t score = worker.computer_denken();
    EXPECT_LT(score < 0 ? -score : score, 31000);
    EXPECT_GE(worker.iteration_depth, worker.min_depth);
    // The chosen move is a root move that does not leave the king attacked.
    bool found = false;
    for (int i = 0; i < worker.root_move_count; ++i)
        if (worker.root_moves[i].from == worker.move_list[0].from && worker.root_moves[i].to == worker.move_list[0].to)
            found = true;
    EXPECT_TRUE(found) << coord_text(worker.move_list[0]);
    worker.setup_search_position(worker.game());
    worker.move_list[MOVE_LIST_LIMIT - 1] = worker.move_list[0];
    worker.make_move(MOVE_LIST_LIMIT - 1);
    EXPECT_EQ(worker.king_attacked(-worker.side), 0);
    worker.unmake_move(MOVE_LIST_LIMIT - 1);
    worker.settings().level_moves_given = 60;
}

TEST(SearchRoot, TheBookIsConsultedUntilSixMissesInARow) {
    TestWorker own;
    Worker& worker = *own;
    // No book file is open, so every probe is a miss.
    decide(worker, START_FEN, 1);
    worker.book().mode = 1;
    for (int32_t before : {0, 5, 6, 9}) {
        worker.book().misses = before;
        worker.computer_denken();
        EXPECT_EQ(worker.book().misses, before < 6 ? before + 1 : before) << before;
        EXPECT_EQ(worker.decision.book_move_found, 0);
    }
    worker.book().mode = 0;
    worker.book().misses = 0;
}
