// The two-level transposition table: mate conversion, bounds, depth rules,
// replacement, and the generator's hash move.
#include "search/hashtable.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/state.h"
#include "support/test_position.h"
#include "support/test_worker.h"

namespace {

class SearchHashTable : public ::testing::Test {
  protected:
    TestWorker own;
    Worker& worker = *own;

    void SetUp() override {
        set_up(worker, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
        free_hash(worker);
        // With both masks at 1023 each table has 1024 slots, so two keys whose low words differ
        // only by 1024 (mask + 1) fall into the same slot; the displacement and clearing tests
        // rely on that.
        worker.tables->hash_mask = worker.tables->second_mask = 1023;
        worker.pawn_mask = 63;
        ASSERT_EQ(allocate_hash(worker), 0);
        clear_hash(worker, -100);
        worker.tables->search_id = 1;
        // hash_store takes a move-list index, so slot 0 is cleared and set to 35 to 45 to be the
        // move stored with entries written from index 0; lookup_hash_move later reads it back.
        worker.move_list[0] = {};
        worker.move_list[0].from = 35;
        worker.move_list[0].to = 45;
    }
    void TearDown() override { free_hash(worker); }
};

}  // namespace

TEST_F(SearchHashTable, MateScoresAreStoredRelativeToTheNode) {
    worker.ply = 3;
    // The arguments are move index, score, depth and entry type; type 4 is used here and below as
    // an exact score, 2 as an upper bound and 3 as a lower bound.
    worker.hash_store(0, 31990, 4, 4);
    const HashEntry e =
        read_slot(worker.tables->hash_table[(worker.hash_lo ^ side_key(worker.side)) & worker.tables->hash_mask]);
    // At ply 3 the mate score 31990 is kept as 31990 + 3 = 31993, and read at ply 5 it comes back
    // as 31993 - 5 = 31988.
    EXPECT_EQ(e.score, 31993);
    worker.ply = 5;
    EXPECT_EQ(worker.hash_probe(-100, 100, 4), 31988);
    // Reset so the other tests store and probe at the root.
    worker.ply = 0;
}

TEST_F(SearchHashTable, DepthRulesAndBounds) {
    worker.hash_store(0, 50, 4, 4);
    EXPECT_EQ(worker.hash_probe(-100, 100, 5), NO_HIT);  // too shallow
    EXPECT_EQ(worker.hash_probe(-100, 100, 4), 50);
    worker.hash_store(0, 70, 3, 4);  // shallower result dropped
    EXPECT_EQ(worker.hash_probe(-100, 100, 2), 50);
    // A deeper bound replaces the exact entry; it cannot answer the full window but still narrows
    // it through probe_beta.
    worker.hash_store(0, 40, 6, 2);  // upper bound 40
    EXPECT_EQ(worker.hash_probe(-100, 100, 4), NO_HIT);
    EXPECT_EQ(worker.probe_beta, 40);              // lowers beta
    EXPECT_EQ(worker.hash_probe(60, 100, 4), 40);  // below alpha: the bound settles it
    worker.hash_store(0, 80, 7, 3);                // lower bound 80
    EXPECT_EQ(worker.hash_probe(-100, 100, 4), NO_HIT);
    // The lower bound 80 meets beta 70, so the probe answers; with beta 100 it could not.
    EXPECT_EQ(worker.hash_probe(-100, 70, 4), 80);
    // The side to move is folded into the slot index through side_key, so the same board with the
    // other side to move misses.
    worker.side = -worker.side;  // same key, other side to move
    EXPECT_EQ(worker.hash_probe(-100, 70, 4), NO_HIT);
    worker.side = -worker.side;
}

TEST_F(SearchHashTable, UpperBoundMatesArePulledTowardZero) {
    worker.hash_store(0, -31990, 4, 2);
    // At ply 0 no mate distance is added, yet the stored -31990 comes back as -31490, 500 nearer
    // zero.
    EXPECT_EQ(worker.hash_probe(0, 100, 4), -31490);
}

TEST_F(SearchHashTable, DisplacedEntryMovesToTheSecondTableAndKeepsItsMove) {
    worker.hash_store(0, 10, 5, 4);
    const uint32_t first_lo = worker.hash_lo, first_hi = worker.hash_hi;
    // A second position that falls into the same main slot.
    worker.hash_lo ^= (worker.tables->hash_mask + 1);
    worker.hash_hi ^= 12345;
    worker.move_list[1] = {};
    worker.move_list[1].from = 25;
    worker.move_list[1].to = 26;
    // Though shallower (3 against 5), the new entry takes the main slot and the old one is counted
    // as moved.
    worker.hash_store(1, 20, 3, 4);
    EXPECT_EQ(worker.hash_moved_entries, 1);
    // The first position now answers from the second table, move included.
    worker.hash_lo = first_lo;
    worker.hash_hi = first_hi;
    EXPECT_EQ(worker.hash_probe(-100, 100, 5), 10);
    const HashMove move = worker.lookup_hash_move();
    EXPECT_TRUE(move.valid);
    EXPECT_EQ(move.from, 35);
    EXPECT_EQ(move.to, 45);
}

TEST_F(SearchHashTable, ClearingEmptiesBothTablesEveryTime) {
    const uint32_t first_lo = worker.hash_lo;
    for (int round = 0; round < 3; ++round) {
        worker.hash_lo = first_lo;
        worker.hash_store(0, 10, 5, 4);
        worker.hash_lo ^= (worker.tables->hash_mask + 1);  // same main slot: the first entry moves to the second table
        worker.hash_store(0, 20, 5, 4);
        EXPECT_EQ(worker.hash_probe(-100, 100, 5), 20);
        clear_hash(worker, -100);
        // Clearing an already empty table must also leave nothing behind.
        if (round == 1) clear_hash(worker, -100);  // a second clear with nothing stored in between
        for (uint32_t lo : {first_lo, first_lo ^ (worker.tables->hash_mask + 1)}) {
            worker.hash_lo = lo;
            EXPECT_EQ(worker.hash_probe(-100, 100, 0), NO_HIT) << round;
            EXPECT_FALSE(worker.lookup_hash_move().valid) << round;
        }
        EXPECT_EQ(hash_used_entries(*worker.tables), 0) << round;
    }
    worker.hash_lo = first_lo;
}

TEST_F(SearchHashTable, AbsurdSizesStayInsideTheTable) {
    free_hash(worker);
    for (uint32_t mask : {0u, 1000u, 0xFFFFFFFFu}) {
        worker.tables->hash_mask = worker.tables->second_mask = mask;
        worker.pawn_mask = mask;
        ASSERT_EQ(allocate_hash(worker), 0) << mask;
        // 1000 must come back as an all-ones mask; 0xFFFFFFFF passes as it is, since mask + 1
        // wraps to 0.
        EXPECT_EQ(worker.tables->hash_mask & (worker.tables->hash_mask + 1), 0u) << mask;  // a power of two minus one
        clear_hash(worker, -100);
        worker.hash_store(0, 1, 1, 4);
        EXPECT_EQ(worker.hash_probe(-100, 100, 1), 1);
        free_hash(worker);
    }
    // The sizes from SetUp are restored so TearDown frees a table of known shape.
    worker.tables->hash_mask = worker.tables->second_mask = 1023;
    worker.pawn_mask = 63;
    ASSERT_EQ(allocate_hash(worker), 0);
}
