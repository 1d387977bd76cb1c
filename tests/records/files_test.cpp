// The game record file, the position file and the game loader.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "board/position.h"
#include "frame/frame_fixture.h"
#include "frame/stdin_feed.h"
#include "records/game_moves.h"
#include "records/pgn.h"
#include "records/position_file.h"
#include "search/state.h"

namespace {

std::string today() {
    char date[9];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    return date;
}

TEST(RecordsPgn, HeaderMovePairsAndFileNumbers) {
    TempWorkDir work;
    frame_position(START_FEN);
    pgn_enabled = 1;
    computer_black = 1;
    play_typed_moves({"E2E4", "E7E5", "G1F3"});
    save_pgn();
    const std::string head = "[Event \"VADAVUZA\"]\r\n[Date \"" + today() + "\"]\r\n";
    EXPECT_EQ(work.read("   1.pgn"),
              head + "[White \"Opponent \"]\r\n[Black \"Zazadiziv\"]\r\n  \r\n1. e4 e5\r\n2. Ngf3 \r\n");
    computer_black = 0;
    computer_white = 1;
    save_pgn();
    EXPECT_EQ(work.read("   2.pgn").substr(head.size(), 42), "[White \"Zazadiziv\"]\r\n[Black \"Opponent \"]\r\n");
    computer_white = 0;
    game_move_count = 0;
    save_pgn();
    EXPECT_EQ(work.read("   3.pgn"), head + "  \r\n");
    pgn_enabled = 0;
    save_pgn();
    EXPECT_EQ(work.read("   4.pgn"), "");
    pgn_enabled = 1;
}

TEST(RecordsPositionFile, SavedInitialPositionAndLoadBack) {
    TempWorkDir work;
    frame_position(START_FEN);
    ASSERT_EQ(save_position("START"), 0);  // creates ./sav
    EXPECT_EQ(work.read("sav/START.PAR"), initial_par());
    ASSERT_EQ(save_position("TWO WORDS"), 0);  // cut at the blank
    EXPECT_EQ(work.read("sav/TWO.PAR"), initial_par());

    frame_position("4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    ASSERT_EQ(load_position("START"), 0);
    int8_t expected[120];
    std::memcpy(expected, game_board, sizeof expected);
    frame_position(START_FEN);
    EXPECT_EQ(std::memcmp(expected, game_board, sizeof expected), 0);
    // castling stays possible on both sides: the kings and rooks count as unmoved
    ASSERT_EQ(load_position("START"), 0);
    EXPECT_EQ(moved_count[25] + moved_count[21] + moved_count[28] + moved_count[95], 0);
    EXPECT_EQ(castled[0].white + castled[0].black, 0);
    EXPECT_EQ(moved_count[45], 1);  // empty squares count as moved
    EXPECT_EQ(game_side, 1);
}

TEST(RecordsPositionFile, ShortMissingAndStrangeFiles) {
    TempWorkDir work;
    frame_position(START_FEN);
    ASSERT_EQ(save_position("A"), 0);
    const std::string full = work.read("sav/A.PAR");
    work.write("sav/SHORT.PAR", full.substr(0, 40));
    work.write("sav/EMPTY.PAR", "");
    work.write("sav/ODD.PAR", "S" + std::string(64, '?') + "." + std::string(100, 'K'));
    frame_position("4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    int8_t before[120];
    std::memcpy(before, game_board, sizeof before);
    EXPECT_EQ(load_position("SHORT"), -1);
    EXPECT_EQ(load_position("EMPTY"), -1);
    EXPECT_EQ(load_position("MISSING"), -1);
    EXPECT_EQ(std::memcmp(before, game_board, sizeof before), 0);
    EXPECT_EQ(load_position("ODD"), 0);  // unknown letters are empty squares
    for (int s = 21; s <= 98; ++s) {
        if (game_board[s] != OFF_BOARD) {
            EXPECT_EQ(game_board[s], 0) << s;
        }
    }
    EXPECT_EQ(game_side, -1);
    EXPECT_EQ(castled[0].white, 1);
}

TEST(RecordsLoadPgn, ReplaysSavedGamesAndStopsAtTheFirstUnclearToken) {
    TempWorkDir work;
    frame_position(START_FEN);
    // Castling both ways, captures, en passant and an under-promotion.
    play_typed_moves({"E2E4", "D7D5", "E4D5", "C7C5", "D5C6", "G8F6", "C6B7", "E7E6", "B7A8N", "F8E7", "B1C3", "00",
                      "D2D3", "B8C6", "C1E3", "D8C7", "D1D2", "H7H6", "000"});
    int8_t final_board[120];
    std::memcpy(final_board, game_board, sizeof final_board);
    const int count = game_move_count;
    save_pgn();
    work.write("G1.PGN", work.read("   1.pgn"));
    frame_position("4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    load_pgn(open_game_file("G1      "));  // as typed: blank padded
    EXPECT_EQ(game_move_count, count);
    EXPECT_EQ(std::memcmp(final_board, game_board, sizeof final_board), 0);
    EXPECT_EQ(game_side, -1);
    EXPECT_EQ(castled[0].white + castled[0].black, 0);  // the loader leaves castled flags clear

    const struct {
        const char* text;
        int replayed;
    } cases[] = {
        {"[Event \"x\"]\r\n  \r\n1. e4 e5\r\n2. Nf3+ Nc6\r\n", 2},  // a check mark stops
        {"1. e4 e5\r\n2. Ngf3 Nbc6\r\n3. Bfb5 a6\r\n", 6},
        {"1. e4 e5\n2. Qh5 Ke7\n3. Qxe5\n", 5},            // line feeds alone
        {"1. e4 d5\n2. d4 dxe4\n3. d5 c5\n4. dxc6\n", 7},  // e.p. by destination
        {"garbage\n\x01\x02\xff\n", 0},
        {"1. e5\n", 0},
        {"1. 0-0\n", 0},
        {"1. N\n", 0},
        {"1.\n", 0},
    };
    for (const auto& c : cases) {
        work.write("T.PGN", c.text);
        load_pgn(open_game_file("T"));
        EXPECT_EQ(game_move_count, c.replayed) << c.text;
    }
    // 500 moves of knight shuffling: the record takes 340 and the reading stops there.
    std::string many;
    const char* cycle[] = {"Ngf3", "Ngf6", "Nfg1", "Nfg8"};
    for (int i = 0; i < 500; i += 2)
        many += std::to_string(i / 2 + 1) + ". " + cycle[i % 4] + " " + cycle[(i + 1) % 4] + "\r\n";
    work.write("MANY.PGN", many);
    load_pgn(open_game_file("MANY"));
    EXPECT_EQ(game_move_count, MAX_GAME_PLIES);
    work.write("long.pgn", std::string(5000, 'e') + "\n1. e4\n");
    load_pgn(open_game_file("LONG"));  // found under its lower-case name
    EXPECT_EQ(game_move_count, 0);
}

}  // namespace
