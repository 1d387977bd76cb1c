#include "support/test_decision.h"

#include <gtest/gtest.h>

#include "book/book.h"
#include "search/hashtable.h"
#include "search/internals.h"
#include "search/root.h"
#include "search/state.h"
#include "support/test_position.h"

int32_t decide(Worker& w, const char* fen, int depth) {
    set_up(w, fen);
    // Tables made anew for every decision: each test starts with the default
    // table sizes, and the masks must match the tables in use.
    free_hash(w);
    hash_mask = second_mask = 65535;
    w.pawn_mask = 4095;
    EXPECT_EQ(allocate_hash(w), 0);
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
    w.reset_search_state();
    clear_hash(w, -100);
    return w.computer_denken();
}
