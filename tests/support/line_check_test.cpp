// The tests' own rules board and line checks, checked before they judge the
// engine: perft counts, the ends of a game, and faulty lines they must find.
#include "support/line_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/rule_board.h"

namespace {

// A failed parse is recorded without stopping the test; the board is returned as far as it got.
RuleBoard board(const std::string& position) {
    RuleBoard b;
    EXPECT_TRUE(uci_position(position, &b)) << position;
    return b;
}

std::vector<std::string> moves(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string m; in >> m;) out.push_back(m);
    return out;
}

// Each perft.epd line is a FEN followed by ";"-separated "D<depth> <nodes>" fields.
TEST(RuleBoard, ReferencePerftCountsAtSmallDepths) {
    std::ifstream in(ZAZA_TESTDATA_DIR "/perft.epd");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string fen, part;
        // The FEN is the text before the first ';'.
        std::getline(fields, fen, ';');
        RuleBoard b;
        ASSERT_TRUE(b.set_fen(fen)) << fen;
        while (std::getline(fields, part, ';')) {
            int depth = 0;
            unsigned long long nodes = 0;
            // Fields that do not give both numbers, or whose count exceeds 100000 nodes, are
            // skipped to keep the perft runs short.
            if (std::sscanf(part.c_str(), " D%d %llu", &depth, &nodes) != 2 || nodes > 100000) continue;
            EXPECT_EQ(b.perft(depth), nodes) << fen << " depth " << depth;
            ++checked;
        }
    }
    // Fails if the file is missing or gave no field, so the loop cannot pass on nothing.
    EXPECT_GT(checked, 0);
    RuleBoard promotions;  // every promotion piece, by both sides
    // Both sides can promote with and without capture to every piece within three plies.
    ASSERT_TRUE(promotions.set_fen("n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"));
    EXPECT_EQ(promotions.perft(3), 9483u);
}

// The fifty-move cases: clock 100 ends the game, 99 does not, and 98 plus one quiet move only
// reaches 99.
TEST(RuleBoard, TheGameEnds) {
    const struct {
        const char* position;
        RuleBoard::End end;
    } cases[] = {
        {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", RuleBoard::End::checkmate},
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", RuleBoard::End::stalemate},
        {"position fen 7k/8/8/8/8/8/8/KQ6 w - - 100 80", RuleBoard::End::fifty_moves},
        {"position fen 7k/8/8/8/8/8/8/KQ6 w - - 99 80", RuleBoard::End::none},
        {"position fen 7k/8/8/8/8/8/8/KQ6 w - - 98 80 moves b1b2", RuleBoard::End::none},
        // The set-up position for the third time.
        {"position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 a2a1 d8e8",
         RuleBoard::End::repetition},
        // Four times the same men, but twice with each side to move.
        {"position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 a2a3 d8e8 a3a1 e8d8 a1a2 "
         "d8e8 a2a1",
         RuleBoard::End::none},
        // The castling right lost by the rook's trip makes the later positions new.
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves h1h2 e8d8 h2h1 d8e8 h1h2 e8d8 h2h1 d8e8",
         RuleBoard::End::none},
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves h1h2 e8d8 h2h1 d8e8 h1h2 e8d8 h2h1 d8e8 h1h2 e8d8 h2h1 "
         "d8e8",
         RuleBoard::End::repetition},
        // An en-passant capture possible only the first time.
        {"position fen 4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1 moves e2e4 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8 d1e1",
         RuleBoard::End::none},
    };
    // Each position goes through uci_position, so the moves are played on the rule board.
    for (const auto& c : cases) EXPECT_EQ(board(c.position).end(), c.end) << c.position;
}

TEST(LineCheck, FindsTheFaultsOfALine) {
    // After these four moves the set-up position stands for the second time; two more pairs of the
    // same moves bring it a third time.
    const char* const shuffle = "position fen 7R/8/5k2/8/4K3/8/8/3r4 b - - 14 76 moves d1e1 e4d4 e1d1 d4e4";
    const struct {
        const char* position;
        const char* line;
        const char* fault;  // the start of the expected fault, "" for none
    } cases[] = {
        {shuffle, "d1e1 e4d4", ""},
        {shuffle, "d1e1 e4d4 d1e1 e4f4 g7f6", "illegal move d1e1 (move 3)"},
        {shuffle, "d1e1 e4d4 e1d1 d4e4 f6e6", "move f6e6 after the game ended (threefold repetition)"},
        {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8 g8h8", "move g8h8 after the game ended (checkmate)"},
        {"position fen 7k/8/5Q2/8/8/8/8/K7 w - - 0 1", "f6f7 h8g8", "move h8g8 after the game ended (stalemate)"},
        {"position fen 7k/8/8/8/8/8/8/KQ6 w - - 99 80", "b1b2 h8g8",
         "move h8g8 after the game ended (fifty-move rule)"},
        {"position fen 7k/8/8/8/8/8/8/KQ6 w - - 99 80", "b1b2", ""},
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "h8g8", "illegal move h8g8 (move 1)"},
        {"position startpos", "e2e4 e7e5 e1g1", "illegal move e1g1 (move 3)"},
    };
    for (const auto& c : cases) {
        const std::string fault = line_fault(board(c.position), moves(c.line));
        // Only the start of the fault is compared, so its wording may add detail.
        EXPECT_EQ(fault.substr(0, std::string(c.fault).size()), c.fault) << c.line;
        // Needed because an expected "" matches any fault as a prefix.
        EXPECT_EQ(fault.empty(), *c.fault == 0) << c.line << ": " << fault;
    }
}

// In the mated cases black mates in five with d1h1 after ten plies; a four-ply line claiming -5
// passes as cut short, while ten plies without mate or a claim of -256 fail.
TEST(LineCheck, AMateScoreMustFitItsLine) {
    const char* const mate_in_one = "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    const char* const mated = "position fen 8/8/4k3/8/4p3/8/5K2/3q4 w - - 0 1";
    const struct {
        const char* position;
        const char* line;
        int mate;
        bool fits;
    } cases[] = {
        {mate_in_one, "a1a8", 1, true},
        {mate_in_one, "a1a8", 2, false},
        {mate_in_one, "a1a8", -1, false},
        {mated, "f2e3 e6e5 e3f2 e5f4 f2g2 e4e3 g2h2 f4f3 h2h3 d1h1", -5, true},
        {mated, "f2e3 e6e5 e3f2 e5f4 f2g2 e4e3 g2h2 f4f3 h2h3 d1h1", -6, false},
        {mated, "f2e3 e6e5 e3f2 e5f4", -5, true},                                 // not shown in full
        {mated, "f2e3 d1d3 e3f2 d3f3 f2e1 f3g2 e1d1 g2b2", -256, false},          // a search sees no such mate
        {mated, "f2e3 e6e5 e3f2 e5f4 f2g2 e4e3 g2h2 f4f3 h2h3 d1d2", -5, false},  // as long as the mate, no mate
    };
    for (const auto& c : cases)
        EXPECT_EQ(mate_fault(board(c.position), moves(c.line), c.mate).empty(), c.fits) << c.line << " " << c.mate;
}

// In each protocol a mate in one, a wrong move, a too-large score and a move after the game's end
// are checked.
TEST(LineCheck, JudgesWholeOutputsOfBothProtocols) {
    const RuleBoard start = board("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    // The "nodes 10" line has no "pv" and is skipped as a summary.
    EXPECT_EQ(uci_output_faults(start,
                                "info depth 1 score cp 500 pv a1a2\ninfo depth 2 score mate 1 pv a1a8\n"
                                "info depth 2 nodes 10\nbestmove a1a8\n"),
              "");
    // bestmove a1a2 is legal but not the first move of the last line shown.
    EXPECT_NE(uci_output_faults(start, "info depth 2 score mate 1 pv a1a8\nbestmove a1a2\n"),
              "");                                                                     // not the line's move
    EXPECT_NE(uci_output_faults(start, "info depth 2 score cp 31487 pv a1a2\n"), "");  // centipawns that big
    // g8h8 would be played after a1a8 mates.
    EXPECT_NE(uci_output_faults(start, "bestmove a1a8 ponder g8h8\n"), "");            // after the mate
    // Several lines: the move is the last first line's, every line is judged.
    const char* const multipv =
        "info multipv 1 depth 2 score mate 1 pv a1a8\n"
        "info multipv 2 depth 2 score cp 400 pv a1a7\n";
    EXPECT_EQ(uci_output_faults(start, std::string(multipv) + "bestmove a1a8\n"), "");
    EXPECT_NE(uci_output_faults(start, std::string(multipv) + "bestmove a1a7\n"), "");
    // The illegal a1a9 is found though it stands in the second line.
    EXPECT_NE(uci_output_faults(start, "info multipv 2 depth 2 score cp 400 pv a1a9\nbestmove a1a8\n"), "");
    // Without protocol 2, 32765 is a mate at ply 1, which a1a8 delivers.
    EXPECT_EQ(xboard_output_faults(start, " 2   32765       0      10 a1a8 \nmove a1a8\n", false), "");
    EXPECT_EQ(xboard_output_faults(start, " 2  100001       0      10 a1a8 \nmove a1a8\n", true), "");
    EXPECT_NE(xboard_output_faults(start, " 2   32765       0      10 a1a8 \n", true), "");  // centipawns that big
    // -32766 decodes to a mate at ply 0, i.e. n = 0, which never fits.
    EXPECT_NE(xboard_output_faults(start, " 1  -32766       0       0 g1h2 \n", false), "");
    EXPECT_NE(xboard_output_faults(start, "move a1a9\n", false), "");
    // Pondering after the move: the predicted reply comes first in parentheses.
    const RuleBoard open = board("position startpos");
    // The line is judged after e2e4: predicted e7e5, then g1f3 b8c6.
    EXPECT_EQ(xboard_output_faults(open, "move e2e4\n 3      10       5     100 (e7-e5) g1f3 b8c6 \n", false), "");
    // e7e5 a second time, after the predicted e7e5, is illegal.
    EXPECT_NE(xboard_output_faults(open, "move e2e4\n 3      10       5     100 (e7-e5) e7e5 \n", false), "");
}

}  // namespace
