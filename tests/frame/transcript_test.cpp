// The real engine through pipes: the protocol examples, one transcript each.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include "book/makebook.h"
#include "frame/engine_process.h"
#include "frame/frame_fixture.h"
#include "support/claim_check.h"
#include "support/line_check.h"

namespace {

const char* const GREETING = "Hier ist ZazaDiziv\n";
// A clock that gives the first move several minutes.
const char* const LONG_THINK = "level 1 100 0";

// How often `text` occurs in `in`.
int count_of(const std::string& in, const std::string& text) {
    int n = 0;
    for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++n;
    return n;
}

// An initial-position .PAR with the given squares (index 0 = a1) replaced.
std::string par(char side, std::initializer_list<std::pair<int, char>> squares, bool initial = false) {
    // Side, 64 squares, '.'; built in place (GCC 12 warns falsely about the
    // concatenated form under link-time optimisation).
    std::string bytes = initial ? initial_par() : std::string(66, ' ');
    if (!initial) bytes[65] = '.';
    bytes[0] = side;
    for (auto [k, letter] : squares) bytes[1 + k] = letter;
    return bytes;
}

// The faults of the thinking lines and the move printed after `from` by a
// search of the UCI-style `position` (support/line_check.h).
std::string search_faults(const EngineProcess& e, const std::string& position, std::size_t from,
                          bool protocol_2 = false) {
    RuleBoard board;
    if (!uci_position(position, &board)) return "no position: " + position;
    return xboard_output_faults(board, e.output().substr(from), protocol_2);
}

TEST(FrameTranscript, GreetsAtEveryGameStart) {
    EngineProcess e;
    ASSERT_TRUE(e.expect(GREETING));
    for (const char* input : {"new", "T30", "edit\n#\nKE1\nC\nKE8\n.", "fenpos\n4k3/8/8/8/8/8/8/4K3 w",
                              "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "result 1/2-1/2"}) {
        e.send(input);
        EXPECT_TRUE(e.expect(GREETING)) << input << "\n" << e.output();
    }
    quit(e);
}

TEST(FrameTranscript, LevelAndIllegalMoveReplies) {
    EngineProcess e;
    e.send("level 40 5 0");
    EXPECT_TRUE(e.expect("echo level 40 6\n"));
    e.send("e2e5");
    EXPECT_TRUE(e.expect("echo Fehlerzug E2E5     \n"));
    e.send("e2xe4");  // not a separator: rejected without a word
    sync(e);
    EXPECT_EQ(e.output().find("E2XE4"), std::string::npos);
    quit(e);
}

TEST(FrameTranscript, FirstMoveMakesTheEngineTakeBlackAndReply) {
    EngineProcess e;
    e.send("sd 2");
    e.send("e2e4");
    ASSERT_TRUE(e.expect("move ")) << e.output();
    quit(e);
    EXPECT_EQ(search_faults(e, "position startpos moves e2e4", 0), "");
    const std::string record = e.file("   1.pgn");
    EXPECT_NE(record.find("[White \"Opponent \"]\r\n[Black \"Zazadiziv\"]\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1. e4 "), std::string::npos) << record;
}

TEST(FrameTranscript, QuestionMarkMovesAtOnceAndForceStops) {
    EngineProcess e;
    e.send(LONG_THINK);
    e.send("go");
    e.drain(400);
    EXPECT_EQ(e.output().find("move "), std::string::npos);
    e.send("?");
    EXPECT_TRUE(e.expect("move ", 3000)) << e.output();
    e.send("e7e5");  // engine played White; reply and let it think again
    e.drain(400);
    e.send("force");
    sync(e);
    e.drain(1000);
    EXPECT_EQ(e.unread().find("move "), std::string::npos) << e.output();
    quit(e);
}

TEST(FrameTranscript, QuitEndsTheProcessWhileThinking) {
    EngineProcess e;
    e.send(LONG_THINK);
    e.send("go");
    e.drain(300);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(3000), 0);
}

TEST(FrameTranscript, UndoRemoveAndRedoShapeTheRecord) {
    EngineProcess e;
    for (const char* line : {"force", "e2e4", "e7e5", "g1f3", "remove", "+", "b1c3", "undo", "new"}) e.send(line);
    ASSERT_TRUE(e.expect(GREETING));
    ASSERT_TRUE(e.expect(GREETING));
    quit(e);
    EXPECT_NE(e.file("   1.pgn").find("  \r\n1. e4 e5\r\n"), std::string::npos) << e.file("   1.pgn");
}

// The draw claims the engine makes before its move speak of the position on
// the board: each is checked against an independent count of the game's
// positions (what xboard tests before it accepts a claim).
TEST(FrameTranscript, DrawClaimsOnlyForARealRepetitionOrFiftyMoves) {
    const std::string dance = "g1f3 g8f6 f3g1 f6g8 ";
    const std::string shuffle = "e8d8 h1h2 d8e8 h2h1 ";
    const struct {
        const char* name;
        std::string fen;  // "" for the initial position after "new"
        std::string moves;
        const char* before_go;
        bool repetition, fifty;
    } cases[] = {
        // The same placement with either side to move, none of them three times.
        {"rook shuffle", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         "a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 a2a3 d8e8 a3a1 e8d8 a1a2 d8e8 a2a1", "level 0 1 0", false, false},
        // Earlier positions repeated, the one on the board is new.
        {"dance then e4", "", dance + dance + dance + "e2e4", "", false, false},
        {"dance", "", dance + dance + dance, "", true, false},
        {"rook thrice", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 a2a1 d8e8", "", true, false},
        {"rook twice", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a1 d8e8", "", false, false},
        // The position a capture made counts as its first occurrence; Black claims.
        {"after a capture", "4k3/7p/8/8/8/8/p6P/R3K3 w - - 0 1", "a1a2 e8d8 a2a3 d8e8 a3a2 e8d8 a2a3 d8e8 a3a2", "",
         true, false},
        // The first occurrence could take en passant, the later ones cannot.
        {"en passant possible", "4k3/7p/8/8/1p6/8/P7/4K2R w - - 0 1", "a2a4 " + shuffle + shuffle, "", false, false},
        {"en passant impossible", "4k3/7p/8/8/8/1p6/P7/4K2R w - - 0 1", "a2a4 " + shuffle + shuffle, "", true, false},
        // White could castle at the first occurrence only.
        {"castling right lost", "4k3/7p/8/8/8/8/7P/4K2R w K - 0 1", "h1g1 e8d8 g1h1 d8e8 h1g1 e8d8 g1h1 d8e8", "",
         false, false},
        {"castling right lost, then thrice", "4k3/7p/8/8/8/8/7P/4K2R w K - 0 1",
         "h1g1 e8d8 g1h1 d8e8 h1g1 e8d8 g1h1 d8e8 h1g1 e8d8 g1h1 d8e8", "", true, false},
        {"fifty moves", "4k3/8/8/8/8/8/8/4K2R w - - 101 80", "", "", false, true},
        // A take-back restores the counts of the position before the move.
        {"fifty moves after an undo", "4k3/8/8/8/8/8/8/4K2R w - - 99 80", "h1h2 e8d8 undo e8d7", "", false, true},
        {"dance after an undo", "", dance + dance + "g1f3 g8f6 f3g1 undo f3g1 f6g8", "", true, false},
        {"not yet fifty moves", "4k3/8/8/8/8/8/8/4K2R w - - 98 80", "", "", false, false},
    };
    EngineProcess e;
    e.send("xboard");
    e.send("sd 1");
    for (const auto& c : cases) {
        e.send("new");
        e.send("force");
        if (!c.fen.empty()) e.send("setboard " + c.fen);
        std::vector<std::string> moves;
        std::istringstream words(c.moves);
        for (std::string m; words >> m;) {
            if (m == "undo")
                moves.pop_back();
            else
                moves.push_back(m);
            e.send(m);
        }
        if (*c.before_go) e.send(c.before_go);
        sync(e);
        const std::size_t start = e.output().size();
        e.send("go");
        ASSERT_TRUE(e.expect("\nmove ")) << c.name << "\n" << e.output();  // not "50 move rule"
        const std::string decision = e.output().substr(start);
        const ClaimFacts facts = claim_facts(c.fen.empty() ? START_FEN : c.fen, moves);
        const bool repetition = decision.find("RESULT 1/2 1/2 {Draw by repetition}\n") != std::string::npos;
        const bool fifty = decision.find("RESULT 1/2 1/2 {50 move rule}\n") != std::string::npos;
        EXPECT_EQ(repetition, c.repetition) << c.name << "\n" << decision;
        EXPECT_EQ(fifty, c.fifty) << c.name << "\n" << decision;
        // Every claim is one xboard accepts, and only one line of each is printed.
        EXPECT_TRUE(!repetition || facts.threefold()) << c.name << ": " << facts.occurrences << " occurrences";
        EXPECT_TRUE(!fifty || facts.fifty_moves()) << c.name << ": clock " << facts.halfmove_clock;
        EXPECT_LE(count_of(decision, "RESULT "), 2) << c.name << "\n" << decision;
        EXPECT_EQ(count_of(decision, "RESULT 1/2 1/2 {Draw by repetition}"), repetition ? 1 : 0) << c.name;
    }
    quit(e);
}

// The claims come whatever brings the engine its move: a ponder hit, which
// turns the ponder search into the engine's own, or a book move.
TEST(FrameTranscript, DrawClaimsAfterAPonderHitAndBeforeABookMove) {
    {
        // Black checks for ever; each of White's replies is forced and predicted.
        const std::string fen = "6k1/RR3ppp/8/PPP5/8/8/6PK/4q3 b - - 0 1";
        EngineProcess e;
        for (const char* line : {"xboard", "new", "force", "level 40 5 0", "hard", "post"}) e.send(line);
        e.send("setboard " + fen);
        e.send("go");
        std::vector<std::string> moves;
        bool claimed = false;
        ASSERT_TRUE(e.expect("\nmove ", 20000)) << e.output();
        for (int ply = 0; ply < 12 && !claimed; ply += 2) {
            const std::size_t at = e.output().size() - e.unread().size();
            ASSERT_TRUE(e.expect(") ", 5000)) << e.output();  // the reply it ponders on
            moves.push_back(e.output().substr(at, 4));
            const std::size_t open = e.output().rfind('(');
            std::string reply = e.output().substr(open + 1, 5);
            reply.erase(2, 1);
            moves.push_back(reply);
            const std::size_t from = e.output().size();
            e.send(reply);
            ASSERT_TRUE(e.expect("\nmove ", 20000)) << e.output();
            const std::string decision = e.output().substr(from);
            claimed = decision.find("RESULT 1/2 1/2 {Draw by repetition}\n") != std::string::npos;
            EXPECT_EQ(claimed, claim_facts(fen, moves).threefold()) << decision;
        }
        EXPECT_TRUE(claimed) << e.output();
        quit(e);
    }
    // The initial position for the third time, with a book that knows it.
    EngineProcess owner;
    MakebookOptions options;
    MakebookStats stats;
    std::string error;
    owner.write_file("games.pgn", "1. e4 e5 1-0\n");
    ASSERT_EQ(build_book(owner.dir() + "/games.pgn", owner.dir() + "/book.dat", options, &stats, nullptr, &error), 0)
        << error;
    {
        EngineProcess e(SameDirectoryAs{owner});
        for (const char* line :
             {"xboard", "new", "force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "level 40 5 0"})
            e.send(line);
        sync(e);
        const std::size_t from = e.output().size();
        e.send("go");
        ASSERT_TRUE(e.expect("move e2e4", 20000)) << e.output();
        const std::string decision = e.output().substr(from);
        EXPECT_NE(decision.find("Bookmove gefunden"), std::string::npos) << decision;
        EXPECT_NE(decision.find("RESULT 1/2 1/2 {Draw by repetition}\n"), std::string::npos) << decision;
        quit(e);
    }
    quit(owner);
}

TEST(FrameTranscript, EditAndFenposPositions) {
    EngineProcess e;
    const struct {
        const char* input;
        std::string par;
    } cases[] = {
        {"edit\n#\nPE2\nKE1\nC\nKE8\n.", par('S', {{4, 'K'}, {12, 'B'}, {60, 'k'}})},
        {"edit\n#\npe2\npd2\nke1\nc\nxe2\nke8\npi1\npa9\n.", par('S', {{4, 'K'}, {11, 'B'}, {60, 'k'}})},
        {"edit\nc\nc\nexit", par('W', {}, true)},
        {"fenpos\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", par('S', {{12, ' '}, {28, 'B'}}, true)},
        {"fenpos\n8/8/8/8/8/8/8/K6k", par('W', {{0, 'K'}, {7, 'k'}})},
    };
    int n = 0;
    for (const auto& c : cases) {
        e.send("new");
        e.send(c.input);
        e.send("save\nP" + std::to_string(++n));
        sync(e, n);
        EXPECT_EQ(e.file("sav/P" + std::to_string(n) + ".PAR"), c.par) << c.input;
    }
    quit(e);
}

TEST(FrameTranscript, EditAfterAGameStartsAFreshRecord) {
    EngineProcess e;
    e.send("force");
    for (int i = 0; i < 3; ++i)
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) e.send(move);
    e.send("edit\n#\nKE1\nPA2\nC\nKE8\n.");
    ASSERT_TRUE(e.expect(GREETING));
    e.send("sd 1");
    e.send("go");
    ASSERT_TRUE(e.expect("move ")) << e.output();
    quit(e);
    EXPECT_EQ(e.output().find("RESULT"), std::string::npos) << e.output();
    const std::string record = e.file("   1.pgn");
    EXPECT_NE(record.find("  \r\n1... K"), std::string::npos) << record;
    EXPECT_EQ(record.find("2. "), std::string::npos) << record;
}

TEST(FrameTranscript, SaveLoadPositionAndLoadGameRoundTrips) {
    EngineProcess e;
    e.send("force");
    for (const char* move : {"e2e4", "d7d5", "e4d5", "c7c5", "d5c6", "g8f6", "c6b7", "e7e6", "b7a8n", "f8e7", "b1c3",
                             "00", "d2d3", "b8c6", "c1e3", "d8c7", "d1d2", "h7h6", "000"})
        e.send(move);
    e.send("save\nGAME");
    e.send("new");
    sync(e);
    ASSERT_EQ(e.file("sav/GAME.PAR").size(), 66u);
    e.write_file("G.PGN", e.file("   1.pgn"));
    e.send("lg\ng");
    e.send("save\nLOADED");
    e.send("lp\ngame");
    ASSERT_TRUE(e.expect(GREETING));
    e.send("save\nAGAIN");
    sync(e, 2);
    EXPECT_EQ(e.file("sav/LOADED.PAR"), e.file("sav/GAME.PAR"));
    EXPECT_EQ(e.file("sav/AGAIN.PAR"), e.file("sav/GAME.PAR"));
    quit(e);
}

TEST(FrameTranscript, LoadGameReplaysAsEchoesOnly) {
    EngineProcess e;
    e.send("sd 1");
    e.send("e2e4");  // the engine takes Black and answers
    ASSERT_TRUE(e.expect("move ")) << e.output();
    e.write_file("G.PGN", "1. d4 d5 2. c4 e6 *\n");
    e.send("lg\ng");
    ASSERT_TRUE(e.expect("echo e7e6\n")) << e.output();
    sync(e);
    const std::string after = e.output().substr(e.output().find("echo d2d4"));
    EXPECT_EQ(after.find("move "), std::string::npos) << after;
    e.send("save\nLOADED");
    sync(e, 2);
    EXPECT_EQ(e.file("sav/LOADED.PAR"),
              par('W', {{11, ' '}, {27, 'B'}, {10, ' '}, {26, 'B'}, {51, ' '}, {35, 'b'}, {52, ' '}, {44, 'b'}}, true));
    quit(e);
}

TEST(FrameTranscript, ProtocolTwoHandshakeAndPing) {
    EngineProcess e;
    e.send("xboard");
    e.send("protover 2");
    // A build with Syzygy tables says so (egt).
    EXPECT_TRUE(e.expect(std::string("feature ping=1 setboard=1 usermove=0 time=1 draw=0 sigint=0 sigterm=0 reuse=1 "
                                     "analyze=1 colors=1 memory=1 smp=1 ") +
                         (engine_offers_syzygy() ? "egt=\"syzygy\" " : "") + "myname=\"ZazaDiziv V03.05w\" done=1\n"));
    e.send("accepted ping");
    e.send("ping 7");
    EXPECT_TRUE(e.expect("pong 7\n"));
    quit(e);
}

TEST(FrameTranscript, PingWhileThinkingIsAnsweredAfterTheMove) {
    EngineProcess e;
    e.send(LONG_THINK);
    e.send("go");
    e.drain(300);
    e.send("ping 9");
    e.drain(500);
    EXPECT_EQ(e.output().find("pong"), std::string::npos);
    e.send("?");
    ASSERT_TRUE(e.expect("move ", 3000));
    EXPECT_TRUE(e.expect("pong 9\n")) << e.output();
    quit(e);
}

// Commands that come while the engine thinks on its own move: the thinking
// output is switched at once, the rest acts after the move in the order it
// came (every ping answered, after what came before it), and xboard's
// "include" is not the console's IN.
TEST(FrameTranscript, CommandsWhileThinkingOnTheOwnMoveActInTheirOrder) {
    EngineProcess e;
    e.send("xboard\nprotover 2\nnew\npost");
    e.send(LONG_THINK);
    e.send("e2e4");
    e.drain(300);
    e.send("option MultiPV=3\nnopost");
    const int pings = 12;
    for (int n = 1; n <= pings; ++n) e.send("ping " + std::to_string(n));
    e.drain(300);
    const std::size_t after_nopost = e.output().size();
    e.drain(300);
    EXPECT_EQ(e.output().find("pong"), std::string::npos) << e.output();
    e.send("?");
    ASSERT_TRUE(e.expect("move ", 3000)) << e.output();
    for (int n = 1; n <= pings; ++n) EXPECT_TRUE(e.expect("pong " + std::to_string(n) + "\n")) << e.output();
    const std::string before_move =
        e.output().substr(after_nopost, e.output().find("move ", after_nopost) - after_nopost);
    EXPECT_EQ(count_of(before_move, "\n"), 0) << before_move;  // no thinking line once nopost came

    // Posting stays off after the move.
    e.send("force");
    sync(e, 20);
    std::size_t from = e.output().size();
    e.send("sd 3\ngo");
    ASSERT_TRUE(e.expect("move ")) << e.output();
    EXPECT_EQ(e.output().substr(from).find("\n 2 "), std::string::npos) << e.output().substr(from);

    // The held MultiPV is in force, and "include all" leaves posting on.
    e.send("force\npost\ninclude all");
    sync(e, 21);
    from = e.output().size();
    e.send("go");
    ASSERT_TRUE(e.expect("move ")) << e.output();
    EXPECT_EQ(count_of(e.output().substr(from), "\n 2 "), 3) << e.output().substr(from);
    quit(e);
}

// xboard's settings are named as xboard names them, and more cores than the
// engine runs are its largest number, not a refusal.
TEST(FrameTranscript, XboardSettingsAnswerInTheirOwnNames) {
    EngineProcess e;
    e.send("xboard\nprotover 2\ncores 300\noption Elo=1000\ncores 0\noption Tablebase men=7");
    sync(e);
    const std::string out = e.output();
    EXPECT_NE(out.find("telluser Elo takes 1350 to 1950, not 1000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("telluser cores takes 1 to 256, not 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("telluser Tablebase men takes 0, 3, 4 or 5, not 7\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("not 300"), std::string::npos) << out;
    for (const char* uci_name : {"Threads", "UCI_Elo", "TablebaseMen"})
        EXPECT_EQ(out.find(uci_name), std::string::npos) << out;
    quit(e);
}

TEST(FrameTranscript, SetboardCastlingRightsEnPassantAndLegality) {
    const struct {
        const char* fen;
        const char* move;
        bool legal;
    } cases[] = {
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6", true},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", "e5f6", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Q - 0 1", "e1g1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Q - 0 1", "e1c1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b k - 0 1", "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "e8g8", false},
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},  // pinned
        {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e1d1", true},
        {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", "h4e4", true},  // 218 moves, the last ones too
    };
    EngineProcess e;
    int n = 0;
    for (const auto& c : cases) {
        e.send(std::string("setboard ") + c.fen);
        ASSERT_TRUE(e.expect(GREETING));
        e.send("force");  // otherwise the first move of the game makes the engine take the other side
        e.send(c.move);
        sync(e, ++n);
        const bool refused = e.output().rfind("Fehlerzug") != std::string::npos &&
                             e.output().rfind("Fehlerzug") > e.output().rfind(GREETING);
        EXPECT_EQ(!refused, c.legal) << c.fen << " " << c.move;
    }
    e.send("setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
    e.send("force");
    e.send("e5f6");
    e.send("save\nEP");
    sync(e, 99);
    const std::string after = e.file("sav/EP.PAR");
    ASSERT_EQ(after.size(), 66u);
    EXPECT_EQ(after[1 + 37], ' ');  // f5: the pawn taken en passant
    EXPECT_EQ(after[1 + 45], 'B');  // f6: the white pawn
    quit(e);
}

TEST(FrameTranscript, BadFenIsRefusedWithoutChange) {
    EngineProcess e;
    e.send("force");
    e.send("e2e4");
    for (const char* fen :
         {"8/8/8 w - - 0 1", "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "rnbqkbnr w", "", "8/8/8/8/8/8/8/8 w - - 0 1"}) {
        e.send(std::string("setboard ") + fen);
        EXPECT_TRUE(e.expect(std::string("Error (bad FEN): ") + fen + "\n")) << fen;
    }
    e.send("save\nSAME");
    sync(e);
    EXPECT_EQ(e.file("sav/SAME.PAR"), par('S', {{12, ' '}, {28, 'B'}}, true));
    EXPECT_EQ(e.output().find(GREETING, 20), std::string::npos);  // no new game started
    quit(e);
}

TEST(FrameTranscript, OverlongFenposIsRefusedWithoutChange) {
    EngineProcess e;
    e.send("force");
    e.send("e2e4");
    e.send("fenpos\n4k3/8/8/8/8/8/8/4K3 w - - 0 1" + std::string(100, ' ') + "1");
    EXPECT_TRUE(e.expect("Error (FEN line too long): more than 100 characters\n")) << e.output();
    e.send("save\nSAME");
    sync(e);
    EXPECT_EQ(e.file("sav/SAME.PAR"), par('S', {{12, ' '}, {28, 'B'}}, true));
    EXPECT_EQ(e.output().find(GREETING, 20), std::string::npos);  // no new game started
    quit(e);
}

TEST(FrameTranscript, SdLimitsTheDepth) {
    EngineProcess e;
    e.send("sd 3");
    e.send("go");
    ASSERT_TRUE(e.expect("move "));
    const std::string out = e.output();
    EXPECT_NE(out.find("\n 3 "), std::string::npos) << out;
    EXPECT_EQ(out.find("\n 4 "), std::string::npos) << out;
    quit(e);
    EXPECT_EQ(search_faults(e, "position startpos", 0), "");
}

TEST(FrameTranscript, ThinkingLinesAreLegalAndScoreMatesByTheProtocol) {
    const struct {
        bool protocol_2;
        const char* fen;
        const char* think;  // the commands that make the engine think
        const char* shown;  // a text the lines must show ("" for none)
    } cases[] = {
        // In check: the first root move tried lets the king be taken.
        {false, "8/8/p1p2p1q/2P2k2/1P1P4/P3Rb1K/8/6Q1 w - - 0 1", "sd 4\ngo", ""},
        {true, "8/8/p1p2p1q/2P2k2/1P1P4/P3Rb1K/8/6Q1 w - - 0 1", "sd 4\ngo", ""},
        // A mate bound from the tables (of their default size) is no score near 31000.
        {false, "8/8/4k3/8/4p3/8/5K2/3q4 w - - 0 1", "sd 8\ngo", ""},
        {true, "8/8/4k3/8/4p3/8/5K2/3q4 w - - 0 1", "sd 8\ngo", ""},
        // Mate in one: 32766 - 1 without protocol 2, 100000 + 1 with it.
        {false, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "sd 4\ngo", "   32765 "},
        {true, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "sd 4\ngo", "  100001 "},
        // Analysis of a stalemate: no move, so no line.
        {false, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "analyze", ""},
    };
    for (const auto& c : cases) {
        EngineProcess e("@HASH 1048576 ;\n@HASHSECOND 1048576 ;\n@HASHBAUER 65536 ;\n");
        if (c.protocol_2) e.send("xboard\nprotover 2");
        e.send(std::string("new\nforce\npost\nsetboard ") + c.fen);
        ASSERT_TRUE(e.expect(GREETING) && e.expect(GREETING)) << e.output();
        const std::size_t from = e.output().size();
        e.send(c.think);
        if (std::string(c.think) == "analyze") {
            e.drain(1000);
            e.send("exit");
            sync(e);
        } else {
            ASSERT_TRUE(e.expect("move ", 60000)) << c.fen << "\n" << e.output();
            ASSERT_TRUE(e.expect("\n"));
        }
        const std::string lines = e.output().substr(from, e.output().size() - e.unread().size() - from);
        EXPECT_EQ(search_faults(e, std::string("position fen ") + c.fen, from, c.protocol_2), "") << c.fen;
        EXPECT_NE(lines.find(c.shown), std::string::npos) << c.fen << "\n" << lines;
        quit(e);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define ZAZA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAZA_ADDRESS_SANITIZER 1
#endif
#endif

TEST(FrameTranscript, FailedTableAllocationEndsTheRunWithStatusOne) {
#ifdef ZAZA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    // A pawn table of 2^26 entries of 64 bytes (4 GiB) in 2 GiB of address space.
    EngineProcess e("@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 67108864 ;\n", {}, 2ull << 30);
    EXPECT_EQ(e.wait_exit(), 1);
    e.drain(100);
    EXPECT_EQ(e.output(), "");
}

// The end of input acts like quit, also inside a dialogue that reads on
// (a FEN, a file name, the edit mode): the dialogue ends, the game is saved,
// the process ends with status 0.
TEST(FrameTranscript, EndOfInputActsLikeQuit) {
    const struct {
        const char* dialogue;
        bool record;  // the edit mode starts a new game: nothing to save
    } cases[] = {{"", true}, {"FENPOS", true}, {"LP", true}, {"LG", true}, {"EDIT", false}};
    for (const auto& c : cases) {
        EngineProcess e;
        e.send("force");
        e.send("e2e4");
        sync(e);
        if (c.dialogue[0]) e.send(c.dialogue);  // the dialogue then waits for its line
        e.close_input();
        EXPECT_EQ(e.wait_exit(), 0) << c.dialogue << "\n" << e.output();
        if (c.record) {
            EXPECT_NE(e.file("   1.pgn").find("1. e4 "), std::string::npos) << c.dialogue;
        }
    }
}

// The end of input during a search: the record is kept and the process ends
// with status 0.
TEST(FrameTranscript, EndOfInputDuringASearch) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool record;
    } cases[] = {
        {"xboard search", {"e2e4", LONG_THINK, "go"}, true},
        {"uci infinite search", {"uci", "position startpos moves e2e4", "go infinite"}, false},
    };
    for (const auto& c : cases) {
        EngineProcess e;
        for (const auto& line : c.lines) e.send(line);
        e.drain(300);
        e.close_input();
        EXPECT_EQ(e.wait_exit(), 0) << c.name << "\n" << e.output();
        if (c.record) {
            EXPECT_NE(e.file("   1.pgn").find("1. e4 "), std::string::npos) << c.name;
        }
    }
}

// A Windows GUI ends its lines with "\r\n": read like "\n" in both
// protocols, with no empty command between them.
TEST(FrameTranscript, WindowsLineEndsInBothProtocols) {
    {
        EngineProcess e;
        e.send_raw("xboard\r\nprotover 2\r\nping 4\r\nnew\r\nsd 2\r\ne2e4\r\n");
        ASSERT_TRUE(e.expect("pong 4\n")) << e.output();
        ASSERT_TRUE(e.expect("move ")) << e.output();
        EXPECT_EQ(search_faults(e, "position startpos moves e2e4", 0, true), "") << e.output();
        EXPECT_EQ(e.output().find("Error"), std::string::npos) << e.output();
        quit(e);
    }
    {
        EngineProcess e;
        e.send_raw("uci\r\nisready\r\nposition startpos moves e2e4\r\ngo depth 3\r\n");
        ASSERT_TRUE(e.expect("readyok\n")) << e.output();
        ASSERT_TRUE(e.expect("bestmove ")) << e.output();
        RuleBoard board;
        ASSERT_TRUE(uci_position("position startpos moves e2e4", &board));
        EXPECT_EQ(uci_output_faults(board, e.output()), "") << e.output();
        EXPECT_EQ(e.output().find("unknown command"), std::string::npos) << e.output();
        quit(e);
    }
}

TEST(FrameTranscript, SignalsKeepTheRecord) {
    {
        EngineProcess e;  // SIGINT is ignored, SIGTERM ends the engine like quit
        e.send("force");
        e.send("e2e4");
        sync(e);
        e.signal(SIGINT);
        sync(e, 2);
        e.signal(SIGTERM);
        EXPECT_EQ(e.wait_exit(), 0);
        EXPECT_NE(e.file("   1.pgn").find("1. e4 "), std::string::npos);
    }
    {
        EngineProcess e;  // SIGTERM right after quit, as xboard sends it
        e.send("force");
        e.send("e2e4");
        sync(e);
        e.send("quit");
        e.signal(SIGTERM);
        EXPECT_EQ(e.wait_exit(), 0);
        EXPECT_NE(e.file("   1.pgn").find("1. e4 "), std::string::npos);
        EXPECT_NE(e.file("velkdeb.txt").find("E2E4"), std::string::npos);
    }
    {
        EngineProcess e;  // SIGTERM while thinking
        e.send(LONG_THINK);
        e.send("force");
        e.send("e2e4");
        e.send("go");
        e.drain(300);
        e.signal(SIGTERM);
        EXPECT_EQ(e.wait_exit(3000), 0);
        EXPECT_NE(e.file("   1.pgn").find("1. e4 "), std::string::npos);
    }
}

}  // namespace
