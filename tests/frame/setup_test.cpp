// Set-up in-process: the edit mode and FENPOS on the game position.
#include "frame/setup.h"

#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "frame/frame_fixture.h"
#include "frame/stdin_feed.h"
#include "records/game_moves.h"
#include "search/state.h"
#include "support/test_worker.h"

namespace {

// FENPOS as the interpreter and the main loop run it, into `kept` when
// given; false when refused.
bool fenpos(Worker& worker, const std::string& line, FenLine* kept = nullptr, std::string* printed = nullptr) {
    // The carriage return ends the line for read_fen_line; the caller's text carries no
    // terminator.
    StdinFeed feed(line + "\r");
    StdoutCapture capture;
    FenLine own;
    FenLine& fen = kept ? *kept : own;
    // The position is set only when the line was read, so a refused line leaves the board as it
    // was.
    const bool read = read_fen_line(fen);
    if (read) set_position_from_fen(worker, fen.text, fen.length);
    if (printed) *printed = capture.text();
    // Root moves are regenerated even after a refusal, so castling_among_root_moves always sees
    // the current position.
    generate_game_root_moves(worker);
    return read;
}

// True when any generated root move carries the given special flag, such as SPECIAL_CASTLE_KING.
bool castling_among_root_moves(Worker& worker, int special) {
    for (int i = 0; i < worker.root_move_count; ++i)
        if (worker.root_moves[i].special == special) return true;
    return false;
}

TEST(FrameSetup, EditStartsTheGameRecordAfresh) {
    TestWorker own;
    Worker& worker = *own;
    frame_position(worker, START_FEN);
    // Knights go out and back three times, leaving twelve moves in the record before the edit.
    play_typed_moves(worker,
                     {"G1F3", "G8F6", "F3G1", "F6G8", "G1F3", "G8F6", "F3G1", "F6G8", "G1F3", "G8F6", "F3G1", "F6G8"});
    {
        // The feed is scoped so standard input is restored before play goes on after the edit.
        StdinFeed feed("#\nKE1\nC\nKE8\n.\n");
        edit_position(worker);
    }
    // A zero move count shows that the twelve earlier moves were dropped.
    EXPECT_EQ(worker.game().move_count, 0);
    EXPECT_EQ(worker.game().side, -1);
    generate_game_root_moves(worker);
    play_typed_moves(worker, {"E8E7"});
    EXPECT_STREQ(worker.game().move_text[0], "1... Kee7");  // Black opens the new record
}

TEST(FrameSetup, FenposReadsTheWholeLineAndItsCastlingField) {
    TestWorker own;
    Worker& worker = *own;
    // 56 characters of placement: the first rank, king included, lies past character 50.
    frame_position(worker, START_FEN);
    ASSERT_TRUE(fenpos(worker, "r1bqkb1r/pppp1ppp/2n2n2/1B2p3/4P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 4 4"));
    EXPECT_EQ(worker.game().board[25], 6);
    EXPECT_EQ(worker.game().board[28], 4);
    // Kingside castling is generated only if the KQkq field after the long placement was read.
    EXPECT_TRUE(castling_among_root_moves(worker, SPECIAL_CASTLE_KING));

    const struct {
        const char* before;  // moves of the previous game
        const char* fen;
        bool king_side, queen_side;
    } cases[] = {
        {"", "r3k2r/8/8/8/8/8/8/R3K2R w - -", false, false},
        {"", "r3k2r/8/8/8/8/8/8/R3K2R w", false, false},  // no field: no rights
        {"", "r3k2r/8/8/8/8/8/8/R3K2R w Q -", false, true},
        {"E1F1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, true},  // the old game's king moves do not count
        {"", "r3k2r/8/8/8/8/8/8/R3K2R w Kx?q", true, false},
    };
    for (const auto& c : cases) {
        // Every case starts from a position with all four rights, so only the new FEN's castling
        // field decides the result.
        frame_position(worker, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        if (*c.before) play_typed_moves(worker, {c.before});
        ASSERT_TRUE(fenpos(worker, c.fen)) << c.fen;
        EXPECT_EQ(castling_among_root_moves(worker, SPECIAL_CASTLE_KING), c.king_side) << c.fen;
        EXPECT_EQ(castling_among_root_moves(worker, SPECIAL_CASTLE_QUEEN), c.queen_side) << c.fen;
        // Each FENPOS starts an empty record, which is why an earlier king move cannot cost a
        // right.
        EXPECT_EQ(worker.game().move_count, 0);
    }
    // With Black to move and kq given, both black castlings must be generated, so the side field
    // is honoured too.
    fenpos(worker, "r3k2r/8/8/8/8/8/8/R3K2R b kq -");
    EXPECT_TRUE(castling_among_root_moves(worker, SPECIAL_CASTLE_KING));
    EXPECT_TRUE(castling_among_root_moves(worker, SPECIAL_CASTLE_QUEEN));
}

TEST(FrameSetup, FenposRefusesALineLongerThanAnyFen) {
    TestWorker own;
    Worker& worker = *own;
    frame_position(worker, START_FEN);
    FenLine line;
    // A valid line is read first so that `line` holds known text to compare with after the
    // refusal.
    ASSERT_TRUE(fenpos(worker, "4k3/8/8/8/8/8/8/4K3 w - -", &line));
    const std::string kept(line.text, static_cast<std::size_t>(line.length));
    std::string printed;
    EXPECT_FALSE(
        fenpos(worker, "8/8/8/8/8/8/8/K6k w - - 0 1" + std::string(FEN_BUFFER_SIZE, ' ') + "x", &line, &printed));
    EXPECT_EQ(printed, "Error (FEN line too long): more than 100 characters\n");
    // The refused line must leave the kept FenLine exactly as the previous read left it.
    EXPECT_EQ(std::string(line.text, static_cast<std::size_t>(line.length)), kept);
    // A line of exactly the limit is still read.
    EXPECT_TRUE(fenpos(worker, "8/8/8/8/8/8/8/K6k w - -" + std::string(FEN_BUFFER_SIZE - 23, ' ')));
    EXPECT_EQ(worker.game().board[21], 6);
}

}  // namespace
