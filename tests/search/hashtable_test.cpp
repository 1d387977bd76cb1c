// The two-level transposition table: mate conversion, bounds, depth rules,
// replacement, and the generator's hash move.
#include "search/hashtable.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/internals.h"
#include "search/state.h"
#include "support/test_position.h"

namespace {

class SearchHashTable : public ::testing::Test {
  protected:
    void SetUp() override {
        setup_test_position("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
        free_hash();
        hash_mask = second_mask = 1023;
        pawn_mask = 63;
        ASSERT_EQ(allocate_hash(), 0);
        clear_hash(-100);
        search_id = 1;
        move_list[0] = {};
        move_list[0].from = 35;
        move_list[0].to = 45;
    }
    void TearDown() override { free_hash(); }
};

}  // namespace

TEST_F(SearchHashTable, MateScoresAreStoredRelativeToTheNode) {
    ply = 3;
    hash_store(0, 31990, 4, 4);
    const HashEntry e = read_slot(hash_table[(hash_lo ^ side_key(side)) & hash_mask]);
    EXPECT_EQ(e.score, 31993);
    ply = 5;
    EXPECT_EQ(hash_probe(-100, 100, 4), 31988);
    ply = 0;
}

TEST_F(SearchHashTable, DepthRulesAndBounds) {
    hash_store(0, 50, 4, 4);
    EXPECT_EQ(hash_probe(-100, 100, 5), NO_HIT);  // too shallow
    EXPECT_EQ(hash_probe(-100, 100, 4), 50);
    hash_store(0, 70, 3, 4);  // shallower result dropped
    EXPECT_EQ(hash_probe(-100, 100, 2), 50);
    hash_store(0, 40, 6, 2);  // upper bound 40
    EXPECT_EQ(hash_probe(-100, 100, 4), NO_HIT);
    EXPECT_EQ(probe_beta, 40);              // lowers beta
    EXPECT_EQ(hash_probe(60, 100, 4), 40);  // below alpha: the bound settles it
    hash_store(0, 80, 7, 3);                // lower bound 80
    EXPECT_EQ(hash_probe(-100, 100, 4), NO_HIT);
    EXPECT_EQ(hash_probe(-100, 70, 4), 80);
    side = -side;  // same key, other side to move
    EXPECT_EQ(hash_probe(-100, 70, 4), NO_HIT);
    side = -side;
}

TEST_F(SearchHashTable, UpperBoundMatesArePulledTowardZero) {
    hash_store(0, -31990, 4, 2);
    EXPECT_EQ(hash_probe(0, 100, 4), -31490);
}

TEST_F(SearchHashTable, DisplacedEntryMovesToTheSecondTableAndKeepsItsMove) {
    hash_store(0, 10, 5, 4);
    const uint32_t first_lo = hash_lo, first_hi = hash_hi;
    // A second position that falls into the same main slot.
    hash_lo ^= (hash_mask + 1);
    hash_hi ^= 12345;
    move_list[1] = {};
    move_list[1].from = 25;
    move_list[1].to = 26;
    hash_store(1, 20, 3, 4);
    EXPECT_EQ(hash_moved_entries, 1);
    // The first position now answers from the second table, move included.
    hash_lo = first_lo;
    hash_hi = first_hi;
    EXPECT_EQ(hash_probe(-100, 100, 5), 10);
    const HashMove move = lookup_hash_move();
    EXPECT_TRUE(move.valid);
    EXPECT_EQ(move.from, 35);
    EXPECT_EQ(move.to, 45);
}

TEST_F(SearchHashTable, ClearingEmptiesBothTablesEveryTime) {
    const uint32_t first_lo = hash_lo;
    for (int round = 0; round < 3; ++round) {
        hash_lo = first_lo;
        hash_store(0, 10, 5, 4);
        hash_lo ^= (hash_mask + 1);  // same main slot: the first entry moves to the second table
        hash_store(0, 20, 5, 4);
        EXPECT_EQ(hash_probe(-100, 100, 5), 20);
        clear_hash(-100);
        if (round == 1) clear_hash(-100);  // a second clear with nothing stored in between
        for (uint32_t lo : {first_lo, first_lo ^ (hash_mask + 1)}) {
            hash_lo = lo;
            EXPECT_EQ(hash_probe(-100, 100, 0), NO_HIT) << round;
            EXPECT_FALSE(lookup_hash_move().valid) << round;
        }
        EXPECT_EQ(hash_used_entries(), 0) << round;
    }
    hash_lo = first_lo;
}

TEST_F(SearchHashTable, AbsurdSizesStayInsideTheTable) {
    free_hash();
    for (uint32_t mask : {0u, 1000u, 0xFFFFFFFFu}) {
        hash_mask = second_mask = mask;
        pawn_mask = mask;
        ASSERT_EQ(allocate_hash(), 0) << mask;
        EXPECT_EQ(hash_mask & (hash_mask + 1), 0u) << mask;  // a power of two minus one
        clear_hash(-100);
        hash_store(0, 1, 1, 4);
        EXPECT_EQ(hash_probe(-100, 100, 1), 1);
        free_hash();
    }
    hash_mask = second_mask = 1023;
    pawn_mask = 63;
    ASSERT_EQ(allocate_hash(), 0);
}
