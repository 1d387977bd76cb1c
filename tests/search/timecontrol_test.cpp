// Thinking-time rules for the clock modes.
#include "search/timecontrol.h"

#include <gtest/gtest.h>

#include "board/position.h"
#include "search/state.h"

namespace {

struct Clock {
    int moves_given, increment, total, left, game_moves;
    int maxtzeit, hard;
};

void apply(const Clock& c) {
    level_moves_given = c.moves_given;
    level_moves = c.moves_given > 0 ? c.moves_given : 60;
    level_increment = c.increment;
    level_total = c.total;
    white_clock = black_clock = c.total;
    time_left = c.left;
    game_move_count = c.game_moves;
    computer_white = 1;
    computer_black = 0;
    frit_mode = 0;
    force_mode = 1;  // no echo line
}

}  // namespace

TEST(SearchTime, AllocationExamples) {
    const Clock cases[] = {
        {40, 0, 240, 0, 0, 4, 20000},                                 // level 40 5 0: (240 - 30) / 43
        {0, 0, 2400, 15, 0, 1, 1},                                    // whole game, 15 s left
        {0, 0, 2400, 500, 0, 15, 20000}, {0, 12, 2400, 18, 0, 5, 5},  // increment 12, 18 s left
        {40, 0, 2400, 25, 60, 1, 2},                                  // moves per control, 10 to go
    };
    for (const auto& c : cases) {
        apply(c);
        allocate_time();
        EXPECT_EQ(maxtzeit, c.maxtzeit) << c.left;
        EXPECT_EQ(hard_limit, c.hard) << c.left;
        EXPECT_EQ(time_left, 0);  // each report is used once
    }
    game_move_count = 0;
}

TEST(SearchTime, ControlBoundaryAddsTheTimeOfTheNextControl) {
    apply({40, 0, 240, 0, 80, 0, 0});
    white_clock = black_clock = 100;
    allocate_time();
    EXPECT_EQ(white_clock, 340);
    EXPECT_EQ(black_clock, 340);
    EXPECT_EQ(maxtzeit, (340 - 30) / 43);
    game_move_count = 0;
}

TEST(SearchTime, StopwatchModes) {
    EXPECT_EQ(timer(3, 0), 0);
    EXPECT_GE(timer(3, 2), 0);
    EXPECT_EQ(timer(3, 9), -1);
    EXPECT_EQ(timer(99, 0), -1);
}
