#include "support/test_decision.h"

#include <gtest/gtest.h>

#include "book/book.h"
#include "search/hashtable.h"
#include "search/internals.h"
#include "search/root.h"
#include "search/state.h"
#include "support/test_position.h"

int32_t decide(const char* fen, int depth) {
    setup_test_position(fen);
    // Tables made anew for every decision: each test starts with the default
    // table sizes, and the masks must match the tables in use.
    free_hash();
    hash_mask = second_mask = 65535;
    pawn_mask = 4095;
    EXPECT_EQ(allocate_hash(), 0);
    book_mode = 0;
    ponder_enabled = 0;
    post_mode = 0;
    force_mode = 0;
    analyze_mode = 0;
    time_left = 0;
    fixed_depth = depth;
    level_total = white_clock = black_clock = 100000;
    computer_white = current_game.side == 1;
    computer_black = current_game.side == -1;
    reset_search_state();
    clear_hash(-100);
    return computer_denken();
}
