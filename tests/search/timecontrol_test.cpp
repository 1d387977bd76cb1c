// Thinking-time rules for the clock modes.
#include "search/timecontrol.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/position.h"
#include "search/move_overhead.h"
#include "search/state.h"
#include "search/worker.h"
#include "support/test_worker.h"

namespace {

struct Clock {
    int moves_given, increment, total, left, game_moves;
    int maxtzeit, hard;
};

// A decision in a game and with settings of its own.
struct Decision {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Settings settings;
    DecisionState d;
    Decision() {
        d.game = game.get();
        d.settings = &settings;
    }
};

void apply(const Clock& c, Decision& decision) {
    Settings& s = decision.settings;
    s.level_moves_given = c.moves_given;
    s.level_moves = c.moves_given > 0 ? c.moves_given : 60;
    s.level_increment = c.increment;
    s.level_total = c.total;
    s.white_clock = s.black_clock = c.total;
    s.time_left = c.left;
    decision.game->move_count = c.game_moves;
    s.computer_white = 1;
    s.computer_black = 0;
    s.frit_mode = 0;
    s.force_mode = 1;  // no echo line
}

}  // namespace

TEST(SearchTime, AllocationExamples) {
    Decision decision;
    DecisionState& d = decision.d;
    const Clock cases[] = {
        {40, 0, 240, 0, 0, 4, 20000},                                 // level 40 5 0: (240 - 30) / 43
        {0, 0, 2400, 15, 0, 1, 1},                                    // whole game, 15 s left
        {0, 0, 2400, 500, 0, 15, 20000}, {0, 12, 2400, 18, 0, 5, 5},  // increment 12, 18 s left
        {40, 0, 2400, 25, 60, 1, 2},                                  // moves per control, 10 to go
    };
    for (const auto& c : cases) {
        apply(c, decision);
        allocate_time(d);
        EXPECT_EQ(d.maxtzeit, c.maxtzeit) << c.left;
        EXPECT_EQ(d.hard_limit, c.hard) << c.left;
        EXPECT_EQ(decision.settings.time_left, 0);  // each report is used once
    }
}

TEST(SearchTime, ControlBoundaryAddsTheTimeOfTheNextControl) {
    Decision decision;
    DecisionState& d = decision.d;
    apply({40, 0, 240, 0, 80, 0, 0}, decision);
    decision.settings.white_clock = decision.settings.black_clock = 100;
    allocate_time(d);
    EXPECT_EQ(decision.settings.white_clock, 340);
    EXPECT_EQ(decision.settings.black_clock, 340);
    EXPECT_EQ(d.maxtzeit, (340 - 30) / 43);
}

TEST(SearchTime, FinishingChargesTheOwnClockBeforeTheReportedRest) {
    Decision decision;
    apply({0, 0, 300, 0, 0, 0, 0}, decision);
    decision.settings.time_left = 77;
    timer(decision.settings.time_control, MOVE_TIMER, TIMER_START);
    sleep_ms(1100);
    charge_clock(decision.settings);
    EXPECT_EQ(decision.settings.white_clock, 300 - 2);
    EXPECT_EQ(decision.settings.time_left, 77);  // still whole for the decision's log line
    charge_time_left(decision.settings);
    EXPECT_EQ(decision.settings.time_left, 76);
    decision.settings.time_left = 0;
    charge_time_left(decision.settings);
    EXPECT_EQ(decision.settings.time_left, 0);
}

TEST(SearchTime, StopwatchModes) {
    TimeControl tc;
    EXPECT_EQ(timer(tc, 3, 0), 0);
    EXPECT_GE(timer(tc, 3, 2), 0);
    EXPECT_EQ(timer(tc, 3, 9), -1);
    EXPECT_EQ(timer(tc, 99, 0), -1);
}

TEST(SearchTime, MovesToGoRepeatWithTheControlBeyondTheThirdOne) {
    Decision decision;
    DecisionState& d = decision.d;
    // level 1 1 0 after 14 half-moves and level 40 after 326 left m + 3 at 0.
    const struct {
        int moves, game_moves, maxtzeit;
    } cases[] = {
        {1, 14, (430 - 30) / 4},     // one move a control: always one to go
        {40, 326, (430 - 30) / 40},  // move 163: 3 moves into the fifth control, 37 to go
        {40, 80, (430 + 430 - 30) / 43},
        {40, 2, (430 - 30) / 42},
    };
    for (const auto& c : cases) {
        apply({c.moves, 0, 430, 0, c.game_moves, 0, 0}, decision);
        allocate_time(d);
        EXPECT_EQ(d.maxtzeit, c.maxtzeit) << c.moves << " " << c.game_moves;
    }
}

TEST(SearchTime, SafetyLimitShares) {
    const Settings s;
    const struct {
        int64_t remaining, increment;
        int32_t to_go, limit;
    } cases[] = {
        {10000, 100, 0, 9900 / 30 + 100 - 60},  // 10 s + 0.1 s
        {59000, 0, 0, 58900 / 30 - 60},         // sudden death
        {30000, 0, 10, 29900 / 11 - 60},        // ten moves to the control
        {1000, 0, 1, 900 / 2 - 60},             // the last move before the control keeps half
        {20, 0, 0, 1},                          // less than the overhead left: move at once
        {100, 5000, 0, 20},                     // a large increment: still half of what is left
    };
    for (const auto& c : cases)
        EXPECT_EQ(safety_limit_ms(s, c.remaining, c.increment, c.to_go), c.limit) << c.remaining << " " << c.to_go;
}

TEST(SearchTime, AShortClockRunsDownGeometricallyAndKeepsTheOverhead) {
    Settings s;
    const struct {
        int64_t overhead, remaining, increment;
        int32_t limit;
    } cases[] = {
        {30, 1000, 0, 10},              // a bullet game's start: the shortest full limit while the clock affords it
        {30, 700, 0, (700 - 30) / 90},  // below: a small share of the time above the overhead
        {30, 400, 0, (400 - 30) / 90},
        {30, 60, 0, 1},                       // hardly more than the overhead: at once
        {30, 2000, 20, 1900 / 30 + 20 - 30},  // 2 s + 0.02 s: the share plus the increment
        {30, 45, 20, 1},                      // an increment below the overhead adds nothing to a spent clock
        {0, 1000, 0, 900 / 30},               // no overhead: the plain share
    };
    for (const auto& c : cases) {
        s.move_overhead.ms = c.overhead;
        EXPECT_EQ(safety_limit_ms(s, c.remaining, c.increment, 0), c.limit) << c.overhead << " " << c.remaining;
    }
    // Whatever the clock, a move that keeps to its limit leaves the overhead,
    // and more time left never gives a shorter limit.
    for (const int64_t overhead : {int64_t{0}, int64_t{10}, int64_t{30}, int64_t{60}, int64_t{500}}) {
        s.move_overhead.ms = overhead;
        for (const int64_t increment : {int64_t{0}, int64_t{20}, int64_t{1000}}) {
            int32_t previous = 0;
            for (int64_t remaining = 0; remaining <= 5000; ++remaining) {
                const int32_t limit = safety_limit_ms(s, remaining, increment, 0);
                EXPECT_GE(limit, 1);
                if (remaining - overhead >= 2) {
                    EXPECT_GE(remaining - limit, overhead) << remaining << " " << overhead;
                }
                EXPECT_GE(limit, previous) << remaining << " " << overhead << " " << increment;
                previous = limit;
            }
        }
    }
}

TEST(SearchTime, TheMillisecondLimitGuardsOnlyShortClocksAndFixedMoveTimes) {
    Decision decision;
    DecisionState& d = decision.d;
    const struct {
        int64_t reported, per_move;
        int moves_given;
        int32_t limit, maxtzeit, hard;
    } cases[] = {
        {60000, 0, 0, 0, 1, 20000},                             // a minute or more: the whole-second rules alone
        {59990, 0, 0, 59890 / 30 - 60, 1, 20000},               // just below: the same allocation, plus the limit
        {8000, 0, 40, 7900 / 41 - 60, (430 - 30) / 43, 20000},  // level 40: the moves to go share the clock
        {-1, 0, 0, 0, 1, 20000},                                // no report
        {-1, 2500, 0, 2440, 2, 2},                              // st 2.5
        {-1, 300, 0, 240, 1, 1},                                // a fraction of a second
        {5000, 30000, 0, 29940, 30, 30},                        // a fixed time per move replaces the clock
    };
    for (const auto& c : cases) {
        apply({c.moves_given, 0, c.moves_given ? 430 : 0, 0, 0, 0, 0}, decision);
        decision.settings.force_mode = 0;
        report_clock(decision.settings.time_control, c.reported, 0);
        set_time_per_move(decision.settings.time_control, c.per_move);
        allocate_time(d);
        EXPECT_EQ(move_limit_ms(decision.settings.time_control), c.limit) << c.reported << " " << c.per_move;
        EXPECT_EQ(d.maxtzeit, c.maxtzeit) << c.reported << " " << c.per_move;
        EXPECT_EQ(d.hard_limit, c.hard) << c.reported << " " << c.per_move;
    }
    decision.settings.force_mode = 1;  // force mode and analysis run on no clock
    allocate_time(d);
    EXPECT_EQ(move_limit_ms(decision.settings.time_control), 0);
}

TEST(SearchTime, TheLimitWaitsForAKnownMove) {
    TestWorker own;
    Worker& worker = *own;
    set_move_limit_ms(worker.settings().time_control, 200);
    worker.iteration_depth = 1;  // the first iteration is not complete: no move to play yet
    EXPECT_FALSE(move_limit_reached(worker, 5000));
    worker.iteration_depth = 2;
    EXPECT_FALSE(move_limit_reached(worker, 199));
    EXPECT_TRUE(move_limit_reached(worker, 200));
    set_move_limit_ms(worker.settings().time_control, 0);
    EXPECT_FALSE(move_limit_reached(worker, 5000));
}
