// Typed move recognition, announcements, record texts and take-backs.
#include "records/game_moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position.h"
#include "frame/frame_fixture.h"
#include "frame/stdin_feed.h"
#include "search/state.h"
#include "support/test_worker.h"

namespace {

std::string padded(const std::string& typed) {
    std::string line = typed;
    line.resize(21, ' ');
    return line;
}

// Plays the typed coordinate moves on the game board, regenerating the root moves each time.
void play(Worker& worker, std::initializer_list<const char*> moves) {
    for (const char* typed : moves) {
        std::string line = padded(typed);
        ASSERT_TRUE(parse_move(worker, line.data())) << typed;
        ASSERT_TRUE(play_game_move(worker, ENTERED_MOVE_INDEX)) << typed;
        generate_game_root_moves(worker);
    }
}

TEST(RecordsParseMove, RecognisesTypedMovesAmongTheRootMoves) {
    TestWorker own;
    Worker& worker = *own;
    XboardHostFor host(worker);  // what the records report is said in xboard's words
    struct {
        const char* fen;
        const char* typed;  // as the interpreter leaves it: upper case, filtered
        bool accepted;
        const char* printed;
        int from, to, special;
    } cases[] = {
        {START_FEN, "E2E4", true, "", 35, 55, 0},
        {START_FEN, "E2-E4", true, "", 35, 55, 0},
        {START_FEN, "E2XE4", false, "", 0, 0, 0},
        {START_FEN, "E2E5", false, "echo Fehlerzug E2E5     \n", 0, 0, 0},
        {START_FEN, "I2I4", false, "", 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "00", true, "", 25, 27, 65},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "000", true, "", 25, 23, 66},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", false, "", 0, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "00", true, "", 95, 97, 65},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8", true, "", 81, 91, 5},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8N", true, "", 81, 91, 2},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8N+", true, "", 81, 91, 2},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8B", true, "", 81, 91, 3},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8R", true, "", 81, 91, 4},
        // A letter that names no piece a pawn becomes refuses the move.
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8K", false, "echo Fehlerzug A7A8K    \n", 0, 0, 0},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8P", false, "echo Fehlerzug A7A8P    \n", 0, 0, 0},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "A7A8Q+", true, "", 81, 91, 5},
        // Moves that leave the own king attacked are refused like unknown ones.
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "E2D3", false, "echo Fehlerzug E2D3     \n", 0, 0, 0},
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "E1D1", true, "", 25, 24, 0},
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "E5D6", false, "echo Fehlerzug E5D6     \n", 0, 0, 0},
        {"8/8/8/K2pP3/8/8/8/7k w - d6 0 1", "E5D6", true, "", 65, 74, 0},
        {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", "D3D4", false, "echo Fehlerzug D3D4     \n", 0, 0, 0},
        {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", "E1F1", false, "echo Fehlerzug E1F1     \n", 0, 0, 0},
    };
    for (const auto& c : cases) {
        frame_position(worker, c.fen);
        std::string line = padded(c.typed);
        StdoutCapture capture;
        const bool accepted = parse_move(worker, line.data());
        EXPECT_EQ(accepted, c.accepted) << c.typed;
        EXPECT_EQ(capture.text(), c.printed) << c.typed;
        if (!accepted) continue;
        const MoveEntry& m = worker.move_list[ENTERED_MOVE_INDEX];
        EXPECT_EQ(m.from, c.from) << c.typed;
        EXPECT_EQ(m.to, c.to) << c.typed;
        EXPECT_EQ(m.special, c.special) << c.typed;
    }
}

TEST(RecordsGameMoves, RecordTextsCountersAndCastling) {
    TestWorker own;
    Worker& worker = *own;
    frame_position(worker, "r3k2r/pppq1ppp/2n2n2/3pp3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1");
    play(worker, {"E4D5", "F6D5", "00", "000", "F3E5", "C6E5"});
    const char* texts[] = {"1. exd5", "Nfxd5", "2. 0-0", "0-0-0", "3. Nfxe5", "Ncxe5"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(worker.game().move_text[i], texts[i]) << i;
    EXPECT_EQ(worker.game().board[26], 4);   // f1 rook
    EXPECT_EQ(worker.game().board[94], -4);  // d8 rook
    EXPECT_EQ(worker.game().castled.white, 1);
    EXPECT_EQ(worker.game().castled.black, 1);
    EXPECT_EQ(worker.game().moves[2].special, 65);
    EXPECT_EQ(worker.game().fifty_move_count, 0);
    EXPECT_EQ(worker.game().move_count, 6);

    frame_position(worker, START_FEN);
    play(worker, {"E2E4", "E7E5", "G1F3"});
    EXPECT_STREQ(worker.game().move_text[0], "1. e4");
    EXPECT_STREQ(worker.game().move_text[1], "e5");
    EXPECT_STREQ(worker.game().move_text[2], "2. Ngf3");
    EXPECT_EQ(worker.game().fifty_move_count, 1);
    EXPECT_EQ(worker.game().ep_square, 0);
    EXPECT_EQ(worker.game().side, -1);
}

TEST(RecordsGameMoves, EnPassantAndPromotionAreMadeAndTakenBack) {
    TestWorker own;
    Worker& worker = *own;
    frame_position(worker, "4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1");
    int8_t start[120];
    std::memcpy(start, worker.game().board, sizeof start);
    play(worker, {"E5D6", "E8F7", "B7B8N"});
    EXPECT_STREQ(worker.game().move_text[0], "1. exd6");
    EXPECT_STREQ(worker.game().move_text[2], "2. b8N");
    EXPECT_EQ(worker.game().board[64], 0);  // the pawn taken en passant on d5
    EXPECT_EQ(worker.game().board[92], 2);
    take_back_game_move(worker);
    take_back_game_move(worker);
    take_back_game_move(worker);
    EXPECT_EQ(std::memcmp(start, worker.game().board, sizeof start), 0);
    EXPECT_EQ(worker.game().side, 1);
    EXPECT_EQ(worker.game().moves[0].to, 74);  // kept for a redo
}

TEST(RecordsGameMoves, ARookCapturedOnItsCornerTakesTheCastlingRightWithIt) {
    TestWorker own;
    Worker& worker = *own;
    XboardHostFor host(worker);  // what the records report is said in xboard's words
    // The bishop takes the h1 rook and the other rook takes it back there: no castling.
    frame_position(worker, "1k6/1b6/8/8/7R/8/8/4K2R b K - 0 1");
    play(worker, {"B7H1", "H4H1", "B8A8"});
    std::string line = padded("E1G1");
    {
        StdoutCapture capture;
        EXPECT_FALSE(parse_move(worker, line.data()));
        EXPECT_EQ(capture.text(), "echo Fehlerzug E1G1     \n");
    }
    // Taken back to the start, the right is there again.
    for (int i = 0; i < 3; ++i) take_back_game_move(worker);
    EXPECT_EQ(worker.game().moved_count[28], 0);
    generate_game_root_moves(worker);
    play(worker, {"B8A8", "E1G1"});
    EXPECT_EQ(worker.game().moves[1].special, SPECIAL_CASTLE_KING);
}

// A taken-back double step must not leave its target behind: the side that
// made it would otherwise "capture en passant" its own pawn.
TEST(RecordsGameMoves, TakeBackLeavesTheTargetOfTheMoveNowLast) {
    TestWorker own;
    Worker& worker = *own;
    frame_position(worker, START_FEN);
    play(worker, {"E2E4", "B8C6", "D2D4"});
    EXPECT_EQ(worker.game().ep_square, 44);  // d3
    take_back_game_move(worker);
    EXPECT_EQ(worker.game().ep_square, 0);
    EXPECT_EQ(worker.root_ep_square, 0);
    take_back_game_move(worker);
    EXPECT_EQ(worker.game().ep_square, 45);  // e3, left by 1. e4
    EXPECT_EQ(worker.root_ep_square, 45);
}

TEST(RecordsGameMoves, KeysComeFromTheGameBoardAndTheSearchBoardStaysPut) {
    TestWorker own;
    Worker& worker = *own;
    frame_position(worker, START_FEN);
    int8_t search[120];
    std::memcpy(search, worker.board, sizeof search);
    const uint32_t key = worker.hash_lo;
    play(worker, {"E2E4"});
    // play() regenerates root moves from the new game position; check the key against a rebuild
    worker.setup_search_position(worker.game());
    EXPECT_EQ(worker.game().position_history[0], worker.hash_lo);
    EXPECT_NE(worker.game().position_history[0], key);
    // Playing from inside a search leaves board and keys alone.
    std::memcpy(search, worker.board, sizeof search);
    const uint32_t keys[4] = {worker.hash_lo, worker.hash_hi, worker.pawn_hash_lo, worker.pawn_hash_hi};
    generate_game_root_moves(worker);
    std::string line = padded("E7E5");
    ASSERT_TRUE(parse_move(worker, line.data()));
    worker.setup_search_position(worker.game());
    std::memcpy(search, worker.board, sizeof search);
    ASSERT_TRUE(play_game_move(worker, ENTERED_MOVE_INDEX));
    EXPECT_EQ(std::memcmp(search, worker.board, sizeof search), 0);
    EXPECT_EQ(worker.hash_lo, keys[0]);
    EXPECT_EQ(worker.pawn_hash_hi, keys[3]);
}

TEST(RecordsGameMoves, AnnouncementCaseRules) {
    TestWorker own;
    Worker& worker = *own;
    XboardHostFor host(worker);  // what the records report is said in xboard's words
    frame_position(worker, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    worker.settings().force_mode = 0;
    worker.settings().computer_white = 1;
    const struct {
        int special;
        bool echo;
        const char* printed;
    } cases[] = {
        {5, false, "move a7a8Q\n"},
        {3, false, "move a7a8b\n"},
        {2, false, "move a7a8N\n"},
        {4, true, "echo a7a8R\n"},
    };
    for (const auto& c : cases) {
        worker.move_list[0] = MoveEntry{0, 81, 91, 0, 0, static_cast<int8_t>(c.special), 0};
        StdoutCapture capture;
        announce_move(worker, 0, c.echo);
        EXPECT_EQ(capture.text(), c.printed);
    }
    worker.settings().force_mode = 1;
    StdoutCapture quiet;
    announce_move(worker, 0, false);
    EXPECT_EQ(quiet.text(), "");
}

// The UCI front end records the GUI's moves while the engine plays a side
// and is not in force mode: recording says nothing, playing announces.
TEST(RecordsGameMoves, RecordingAMoveSaysNothingPlayingItAnnouncesIt) {
    TestWorker own;
    Worker& worker = *own;
    XboardHostFor host(worker);  // what the records report is said in xboard's words
    for (const bool played : {false, true}) {
        frame_position(worker, "4k3/8/8/8/8/8/P7/4K3 w - - 0 1");
        worker.settings().force_mode = 0;
        worker.settings().computer_white = 1;
        worker.move_list[0] = MoveEntry{0, 25, 26, 0, 0, 0, 0};  // e1f1
        bool made = false;
        std::string printed;
        {
            StdoutCapture capture;
            made = played ? play_game_move(worker, 0) : record_game_move(worker, 0);
            printed = capture.text();
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(printed, played ? "move e1f1\n" : "");
        EXPECT_EQ(worker.game().move_count, 1);
        EXPECT_EQ(worker.game().side, -1);
        EXPECT_EQ(worker.game().moves[0].to, 26);
    }
}

TEST(RecordsGameMoves, TheRecordHoldsTheLongestGameAndIsNeverWrittenPastItsEnd) {
    TestWorker own;
    Worker& worker = *own;
    XboardHostFor host(worker);  // what the records report is said in xboard's words
    frame_position(worker, START_FEN);
    int8_t start_board[120];
    uint16_t start_moved[120];
    std::memcpy(start_board, worker.game().board, sizeof start_board);
    std::memcpy(start_moved, worker.game().moved_count, sizeof start_moved);
    const char* cycle[] = {"G1F3", "G8F6", "F3G1", "F6G8"};
    for (int i = 0; i < MAX_GAME_PLIES; ++i) play(worker, {cycle[i % 4]});
    EXPECT_EQ(MAX_GAME_PLIES, 2 * 5949);
    EXPECT_EQ(worker.game().move_count, MAX_GAME_PLIES);
    EXPECT_STREQ(worker.game().move_text[MAX_GAME_PLIES - 2], "5949. Ngf3");
    EXPECT_EQ(worker.game().moved_count[27], 2975);  // far past what 8 bits count
    EXPECT_EQ(worker.game().position_history[MAX_GAME_PLIES - 1], worker.game().position_history[1]);
    std::string line = padded(cycle[2]);
    ASSERT_TRUE(parse_move(worker, line.data()));
    {
        StdoutCapture capture;
        EXPECT_FALSE(play_game_move(worker, ENTERED_MOVE_INDEX));
        EXPECT_EQ(capture.text(), "telluser game record full\n");  // no result
    }
    EXPECT_EQ(worker.game().move_count, MAX_GAME_PLIES);
    EXPECT_EQ(worker.game().board[46], 2);  // the knight stays on f3
    // The whole game can be taken back.
    while (worker.game().move_count > 0) take_back_game_move(worker);
    EXPECT_EQ(std::memcmp(start_board, worker.game().board, sizeof start_board), 0);
    EXPECT_EQ(std::memcmp(start_moved, worker.game().moved_count, sizeof start_moved), 0);
}

}  // namespace
