// The game record file, the position file and the game loader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/position.h"
#include "frame/frame_fixture.h"
#include "frame/stdin_feed.h"
#include "records/game_moves.h"
#include "records/pgn.h"
#include "records/position_file.h"
#include "search/state.h"
#include "support/pgn_check.h"
#include "support/test_worker.h"

namespace {

// Saves the same three-move game with the engine on each colour and on neither. It checks the
// numbered file names, the player tags, and the cases where no file is written.
TEST(RecordsPgn, HeaderMovePairsAndFileNumbers) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);
    worker.settings().pgn_enabled = 1;
    worker.settings().computer_black = 1;
    play_typed_moves(worker, {"E2E4", "E7E5", "G1F3"});
    save_pgn(worker.game(), worker.settings());
    // The four tags every record starts with. The date comes from the same helper the writer uses,
    // so the comparison doesn't depend on the day.
    const std::string head =
        "[Event \"VADAVUZA\"]\r\n[Site \"?\"]\r\n[Date \"" + pgn_date_today() + "\"]\r\n[Round \"?\"]\r\n";
    // Records are numbered from 1, with the number padded to four characters by blanks. Ngf3 shows
    // that the from file is written even when only one knight can reach f3.
    EXPECT_EQ(work.read("   1.pgn"), head +
                                         "[White \"Opponent \"]\r\n[Black \"Zazadiziv\"]\r\n[Result \"*\"]\r\n"
                                         "  \r\n1. e4 e5\r\n2. Ngf3 \r\n*\r\n");
    worker.settings().computer_black = 0;
    worker.settings().computer_white = 1;
    save_pgn(worker.game(), worker.settings());
    // 42 characters cover the two player tags: [White "Zazadiziv"] and [Black "Opponent "] are
    // each 19 characters plus CR LF.
    EXPECT_EQ(work.read("   2.pgn").substr(head.size(), 42), "[White \"Zazadiziv\"]\r\n[Black \"Opponent \"]\r\n");
    worker.settings().computer_white = 0;
    save_pgn(worker.game(), worker.settings());
    // With neither colour played by the engine, both players are ?: two lines of 11 characters
    // plus CR LF, 26 in all.
    EXPECT_EQ(work.read("   3.pgn").substr(head.size(), 26), "[White \"?\"]\r\n[Black \"?\"]\r\n");
    worker.game().move_count = 0;  // no move played: no record
    save_pgn(worker.game(), worker.settings());
    // The next free number is still 4, so its absence shows that no file was written at all.
    EXPECT_FALSE(std::filesystem::exists("   4.pgn"));
    worker.game().move_count = 3;
    worker.settings().pgn_enabled = 0;
    save_pgn(worker.game(), worker.settings());
    EXPECT_FALSE(std::filesystem::exists("   4.pgn"));
    worker.settings().pgn_enabled = 1;
}

// Four processes save 25 records each at the same moment, into a directory that already holds 3000
// numbered records. No save may overwrite another.
TEST(RecordsPgn, ProcessesSavingAtOnceKeepEveryRecord) {
    TestWorker own;
    Worker& worker = *own;
    constexpr int PROCESSES = 4, SAVES = 25;
    constexpr int TAKEN = 3000;  // numbers taken before: every save searches a while for a free one
    TempWorkDir work;
    const std::vector<std::string> taken = create_empty_records(work.path(), TAKEN);
    frame_position(worker, START_FEN);
    worker.settings().pgn_enabled = 1;
    play_typed_moves(worker, {"E2E4"});
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < PROCESSES; ++k) {
        const pid_t child = fork();
        if (child == 0) {
            // The child closes its copy of the write end. Otherwise the read below would never see
            // end of file.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) < 0) _exit(1);  // returns when the parent closes its end: all start at once
            for (int s = 0; s < SAVES; ++s) save_pgn(worker.game(), worker.settings());
            // _exit skips the gtest teardown and the atexit handlers that the child inherited from
            // the parent.
            _exit(0);
        }
        children.push_back(child);
    }
    close(start[0]);
    // Closing the last write end ends every child's blocked read at once.
    close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 3000 taken records plus 4 × 25 new saves make 3100. Any overwritten or lost save lowers the
    // count.
    EXPECT_EQ(game_record_paths(work.path()).size(), static_cast<std::size_t>(TAKEN + PROCESSES * SAVES));
    for (const std::string& path : taken) std::filesystem::remove(path);
}

TEST(RecordsPositionFile, SavedInitialPositionAndLoadBack) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);
    // The saved file must hold exactly what initial_par() gives for the start position.
    ASSERT_EQ(save_position(worker.game(), "START"), 0);  // creates ./sav
    EXPECT_EQ(work.read("sav/START.PAR"), initial_par());
    ASSERT_EQ(save_position(worker.game(), "TWO WORDS"), 0);  // cut at the blank
    EXPECT_EQ(work.read("sav/TWO.PAR"), initial_par());

    // A different position is set up first, so the load below has something to change.
    frame_position(worker, "4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    ASSERT_EQ(load_position(worker, "START"), 0);
    int8_t expected[120];
    // The loaded board is kept. START_FEN is then set up directly, and the two boards must match
    // byte for byte.
    std::memcpy(expected, worker.game().board, sizeof expected);
    frame_position(worker, START_FEN);
    EXPECT_EQ(std::memcmp(expected, worker.game().board, sizeof expected), 0);
    // castling stays possible on both sides: the kings and rooks count as unmoved
    ASSERT_EQ(load_position(worker, "START"), 0);
    EXPECT_EQ(worker.game().moved_count[25] + worker.game().moved_count[21] + worker.game().moved_count[28] +
                  worker.game().moved_count[95],
              0);
    EXPECT_EQ(worker.game().castled.white + worker.game().castled.black, 0);
    EXPECT_EQ(worker.game().moved_count[45], 1);  // empty squares count as moved
    EXPECT_EQ(worker.game().side, 1);
}

// A truncated, an empty and a missing file each return -1 and must leave the board as it was. A
// file of full length made of unknown letters still loads.
TEST(RecordsPositionFile, ShortMissingAndStrangeFiles) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);
    ASSERT_EQ(save_position(worker.game(), "A"), 0);
    const std::string full = work.read("sav/A.PAR");
    // The expected -1 shows that 40 bytes is shorter than a saved file, so this is the truncated
    // case.
    work.write("sav/SHORT.PAR", full.substr(0, 40));
    work.write("sav/EMPTY.PAR", "");
    // The strange file: a leading S, 64 unknown letters, a dot and 100 K's.
    work.write("sav/ODD.PAR", "S" + std::string(64, '?') + "." + std::string(100, 'K'));
    frame_position(worker, "4k3/8/8/8/8/8/8/4K2R b K - 0 1");
    int8_t before[120];
    std::memcpy(before, worker.game().board, sizeof before);
    EXPECT_EQ(load_position(worker, "SHORT"), -1);
    EXPECT_EQ(load_position(worker, "EMPTY"), -1);
    EXPECT_EQ(load_position(worker, "MISSING"), -1);
    // None of the three failed loads touched the board.
    EXPECT_EQ(std::memcmp(before, worker.game().board, sizeof before), 0);
    EXPECT_EQ(load_position(worker, "ODD"), 0);  // unknown letters are empty squares
    // Every square from 21 to 98 that is not OFF_BOARD must be empty after the strange load.
    for (int s = 21; s <= 98; ++s) {
        if (worker.game().board[s] != OFF_BOARD) {
            EXPECT_EQ(worker.game().board[s], 0) << s;
        }
    }
    EXPECT_EQ(worker.game().side, -1);
    EXPECT_EQ(worker.game().castled.white, 1);
}

// The game state a load must reproduce: board, side, count, castling counters.
struct GameState {
    int8_t board[120];
    // Per-square moved counters, which the position-file tests read for castling.
    uint8_t moved[120];
    int32_t side, count, castled_white, castled_black, ep;
    // Copies the arrays by value, so a later load or reset of the game can't change the snapshot.
    explicit GameState(const Game& game) {
        std::memcpy(board, game.board, sizeof board);
        std::memcpy(moved, game.moved_count, sizeof moved);
        side = game.side;
        count = game.move_count;
        castled_white = game.castled.white;
        castled_black = game.castled.black;
        ep = game.ep_square;
    }
    // Two states are equal only when board, moved counters, side, move count, both castled
    // counters and the e.p. square all match.
    bool operator==(const GameState& o) const {
        return std::memcmp(board, o.board, sizeof board) == 0 && std::memcmp(moved, o.moved, sizeof moved) == 0 &&
               side == o.side && count == o.count && castled_white == o.castled_white &&
               castled_black == o.castled_black && ep == o.ep;
    }
};

// Castling both ways, captures, en passant and an under-promotion, as xboard
// saves it: tags, comments, move numbers split from their moves, a result.
const char* const XBOARD_GAME =
    "[Event \"Computer Chess Game\"]\n[Site \"vm\"]\n[Date \"2026.12.12\"]\n[Round \"1\"]\n"
    "[White \"zazadiziv\"]\n[Black \"fairymax\"]\n[Result \"*\"]\n[TimeControl \"30+1\"]\n\n"
    "1. e4 {+0.03/8} d5 {+0.11/8 8} 2. exd5 {+0.22/9 1.3} c5 {+0.21/7 2.3} 3.\n"
    "dxc6 {+0.14/8 1.1} Nf6 4. cxb7 e6 5. bxa8=N Be7 6. Nc3 O-O 7. d3 Nc6 8. Be3\n"
    "Qc7 9. Qd2 h6 10. O-O-O {White resigns} *\n\n"
    "[Event \"the next game\"]\n\n1. d4 *\n";

// Plays a game and saves it in the engine's own format. It then loads that record and xboard's
// version of the same moves, and each must give the identical state.
TEST(RecordsLoadPgn, OwnAndXboardRecordsLoadToTheSamePosition) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);
    // 00 and 000 are the typed forms of castling short and long, matching O-O and O-O-O in
    // XBOARD_GAME.
    play_typed_moves(worker, {"E2E4", "D7D5", "E4D5", "C7C5", "D5C6", "G8F6", "C6B7", "E7E6", "B7A8N", "F8E7", "B1C3",
                              "00", "D2D3", "B8C6", "C1E3", "D8C7", "D1D2", "H7H6", "000"});
    const GameState played(worker.game());
    save_pgn(worker.game(), worker.settings());
    // The record is copied to G1.PGN so that it can be opened by a typed name.
    work.write("G1.PGN", work.read("   1.pgn"));
    work.write("XB.PGN", XBOARD_GAME);
    for (const char* name : {"G1      ", "XB"}) {  // as typed: blank padded
        frame_position(worker, "4k3/8/8/8/8/8/8/4K2R b K - 0 1");
        // Set before each load, so the check below shows that a load clears both computer colours.
        worker.settings().computer_black = 1;
        load_pgn(worker, open_game_file(name));
        EXPECT_TRUE(GameState(worker.game()) == played) << name;
        EXPECT_EQ(worker.game().castled.white + worker.game().castled.black, 2)
            << name;  // both sides castled in the game
        EXPECT_EQ(worker.settings().computer_white + worker.settings().computer_black, 0) << name;
    }
}

// Each record holds one move that needs the file, the rank or a legality test to tell which man
// moved. Cases with from and to of 0 must stop with nothing replayed.
TEST(RecordsLoadPgn, FileRankAndLegalityChooseTheMover) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);  // the tables the replay needs
    const struct {
        const char* fen;
        const char* moves;
        int from, to;  // the man that must have moved
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "1. Rad1", 21, 24},
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "1. Rfd1", 26, 24},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "1. exd5", 35, 64},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "1. cxd5", 33, 64},
        {"4k3/4r3/8/1N6/8/8/4N3/4K3 w - - 0 1", "1. Nd4", 62, 54},  // the knight on e2 is pinned
        {"4k3/5R2/8/8/8/8/8/K4R2 w - - 0 1", "1. R1f3", 26, 46},
        {"4k3/5R2/8/8/8/8/8/K4R2 w - - 0 1", "1. Rff3", 0, 0},  // both rooks stand on the f-file: stops
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "1. Rd1", 0, 0},    // two rooks: stops
    };
    for (const auto& c : cases) {
        // The FEN and SetUp tags start the replay from the case's position instead of the initial
        // one.
        work.write("T.PGN", std::string("[FEN \"") + c.fen + "\"]\n[SetUp \"1\"]\n\n" + c.moves + " *\n");
        load_pgn(worker, open_game_file("T"));
        EXPECT_EQ(worker.game().move_count, c.from ? 1 : 0) << c.fen << " " << c.moves;
        if (c.from) {
            // An emptied from square and a filled to square show which of the two men moved.
            EXPECT_EQ(worker.game().board[c.from], 0) << c.fen << " " << c.moves;
            EXPECT_NE(worker.game().board[c.to], 0) << c.fen << " " << c.moves;
        }
    }
}

// Move texts always carry the from file. The rank takes its place when another man on that file
// can also reach the target, and both are written when neither alone tells the men apart, as in
// Qh4e1.
TEST(RecordsPgn, MoveTextsNameOneManWhereTheFileDoesNot) {
    TestWorker own;
    Worker& worker = *own;
    const struct {
        const char* fen;
        const char* typed;
        const char* text;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "A1D1", "1. Rad1"},
        {"4k3/8/8/8/8/8/8/1N1N1K2 w - - 0 1", "B1C3", "1. Nbc3"},
        {"4k3/5R2/8/8/8/8/8/K4R2 w - - 0 1", "F1F3", "1. R1f3"},
        {"4k3/8/8/1N6/8/8/8/1N2K3 w - - 0 1", "B1C3", "1. N1c3"},
        {"4k3/5R2/8/8/8/5P2/8/K4R2 w - - 0 1", "F1F2", "1. Rff2"},  // the other rook is blocked
        {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "H4E1", "1. Qh4e1"},
    };
    for (const auto& c : cases) {
        frame_position(worker, c.fen);
        play_typed_moves(worker, {c.typed});
        // move_text[0] is the first half-move's text, including its move number.
        EXPECT_STREQ(worker.game().move_text[0], c.text) << c.fen;
    }
}

// Each king walks away and back before any castling. The replay must still count the kings as
// moved, both from the initial position and from a FEN with all four castling rights.
TEST(RecordsLoadPgn, TheReplayKeepsTheCastlingItLost) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);  // the tables the replay needs
    for (const char* start : {"", "[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\"]\n\n"}) {
        work.write("K.PGN", std::string(start) + (*start ? "1. Kf1 Kf8 2. Ke1 Ke8\n"
                                                         : "1. e4 e5 2. Nf3 Nf6 3. Bc4 Bc5 4. Kf1 Kf8 5. Ke1 Ke8\n"));
        load_pgn(worker, open_game_file("K"));
        // 10 half-moves from the initial position, 4 from the FEN.
        ASSERT_EQ(worker.game().move_count, *start ? 4 : 10) << start;
        generate_game_root_moves(worker);
        // No root move of the final position may carry a special code of 65 or more. Squares 25
        // and 95 must show nonzero moved counts.
        for (int i = 0; i < worker.root_move_count; ++i) EXPECT_LT(worker.root_moves[i].special, 65) << start;
        EXPECT_NE(worker.game().moved_count[25], 0);
        EXPECT_NE(worker.game().moved_count[95], 0);
    }
}

// Each record replays up to the first token that can't be read or played, and keeps what came
// before. The count shows where it stopped.
TEST(RecordsLoadPgn, StopsAtTheFirstUnclearTokenAndNeverPastTheRecord) {
    TestWorker own;
    Worker& worker = *own;
    TempWorkDir work;
    frame_position(worker, START_FEN);  // the tables the replay needs
    const struct {
        const char* text;
        int replayed;
    } cases[] = {
        {"[Event \"x\"]\r\n  \r\n1. e4 e5\r\n2. Nf3+ Nc6\r\n", 4},  // check marks are read
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n1. d4 d5\n", 6},     // the first game only
        {"1. e4 e5\r\n2. Ngf3 Nbc6\r\n3. Bfb5 a6\r\n", 6},
        {"1. e4 e5\n2. Qh5 Ke7\n3. Qxe5#\n", 5},                // line feeds alone
        {"1. e4 d5\n2. d4 dxe4\n3. d5 c5\n4. dxc6\n", 7},       // e.p. by destination
        {"1. e4 e5 2. Ke2 Ke7 3. Ke1 0-0\n", 5},                // the black king has moved
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4\n", 0},  // a refused FEN replays nothing
        {"garbage\n\x01\x02\xff\n", 0},
        {"1. e5\n", 0},
        {"1. 0-0\n", 0},
        {"1. N\n", 0},
        {"1.\n", 0},
    };
    for (const auto& c : cases) {
        work.write("T.PGN", c.text);
        load_pgn(worker, open_game_file("T"));
        // The count of half-moves replayed; for example, 5 for the mate in three, since Qxe5# is
        // the fifth.
        EXPECT_EQ(worker.game().move_count, c.replayed) << c.text;
    }
    // 500 half-moves of knight shuffling: the record takes them all.
    std::string many;
    // Both sides shuttle a knight out and back, so every move stays legal and the position repeats
    // every four half-moves.
    const char* cycle[] = {"Ngf3", "Ngf6", "Nfg1", "Nfg8"};
    // Each line holds two half-moves: i = 0 writes 1. Ngf3 Ngf6 and i = 2 writes 2. Nfg1 Nfg8. The
    // 250 lines make 500 half-moves.
    for (int i = 0; i < 500; i += 2)
        many += std::to_string(i / 2 + 1) + ". " + cycle[i % 4] + " " + cycle[(i + 1) % 4] + "\r\n";
    work.write("MANY.PGN", many);
    load_pgn(worker, open_game_file("MANY"));
    EXPECT_EQ(worker.game().move_count, 500);
    // A 5000-letter token ahead of the moves is not read as a move, so nothing is replayed.
    work.write("long.pgn", std::string(5000, 'e') + "\n1. e4\n");
    load_pgn(worker, open_game_file("LONG"));  // found under its lower-case name
    EXPECT_EQ(worker.game().move_count, 0);
}

}  // namespace
