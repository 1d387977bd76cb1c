// The command interpreter in-process: line reading, the command table rows
// with their results and effects, LEVEL and TIME, the filter while thinking.
#include "frame/interpreter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/position.h"
#include "frame/frame_fixture.h"
#include "frame/protocol.h"
#include "frame/startup.h"
#include "frame/stdin_feed.h"
#include "records/game_moves.h"
#include "search/state.h"
#include "support/test_worker.h"

namespace {

struct Outcome {
    int32_t result;
    int32_t reason;
    std::string printed;
};

Outcome interpret(XboardFrontEnd& xboard, Worker& worker, const std::string& bytes) {
    StdinFeed feed(bytes);
    StdoutCapture capture;
    worker.decision.host = &xboard;  // the records report to it, as in a run
    worker.decision.abort_reason = -5;
    const int32_t r = xboard.command_interpreter(worker);
    return {r, worker.decision.abort_reason, capture.text()};
}

struct RowCase {
    const char* line;
    int32_t result;  // 0 or ABORT_SCORE
    int32_t reason;
    std::function<bool()> effect;
};

class FrameInterpreter : public ::testing::Test {
  protected:
    TestWorker own;
    Worker& worker = *own;
    XboardFrontEnd xboard;

    void SetUp() override {
        reset_engine_state(worker);
        xboard = XboardFrontEnd{};
        xboard.reset();
        frame_position(worker, START_FEN);
    }
    Outcome interpret(Worker& w, const std::string& bytes) { return ::interpret(xboard, w, bytes); }
    void TearDown() override { reset_engine_state(worker); }  // also after a failed assertion
};

TEST_F(FrameInterpreter, RowsActAndAnswerWithTheirCodes) {
    const RowCase cases[] = {
        {"ponder", 0, 0, [] { return true; }},
        {"hard", ABORT_SCORE, 0, [this] { return worker.settings().ponder_enabled == 1; }},
        {"easy", ABORT_SCORE, 0, [this] { return worker.settings().ponder_enabled == 0; }},
        {"force", ABORT_SCORE, 11,
         [this] {
             return worker.settings().force_mode == 1 && worker.settings().force_command == 1 && xboard.auto_side == 0;
         }},
        {"quit", ABORT_SCORE, 9, [this] { return worker.settings().force_mode == 0; }},
        {"QUIT", ABORT_SCORE, 9, [] { return true; }},
        {"Qxyz", ABORT_SCORE, 9, [] { return true; }},
        {"end", ABORT_SCORE, 9, [] { return true; }},
        {"?", ABORT_SCORE, 7, [] { return true; }},
        {"FT5", 0, 0, [this] { return worker.settings().fixed_depth == 5; }},
        {"ft12", 0, 0, [this] { return worker.settings().fixed_depth == 12; }},
        {"sd 3", 0, 0, [this] { return worker.settings().fixed_depth == 3; }},
        {"edit", ABORT_SCORE, 44, [] { return true; }},
        {"new", ABORT_SCORE, 10, [this] { return worker.settings().force_mode == 1; }},
        {"an", ABORT_SCORE, 10, [this] { return xboard.side_on_first_move == 1 && worker.settings().force_mode == 1; }},
        {"result 1-0 {mate}", ABORT_SCORE, 10, [] { return true; }},
        {"T30", ABORT_SCORE, 12, [this] { return worker.settings().seconds_per_move == 30; }},
        {"T0", 0, 0, [this] { return worker.settings().seconds_per_move == 40; }},
        {"time 30000", 0, 0,
         [this] { return worker.settings().engine_time == 300 && worker.settings().time_left == 300; }},
        {"time 3000000", 0, 0,
         [this] { return worker.settings().engine_time == 20000 && worker.settings().time_left == 20000; }},
        {"whisper+", 0, 0, [this] { return worker.settings().whisper_mode == 1; }},
        {"nopost", 0, 0, [this] { return worker.settings().post_mode == 0; }},
        // The side to move stays until GO or ANALYZE.
        {"black", 0, 0,
         [this] {
             return worker.game().side == 1 && worker.settings().computer_black == 1 && xboard.color_request == -1;
         }},
        {"white", 0, 0,
         [this] {
             return worker.game().side == 1 && worker.settings().computer_white == 1 && xboard.color_request == 1;
         }},
        {"sp", ABORT_SCORE, 11,
         [this] {
             return worker.settings().force_mode == 0 && worker.settings().computer_white == 1 &&
                    worker.decision.previous_score == -1;
         }},
        {"go", ABORT_SCORE, 11,
         [this] {
             return worker.settings().force_mode == 0 && worker.settings().computer_white == 1 &&
                    worker.settings().analyze_mode == 0;
         }},
        {"analyze", ABORT_SCORE, 11,
         [this] { return worker.settings().analyze_mode == 1 && worker.settings().computer_white == 1; }},
        {"exit", 0, 0, [this] { return worker.settings().analyze_mode == 0; }},  // not analysing: a rejected move
        {"undo", 0, 0, [] { return true; }},                                     // nothing to take back
        {"+", 0, 0, [this] { return worker.game().move_count == 0; }},           // nothing taken back
        {"xboard", 0, 0, [] { return true; }},
        {"accepted setboard", 0, 0, [] { return true; }},
        {"otim 1000", 0, 0, [] { return true; }},
    };
    for (const RowCase& c : cases) {
        SetUp();
        const Outcome o = interpret(worker, std::string(c.line) + "\n");
        EXPECT_EQ(o.result, c.result) << c.line;
        EXPECT_EQ(o.reason, c.reason) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
}

// WHITE and BLACK leave the position alone, its en-passant target included;
// GO hands the move to the side they asked for, and when that is the other
// side the target goes: the side that made the double step must not take its
// own pawn "en passant".
TEST_F(FrameInterpreter, WhiteAndBlackKeepThePositionAndGoDropsAStaleEnPassantTarget) {
    interpret(worker, "e2e4\n");
    ASSERT_EQ(worker.game().ep_square, 45);  // e3, Black to move
    worker.settings().force_mode = 1;        // lines are read as in force mode or analysis
    interpret(worker, "white\n");
    interpret(worker, "black\n");
    interpret(worker, "white\n");
    EXPECT_EQ(worker.game().ep_square, 45);
    EXPECT_EQ(worker.game().side, -1);
    interpret(worker, "go\n");
    EXPECT_EQ(worker.game().side, 1);
    EXPECT_EQ(worker.game().ep_square, 0);
    EXPECT_EQ(worker.root_ep_square, 0);
}

TEST_F(FrameInterpreter, LevelSetsMovesSecondsAndClocks) {
    struct {
        const char* line;
        const char* echo;
        int32_t clocks;
        int32_t increment;
    } cases[] = {
        {"level 40 5 0", "echo level 40 6\n", 240, 0},
        {"level 0 2 12", "echo level 60 13\n", 780, 12},
        {"level 40 5:30 0", "echo level 40 7\n", 280, 0},
        {"level 1 9999 0", "echo level 1 4000\n", 4000, 0},  // 20000 seconds at most
    };
    for (const auto& c : cases) {
        SetUp();
        const Outcome o = interpret(worker, std::string(c.line) + "\n");
        EXPECT_EQ(o.result, ABORT_SCORE);
        EXPECT_EQ(o.reason, 11);
        EXPECT_EQ(o.printed, c.echo);
        EXPECT_EQ(worker.settings().white_clock, c.clocks) << c.line;
        EXPECT_EQ(worker.settings().black_clock, c.clocks) << c.line;
        EXPECT_EQ(worker.settings().level_increment, c.increment) << c.line;
    }
}

TEST_F(FrameInterpreter, LineKeepsEighteenCharactersAndTheLastAsNineteenth) {
    worker.settings().frit_mode = 1;  // the echo shows the line as read
    EXPECT_EQ(interpret(worker, "abcdefghijklmnopqrstuvwxy\n").printed, "echo ABCDEFGHIJKLMNOPQRY  \n");
    // A tab before any character is dropped, so are '*', '=', '!', '#', '_' and '{'..'}'.
    EXPECT_EQ(interpret(worker, "\te2*e4=!#_{}~\x7f\x80\xff\n").printed, "echo E2E4                 \n");
    EXPECT_EQ(interpret(worker, "e2\te4\n").printed,
              "echo E2                   \n");  // a tab after a character ends it
    EXPECT_EQ(interpret(worker, "a\rb\n").printed, "echo A                    \n");
    worker.settings().frit_mode = 0;
}

// While the engine thinks on its own move a few lines act, post and nopost
// switch the output at once, a move is lost and every other line is held
// back for after the move.
TEST_F(FrameInterpreter, ThinkingOnItsOwnMoveHoldsBackAllButAFewLines) {
    const struct {
        const char* line;
        bool passes;
        int post_after;
        const char* held;  // the line held back ("" for none)
    } cases[] = {
        {"post", false, 1, ""},
        {"nopost", false, 0, ""},
        {"time 100", false, 0, "time 100"},
        {"e2e4", false, 0, ""},
        {"level 40 5 0", false, 0, "level 40 5 0"},
        {"ping 3", false, 0, "ping 3"},
        {"force", true, 0, ""},
        {"?", true, 0, ""},
        {"new", true, 0, ""},
        {"quit", true, 0, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        worker.settings().force_mode = 0;
        worker.decision.ponder_search = 0;
        worker.settings().computer_white = 1;
        worker.settings().post_mode = c.line == std::string("nopost") ? 1 : 0;
        const Outcome o = interpret(worker, std::string(c.line) + "\n");
        EXPECT_EQ(o.result == ABORT_SCORE, c.passes) << c.line;
        EXPECT_EQ(worker.settings().post_mode, c.post_after) << c.line;
        EXPECT_EQ(worker.game().move_count, 0) << c.line;
        std::string held;
        EXPECT_EQ(xboard.take_held_line(&held), *c.held != 0) << c.line;
        EXPECT_EQ(held, c.held) << c.line;
        EXPECT_FALSE(xboard.take_held_line(&held)) << c.line;
    }
}

TEST_F(FrameInterpreter, FritModeEchoesEveryLine) {
    worker.settings().frit_mode = 1;
    const Outcome o = interpret(worker, "post\n");
    EXPECT_EQ(o.printed, "echo POST                 \n");
    worker.settings().frit_mode = 0;
}

TEST_F(FrameInterpreter, EnteredMovesUndoRemoveAndRedo) {
    const Outcome first = interpret(worker, "e2e4\n");
    EXPECT_EQ(first.result, ABORT_SCORE);
    EXPECT_EQ(first.reason, 11);  // first move: the engine takes the side to move
    EXPECT_EQ(worker.settings().computer_black, 1);
    EXPECT_EQ(worker.game().move_count, 1);
    worker.settings().force_mode = 1;
    worker.settings().computer_black = 0;
    generate_game_root_moves(worker);
    EXPECT_EQ(interpret(worker, "e7e5\n").reason, 11);
    EXPECT_EQ(worker.game().move_count, 2);
    EXPECT_EQ(interpret(worker, "remove\n").reason, 11);
    EXPECT_EQ(worker.game().move_count, 0);
    EXPECT_EQ(interpret(worker, "+\n").reason, 11);  // replays 1. e4
    EXPECT_EQ(worker.game().move_count, 1);
    EXPECT_EQ(worker.game().board[55], 1);
    EXPECT_EQ(interpret(worker, "undo\n").reason, 11);
    EXPECT_EQ(worker.game().move_count, 0);
    EXPECT_EQ(worker.game().board[35], 1);
    EXPECT_EQ(worker.settings().force_mode, 1);
}

// The refusal's word check reads the command table: the rows whose
// condition may fail know the words they start, T knows a number after it,
// and xboard's commands taken note of are known as whole words; a word that
// only looks like one of them is unknown.
TEST(FrameCommandTable, KnownWordsComeFromTheTable) {
    for (const char* word : {"UNDO", "-", "+", "REMOVEALL", "?", ".", "LPX", "LG", "EXIT", "FRIT", "RESET", "WHISPER",
                             "@@", "T0", "T-5", "OTIM", "PLAYOTHER", "ACCEPTED"})
        EXPECT_TRUE(known_command_word(word)) << word;
    for (const char* word : {"", "T", "TABC", "OTIMX", "NAMES", "FOO", "Z9Z9", "PROTOVER", "BE", "GO"})
        EXPECT_FALSE(known_command_word(word)) << word;
}

}  // namespace
