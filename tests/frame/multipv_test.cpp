// Several root lines (MultiPV) and the limited strength, through the real
// binary in both protocols.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/engine_process.h"
#include "search/strength.h"
#include "support/line_check.h"

namespace {

constexpr long MATE_VALUE = 100000;  // a mate in n ranks as MATE_VALUE - n, mated in n as -MATE_VALUE + n

// One thinking line: its multipv number (0 when it has none), depth, score
// as a value to compare, and first move.
struct ShownLine {
    int number = 0;
    int depth = 0;
    long value = 0;
    std::string first;
};

long uci_value(const std::string& kind, long n) {
    if (kind == "cp") return n;
    return n > 0 ? MATE_VALUE - n : -MATE_VALUE - n;
}

// The UCI lines with a PV: "info [multipv i] depth d ... score cp|mate x ... pv m ...".
std::vector<ShownLine> uci_lines(const std::string& out) {
    const std::regex line(R"(^info (multipv (\d+) )?depth (\d+) .*score (cp|mate) (-?\d+) .* pv (\S+).*)");
    std::vector<ShownLine> lines;
    std::istringstream in(out);
    std::smatch m;
    for (std::string text; std::getline(in, text);)
        if (std::regex_match(text, m, line))
            lines.push_back(
                {m[2].matched ? std::stoi(m[2]) : 0, std::stoi(m[3]), uci_value(m[4], std::stol(m[5].str())), m[6]});
    return lines;
}

// The xboard thinking lines: "depth score time nodes moves".
std::vector<ShownLine> xboard_lines(const std::string& out) {
    const std::regex line(R"(^ *(\d+) +(-?\d+) +\d+ +\d+ +([a-h][1-8][a-h][1-8]\S*).*)");
    std::vector<ShownLine> lines;
    std::istringstream in(out);
    std::smatch m;
    for (std::string text; std::getline(in, text);)
        if (std::regex_match(text, m, line)) lines.push_back({0, std::stoi(m[1]), std::stol(m[2]), m[3]});
    return lines;
}

// The faults of lines that must come as one block of `k` lines per
// iteration, depth after depth: numbered 1..k when numbered, each with
// another first move, best first.
std::string iteration_faults(const std::vector<ShownLine>& lines, std::size_t k) {
    if (lines.empty()) return "no lines";
    if (lines.size() % k != 0) return std::to_string(lines.size()) + " lines, not blocks of " + std::to_string(k);
    std::string faults;
    for (std::size_t b = 0; b < lines.size(); b += k) {
        const std::string where = "depth " + std::to_string(lines[b].depth) + ": ";
        if (b > 0 && lines[b].depth != lines[b - k].depth + 1) faults += where + "not the next depth\n";
        std::set<std::string> firsts;
        for (std::size_t i = b; i < b + k; ++i) {
            const ShownLine& l = lines[i];
            if (l.depth != lines[b].depth) faults += where + "a line of depth " + std::to_string(l.depth) + "\n";
            if (l.number != 0 && l.number != static_cast<int>(i - b + 1))
                faults += where + "line " + std::to_string(i - b + 1) + " numbered " + std::to_string(l.number) + "\n";
            if (!firsts.insert(l.first).second) faults += where + l.first + " begins two lines\n";
            if (i > b && l.value > lines[i - 1].value)
                faults += where + "line " + std::to_string(i - b + 1) + " scores above the line before it\n";
        }
    }
    return faults;
}

// A UCI engine past its handshake, with the options given.
struct Uci {
    EngineProcess e;
    explicit Uci(const std::vector<std::string>& options) {
        e.send("uci");
        for (const std::string& o : options) e.send("setoption name " + o);
        e.send("isready");
        EXPECT_TRUE(e.expect("readyok\n")) << e.output();
    }
    // Searches `position` with `go`; the output of the search and its move.
    std::string search(const std::string& position, const std::string& go, std::string* best) {
        const std::size_t from = e.output().size();
        e.send("ucinewgame");
        e.send(position);
        e.send(go);
        EXPECT_TRUE(e.expect("bestmove ", 120000)) << e.output();
        EXPECT_TRUE(e.expect("\n"));
        const std::string out = e.output().substr(from);
        const std::size_t at = out.rfind("bestmove ") + 9;
        *best = out.substr(at, out.find_first_of(" \n", at) - at);
        return out;
    }
};

// The nodes of the last UCI search summary in `out` (-1 when there is none).
long summary_nodes(const std::string& out) {
    const std::regex summary(R"(info depth \d+ seldepth \d+ nodes (\d+) nps)");
    long nodes = -1;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), summary); it != std::sregex_iterator(); ++it)
        nodes = std::stol((*it)[1]);
    return nodes;
}

TEST(MultiPv, ThreeLinesPerIterationBestFirstAndTheSingleLineMove) {
    // Positions of the bench whose best move at this depth is clear.
    const char* const positions[] = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq d3 0 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    };
    Uci single({}), three({"MultiPV value 3"});
    for (const char* fen : positions) {
        const std::string position = std::string("position fen ") + fen;
        std::string single_best, best;
        single.search(position, "go depth 6", &single_best);
        const std::string out = three.search(position, "go depth 6", &best);
        EXPECT_EQ(iteration_faults(uci_lines(out), 3), "") << fen << "\n" << out;
        RuleBoard board;
        ASSERT_TRUE(uci_position(position, &board));
        EXPECT_EQ(uci_output_faults(board, out), "") << fen;
        EXPECT_EQ(best, single_best) << fen << "\n" << out;
    }
    quit(single.e);
    quit(three.e);
}

TEST(MultiPv, NoMoreLinesThanRootMovesAndRefusedValues) {
    const struct {
        const char* multipv;
        const char* position;
        const char* go;
        std::size_t lines;
    } cases[] = {
        {"5", "position fen k7/8/8/8/8/8/8/K7 w - - 0 1", "go depth 3", 3},                        // three king moves
        {"3", "position fen k7/8/8/8/8/8/8/K7 w - - 0 1", "go depth 3 searchmoves a1a2 a1b1", 2},  // two allowed
        {"256", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "go depth 2", 20},  // all
        {"4", "position fen 7k/8/8/8/8/8/1r6/K7 w - - 0 1", "go depth 3", 1},  // one legal move, the rook taken
    };
    for (const auto& c : cases) {
        Uci u({std::string("MultiPV value ") + c.multipv});
        std::string best;
        const std::string out = u.search(c.position, c.go, &best);
        EXPECT_EQ(iteration_faults(uci_lines(out), c.lines), "") << c.multipv << " " << c.position << "\n" << out;
        RuleBoard board;
        ASSERT_TRUE(uci_position(c.position, &board));
        EXPECT_EQ(uci_output_faults(board, out), "") << c.position;
        quit(u.e);
    }
    Uci u({"MultiPV value 0", "MultiPV value 257", "MultiPV value two", "UCI_Elo value 3000"});
    for (const char* refusal :
         {"info string MultiPV takes 1 to 256, not 0\n", "info string MultiPV takes 1 to 256, not 257\n",
          "info string MultiPV takes 1 to 256, not two\n", "info string UCI_Elo takes 1350 to 1950, not 3000\n"})
        EXPECT_NE(u.e.output().find(refusal), std::string::npos) << refusal << u.e.output();
    quit(u.e);
}

// A middlegame without book moves.
const char* const MIDDLEGAME = "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";

TEST(Strength, TheLimitCutsTheSearchAndAGameStaysLegal) {
    const long budget = strength_node_budget(STRENGTH_ELO_MIN);
    const struct {
        std::vector<std::string> options;
        bool limited;
    } cases[] = {
        {{"UCI_LimitStrength value true", "UCI_Elo value 1350"}, true},
        {{"UCI_LimitStrength value false", "UCI_Elo value 1350"}, false},  // the Elo alone changes nothing
        {{"UCI_LimitStrength value true", "UCI_Elo value 1950"}, false},   // the top is full strength
    };
    for (const auto& c : cases) {
        Uci u(c.options);
        std::string best;
        const std::string position = std::string("position fen ") + MIDDLEGAME;
        const std::string out = u.search(position, "go depth 7", &best);
        const long nodes = summary_nodes(out);
        if (c.limited)
            EXPECT_LE(nodes, 2 * budget) << c.options[1] << "\n" << out;
        else
            EXPECT_GT(nodes, 4 * budget) << c.options[1] << "\n" << out;
        quit(u.e);
    }
    // A short game of the weakest setting against itself on a clock: every
    // line and move legal.
    Uci u({"UCI_LimitStrength value true", "UCI_Elo value 1350", "OwnBook value false"});
    std::string moves;
    for (int ply = 0; ply < 16; ++ply) {
        const std::string position = "position startpos" + (moves.empty() ? "" : " moves" + moves);
        std::string best;
        const std::string out = u.search(position, "go wtime 20000 btime 20000 winc 200 binc 200", &best);
        RuleBoard board;
        ASSERT_TRUE(uci_position(position, &board));
        ASSERT_EQ(uci_output_faults(board, out), "") << position << "\n" << out;
        ASSERT_NE(best, "0000") << position;
        moves += " " + best;
    }
    quit(u.e);
}

// The nodes of the last xboard thinking line in `out` (-1 when there is none).
long last_xboard_nodes(const std::string& out) {
    const std::regex nodes_field(R"(^ *\d+ +-?\d+ +\d+ +(\d+) )");
    long nodes = -1;
    std::istringstream in(out);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, nodes_field)) nodes = std::stol(m[1]);
    return nodes;
}

// A ponder hit plays no more than the limited engine's own move may search:
// the ponder search keeps to the node budget and to the choice among lines,
// and the hit plays what it found.
TEST(Strength, TheLimitHoldsAfterAPonderHit) {
    const long budget = strength_node_budget(STRENGTH_ELO_MIN);
    {
        Uci u({"UCI_LimitStrength value true", "UCI_Elo value 1350", "OwnBook value false"});
        const std::string start = std::string("position fen ") + MIDDLEGAME;
        std::string best;
        const std::string own = u.search(start, "go wtime 60000 btime 60000", &best);
        const std::size_t ponder = own.rfind(" ponder ");
        ASSERT_NE(ponder, std::string::npos) << own;
        const std::string position = start + " moves " + best + " " + own.substr(ponder + 8, 4);
        const std::size_t from = u.e.output().size();
        u.e.send(position);
        u.e.send("go ponder wtime 60000 btime 60000");
        u.e.drain(1500);  // more than the budget takes
        u.e.send("ponderhit");
        ASSERT_TRUE(u.e.expect("bestmove ", 20000)) << u.e.output();
        ASSERT_TRUE(u.e.expect("\n"));
        const std::string out = u.e.output().substr(from);
        EXPECT_LE(summary_nodes(out), 2 * budget) << out;
        RuleBoard board;
        ASSERT_TRUE(uci_position(position, &board));
        EXPECT_EQ(uci_output_faults(board, out), "") << out;
        quit(u.e);
    }
    // xboard: the GUI plays the reply the engine ponders on.
    EngineProcess e;
    for (const char* line : {"xboard", "protover 2", "hard", "post", "option Limit strength=1", "option Elo=1350",
                             "option Own book=0", "level 40 5 0", "force"})
        e.send(line);
    e.send(std::string("setboard ") + MIDDLEGAME);
    e.send("go");
    ASSERT_TRUE(e.expect("move ", 20000)) << e.output();
    ASSERT_TRUE(e.expect(") ", 5000)) << e.output();
    const std::size_t open = e.output().rfind('(');
    std::string predicted = e.output().substr(open + 1, 5);
    predicted.erase(2, 1);                                      // "e7-e5" -> "e7e5"
    const std::size_t from = e.output().rfind('\n', open) + 1;  // the pondering's first line
    e.drain(1500);
    e.send(predicted);
    ASSERT_TRUE(e.expect("move ", 20000)) << e.output();
    const std::string out = e.output().substr(from, e.output().size() - e.unread().size() - from);
    const long nodes = last_xboard_nodes(out);
    EXPECT_GE(nodes, 0) << out;
    EXPECT_LE(nodes, 2 * budget) << out;
    quit(e);
}

// An xboard engine after protover 2 with `options`, searching MIDDLEGAME to `depth`.
std::string xboard_search(const std::vector<std::string>& options, int depth) {
    EngineProcess e;
    for (const char* line : {"xboard", "protover 2", "easy", "post", "force"}) e.send(line);
    for (const std::string& o : options) e.send(o);
    e.send(std::string("setboard ") + MIDDLEGAME);
    e.send("sd " + std::to_string(depth));
    sync(e);
    const std::size_t from = e.output().size();
    e.send("go");
    EXPECT_TRUE(e.expect("move ", 120000)) << e.output();
    EXPECT_TRUE(e.expect("\n"));
    const std::string out = e.output().substr(from);
    RuleBoard board;
    board.set_fen(MIDDLEGAME);
    EXPECT_EQ(xboard_output_faults(board, out, true), "") << out;
    quit(e);
    return out;
}

TEST(MultiPv, XboardOptionsChangeTheSearch) {
    const std::string three = xboard_search({"option MultiPV=3"}, 5);
    EXPECT_EQ(iteration_faults(xboard_lines(three), 3), "") << three;

    const long budget = strength_node_budget(STRENGTH_ELO_MIN);
    const struct {
        std::vector<std::string> options;
        bool limited;
    } cases[] = {
        {{"option Limit strength=1", "option Elo=1350"}, true},
        {{"option Limit strength=1", "option Elo=1350", "option Limit strength=0"}, false},
    };
    for (const auto& c : cases) {
        const std::string out = xboard_search(c.options, 7);
        const long nodes = last_xboard_nodes(out);
        ASSERT_GE(nodes, 0) << out;
        if (c.limited)
            EXPECT_LE(nodes, 2 * budget) << out;
        else
            EXPECT_GT(nodes, 4 * budget) << out;
    }
}

}  // namespace
