// The game records the real engine writes: tags, set-up positions, move
// numbers and results that any PGN reader replays (pgn-extract reads every
// record when the engine ends), and records that are never lost.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/engine_process.h"
#include "support/pgn_check.h"

namespace {

// The default small tables plus @RESIGN 3, which the settings table shows is stored as 3000.
const char* const RESIGNING_CONFIG = "@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n@RESIGN 3 ;\n";

// The tags of a game the engine watched in force mode (on no side).
std::string tags(const std::string& result, const std::string& fen) {
    // Tag lines end in CRLF because records are compared byte for byte; the date is whatever
    // pgn_date_today gives.
    std::string text = "[Event \"VADAVUZA\"]\r\n[Site \"?\"]\r\n[Date \"" + pgn_date_today() +
                       "\"]\r\n[Round \"?\"]\r\n[White \"?\"]\r\n[Black \"?\"]\r\n[Result \"" + result + "\"]\r\n";
    // Only a game that began from a set-up position carries the SetUp and FEN tags.
    if (!fen.empty()) text += "[SetUp \"1\"]\r\n[FEN \"" + fen + "\"]\r\n";
    return text;
}

// A .PAR file: the side ('W' or 'S'), then the given squares (0 = a1) on an empty board.
std::string par(char side, std::initializer_list<std::pair<int, char>> squares) {
    // Blanks stand for empty squares; square k sits at index 1 + k, so square 4 is e1 and square
    // 60 is e8.
    std::string bytes(66, ' ');
    bytes[0] = side;
    for (auto [k, letter] : squares) bytes[1 + k] = letter;
    bytes[65] = '.';
    return bytes;
}

// Each case sets up a position by one command, plays the moves in force mode, saves the final
// position as END and starts a new game, which writes "   1.pgn". The record must hold the
// expected FEN tag and move numbers (Black to move at move 5 begins "5... "), and loading it back
// with lg and saving it as BACK must give the same .PAR bytes as END.
TEST(GameRecords, SetUpGamesRecordTheirStartAndNumberTheirMoves) {
    const struct {
        const char* name;
        std::string set_up;  // the lines that put up the start position
        std::vector<const char*> moves;
        const char* fen;  // the FEN tag, "" for none
        const char* move_lines;
    } cases[] = {
        {"setboard, Black to move at move 5",
         "setboard r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 1 5",
         {"g8f6", "e1e2", "f6e4"},
         "r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 1 5",
         "5... Ngf6 \r\n6. Kee2 Nfxe4\r\n"},
        {"setboard, en passant at move 40",
         "setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40",
         {"e5d6", "e8d7"},
         "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 40",
         "40. exd6 Ked7\r\n"},
        {"edit, Black to move",
         "edit\n#\nKE1\nPA2\nC\nKE8\n.",
         {"e8e7", "a2a4"},
         "4k3/8/8/8/8/8/P7/4K3 b - - 0 1",
         "1... Kee7 \r\n2. a4 \r\n"},
        {"fenpos, castling both ways",
         "fenpos\nr3k3/8/8/8/8/8/8/4K2R w Kq",
         {"e1g1", "e8c8"},
         "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1",
         "1. 0-0 0-0-0\r\n"},
        {"position file", "lp\nstart", {"a1a8", "e8e7"}, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "1. Raa8 Kee7\r\n"},
        {"initial position", "new", {"e2e4", "e7e5"}, "", "1. e4 e5\r\n"},
    };
    for (const auto& c : cases) {
        EngineProcess e;
        // The sav directory holds the START.PAR that lp loads and the files that save writes.
        std::filesystem::create_directory(e.dir() + "/sav");
        e.write_file("sav/START.PAR", par('W', {{0, 'T'}, {4, 'K'}, {60, 'k'}}));
        e.send(c.set_up);
        e.send("force");  // otherwise the first move of the game makes the engine take the other side
        for (const char* move : c.moves) e.send(move);
        e.send("save\nEND");
        e.send("new");
        sync(e);
        EXPECT_EQ(e.unread().find("Fehlerzug"), std::string::npos) << c.name << "\n" << e.unread();
        // The game never finished, so its result is "*"; a line of two blanks stands between the
        // tags and the moves.
        EXPECT_EQ(e.file("   1.pgn"), tags("*", c.fen) + "  \r\n" + c.move_lines + "*\r\n") << c.name;
        // LG replays the record to the same position.
        e.write_file("G.PGN", e.file("   1.pgn"));
        e.send("lg\ng");
        e.send("save\nBACK");
        sync(e, 2);
        EXPECT_EQ(e.file("sav/BACK.PAR"), e.file("sav/END.PAR")) << c.name;
        quit(e);
    }
}

// Each case ends a game in a different way: by the GUI's result command, by a mate, stalemate,
// resignation or fifty-move claim reached through the engine's search, or unfinished by new or
// quit. The record must carry that result both in its Result tag and as its last line.
TEST(GameRecords, TheResultIsWhatTheGameKnows) {
    const struct {
        const char* name;
        std::string config;
        std::vector<const char*> lines;  // then quit
        const char* result;
    } cases[] = {
        {"the GUI's result", "", {"force", "e2e4", "e7e5", "result 1-0 {White wins on time}"}, "1-0"},
        {"the GUI's draw", "", {"force", "e2e4", "result 1/2-1/2 {Draw by agreement}"}, "1/2-1/2"},
        {"the GUI's word on an unfinished game", "", {"force", "e2e4", "result * {Aborted}"}, "*"},
        {"the engine mates", "", {"sd 3", "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go"}, "1-0"},
        {"the engine is mated", "", {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "force", "a1a8", "go"}, "1-0"},
        {"the engine is stalemated", "", {"setboard 7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "force", "f1f7", "go"}, "1/2-1/2"},
        {"the engine resigns",
         RESIGNING_CONFIG,
         {"setboard 4k3/8/8/8/8/8/QQQ5/4K3 w - - 0 1", "force", "a2a3", "sd 2", "go"},
         "1-0"},
        {"the engine claims the fifty-move rule",
         "",
         {"sd 1", "setboard 4k3/8/8/8/8/8/8/4K2R w - - 101 80", "go"},
         "1/2-1/2"},
        {"a new game ends an unfinished one", "", {"force", "e2e4", "new"}, "*"},
        {"quit ends an unfinished one", "", {"force", "e2e4"}, "*"},
    };
    for (const auto& c : cases) {
        // An empty config stands for the default small tables.
        EngineProcess e(c.config.empty() ? "@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n" : c.config);
        for (const char* line : c.lines) e.send(line);
        sync(e);
        quit(e);
        const std::string record = e.file("   1.pgn");
        const std::string result = c.result;
        EXPECT_NE(record.find("[Result \"" + result + "\"]\r\n"), std::string::npos) << c.name << "\n" << record;
        // The size check keeps compare's start position from wrapping around below zero: the tail
        // compared is the result between two CRLFs, result.size() + 4 bytes.
        EXPECT_TRUE(record.size() > result.size() + 4 &&
                    record.compare(record.size() - result.size() - 4, std::string::npos, "\r\n" + result + "\r\n") == 0)
            << c.name << "\n"
            << record;
    }
}

// A game with no move left on the board, whether nothing was played or the only move was taken
// back, must produce no record file.
TEST(GameRecords, AGameWithoutAMoveWritesNoRecord) {
    EngineProcess e;
    e.send("new");
    e.send("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    e.send("new");
    e.send("force");
    e.send("e2e4");
    e.send("undo");
    e.send("new");
    sync(e);
    quit(e);
    EXPECT_TRUE(game_record_paths(e.dir()).empty());
}

TEST(GameRecords, WhenEveryNumberIsTakenTheUserIsTold) {
    EngineProcess e;
    // Takes 9999 record numbers with empty files, leaving the game that ends on new without a free
    // one.
    const std::vector<std::string> taken = create_empty_records(e.dir(), 9999);
    e.send("force");
    e.send("e2e4");
    e.send("new");
    sync(e);
    // The engine must report this with a telluser line rather than overwrite a file.
    EXPECT_NE(e.output().find("\ntelluser "), std::string::npos) << e.output();
    quit(e);
    for (const std::string& path : taken) {
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << path;  // none was overwritten
        std::filesystem::remove(path);
    }
}

TEST(GameRecords, EnginesSavingIntoOneDirectoryLoseNoRecord) {
    constexpr int GAMES = 25;    // each
    constexpr int TAKEN = 2000;  // numbers taken before: every save searches a while for a free one
    // Each engine's games open with its own moves, so that every record tells whose it is.
    const char* const games[] = {"e2e4\ne7e5\ng1f3", "d2d4\nd7d5\nc2c4", "c2c4\ne7e5\nb1c3", "g1f3\nd7d5\ng2g3"};
    const char* const records[] = {"1. e4 e5\r\n2. Ngf3 ", "1. d4 d5\r\n2. c4 ", "1. c4 e5\r\n2. Nbc3 ",
                                   "1. Ngf3 d5\r\n2. g3 "};
    EngineProcess first;
    // The three others share first's directory and configuration, so they must end before first,
    // which is why they are quit in reverse order below.
    EngineProcess second{SameDirectoryAs{first}}, third{SameDirectoryAs{first}}, fourth{SameDirectoryAs{first}};
    EngineProcess* engines[] = {&first, &second, &third, &fourth};
    const std::vector<std::string> taken = create_empty_records(first.dir(), TAKEN);
    for (int k = 0; k < 4; ++k) {
        std::string script;
        for (int g = 0; g < GAMES; ++g) script += std::string("force\n") + games[k] + "\nnew\n";
        // Each engine gets all 25 games in one write, so the four save at the same time and race
        // for free numbers.
        engines[k]->send_raw(script);
    }
    for (EngineProcess* e : engines) sync(*e);
    for (int k = 3; k >= 0; --k) quit(*engines[k]);
    // The empty files are removed before counting, leaving only the games' records.
    for (const std::string& path : taken) std::filesystem::remove(path);
    int found[4] = {0, 0, 0, 0};
    for (const std::string& path : game_record_paths(first.dir())) {
        std::ifstream in(path, std::ios::binary);
        const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int owners = 0;
        for (int k = 0; k < 4; ++k)
            if (record.find(records[k]) != std::string::npos) ++found[k], ++owners;
        EXPECT_LE(owners, 1) << path << "\n" << record;  // no two games in one file
    }
    // Each engine must be found in exactly 25 records: none lost and none written twice.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(found[k], GAMES) << games[k];
}

TEST(GameRecords, PgnExtractReadsARecord) {
    // Without pgn-extract the test is skipped, unless ZAZA_REQUIRE_PGN_EXTRACT is set, which turns
    // the absence into a failure.
    if (!pgn_extract_available()) {
        if (pgn_extract_required()) FAIL() << "pgn-extract is required (ZAZA_REQUIRE_PGN_EXTRACT) but not installed";
        GTEST_SKIP() << "pgn-extract is not installed: the engines' records are not read by an independent reader";
    }
    EngineProcess e;
    e.send("force");
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}) e.send(move);
    e.send("new");
    sync(e);
    quit(e);
    // Exactly one record, for the game that new ended.
    ASSERT_EQ(game_record_paths(e.dir()).size(), 1u);
    // The destructor reads it; a record that pgn-extract does not take is caught here too.
    e.write_file("   2.pgn", "[Event \"x\"]\r\n  \r\n1. e4 e5\r\n2. Ngf3 \r\n");
    // A record with no result, written under a record file name, must make the check report a
    // non-fatal failure naming the missing result.
    EXPECT_NONFATAL_FAILURE(expect_records_read_cleanly(e.dir()), "Missing result");
    // Removed so that the destructor's own check sees only the engine's record.
    std::filesystem::remove(e.dir() + "/   2.pgn");
}

}  // namespace
