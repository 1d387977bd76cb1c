#include "support/test_decision.h"

#include <gtest/gtest.h>

#include "book/book.h"
#include "search/devtool.h"
#include "search/hashtable.h"
#include "search/root.h"
#include "search/state.h"
#include "support/test_position.h"

namespace {

constexpr int32_t TEST_CLOCK_SECONDS = 100000;

}  // namespace

int32_t decide(Worker& w, const char* fen, int depth) {
    set_up(w, fen);
    // Tables made anew for every decision: each test starts with the default
    // table sizes, and the masks must match the tables in use.
    free_hash(w);
    w.tables->hash_mask = w.tables->second_mask = 65535;
    w.pawn_mask = 4095;
    EXPECT_EQ(allocate_hash(w), 0);
    set_fixed_depth_play(w, TEST_CLOCK_SECONDS);
    return decide_fixed_depth(w, depth);
}
