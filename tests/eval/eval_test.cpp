#include <cstdio>
#include <string>

#include "eval/endgame.h"
#include "eval/mating.h"
#include "eval/middlegame.h"
#include "eval/pawns.h"
#include "eval_fixture.h"
#include "support/test_position.h"

namespace {

using EvalDriver = EvalFixture;
using EvalPawns = EvalFixture;
using EvalEndgame = EvalFixture;
using EvalMating = EvalFixture;

TEST_F(EvalDriver, InitialPositionIsBalanced) {
    setup(START_FEN);
    EXPECT_EQ(e.endgame_mode, 0);
    EXPECT_EQ(full(), 0);
    EXPECT_EQ(e.pawn_score, 0);
    // White's pawns alone: shelter 48 - king 12 + squares 26 + eight stop squares covered = 70.
    e.pawn_score = 0;
    e.eval_white_pawns();
    EXPECT_EQ(e.pawn_score, 70);
}

TEST_F(EvalDriver, LazyExitBands) {
    struct Case {
        const char* fen;
        int32_t m, t, alpha, beta;
        bool lazy;
    };
    const char* bare = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    const char* white_e7 = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
    const char* black_e4 = "4k3/8/8/8/4p3/8/8/K7 w - - 0 1";
    const Case cases[] = {
        {START_FEN, 0, 6840, 0, 10, false},     {START_FEN, 0, 6840, 300, 400, true},
        {START_FEN, 0, 6840, -210, 400, false}, {bare, 300, 2781, -50, 50, true},
        {bare, 300, 2780, -50, 50, false},      {bare, 500, 2780, -50, 50, true},
        {bare, 500, 2000, -50, 50, true},       {white_e7, 500, 2000, -50, 50, false},
        {white_e7, 1100, 2000, -50, 50, true},  {black_e4, -500, 2000, -50, 50, false},
        {bare, 5000, 1800, -50, 50, false},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(e.lazy_exit_applies(c.m, c.t, c.alpha, c.beta), c.lazy)
            << c.fen << " m=" << c.m << " t=" << c.t << " window " << c.alpha << ".." << c.beta;
    }
    // Through evaluate: the lazy answer never reaches the pawn table.
    setup(START_FEN);
    e.reset_pawn_stats();
    EXPECT_EQ(e.evaluate(300, 400), 0);
    EXPECT_EQ(e.pawn_probes, 0);
    EXPECT_EQ(e.evaluate(0, 10), 0);
    EXPECT_EQ(e.pawn_probes, 1);
}

TEST_F(EvalDriver, CannotWinRules) {
    // K+N v K and K+N+N v K: nobody can win, the score is 0 whatever the material.
    for (const char* fen : {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "4k3/8/8/8/8/8/8/1N2K1N1 b - - 0 1"}) {
        setup(fen);
        EXPECT_EQ(e.endgame_mode, 1);
        EXPECT_EQ(full(), 0) << fen;
    }
    // K+B+N v K: white keeps its winning chances.
    setup("8/8/8/3k4/8/8/8/1B2K1N1 w - - 0 1");
    e.endgame_mode = 1;
    e.mate_mode = 0;
    full();
    EXPECT_EQ(e.cannot_win[0], 0);
    EXPECT_EQ(e.cannot_win[1], 1);
    // K+B v K+P: white's edge shrinks by 170.
    setup("8/8/4k3/8/8/2p5/8/2B1K3 w - - 0 1");
    const int32_t score = full();
    EXPECT_EQ(e.cannot_win[0], 1);
    EXPECT_EQ(e.cannot_win[1], 0);
    EXPECT_EQ(score, e.material[0] + e.evaluate_endgame() - 170);
    // 250 for white becomes 80, seen from either side to move.
    e.side = 1;
    EXPECT_EQ(e.drawish_correction(250), 80);
    EXPECT_EQ(e.drawish_correction(-250), -250);
    e.side = -1;
    EXPECT_EQ(e.drawish_correction(-250), -80);
    // In the middlegame evaluation bare minor pieces are never corrected.
    setup("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1");
    e.endgame_mode = 0;
    EXPECT_EQ(full(), 325 + e.evaluate_middlegame());
}

TEST_F(EvalPawns, WorkedPawnValues) {
    // e5 passed, defended by d4: 28 + 32 + 4 + 8.
    setup("4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1");
    e.compute_pawn_attacks();
    EXPECT_EQ(e.white_pawn_middlegame(square_of("e5")), 72);
    // Endgame, white king e6, black king a8: 86 + 16 + 8 + 4 + 16.
    setup("k7/8/4K3/4P3/3P4/8/8/8 w - - 0 1");
    e.compute_pawn_attacks();
    EXPECT_EQ(e.white_pawn_endgame(square_of("e5")), 130);
    // Black's mirror gives the same.
    setup("8/8/8/3p4/4p3/4k3/8/K7 b - - 0 1");
    e.compute_pawn_attacks();
    EXPECT_EQ(e.black_pawn_endgame(square_of("e4")), 130);
    // Doubled isolated pawns on an open file: passed (0 on e2, 8 + 16 on e3),
    // 8, weak -11, isolated -9 -8, doubled -10.
    setup("4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1");
    e.compute_pawn_attacks();
    EXPECT_EQ(e.white_pawn_middlegame(square_of("e2")), -30);
    EXPECT_EQ(e.white_pawn_middlegame(square_of("e3")), -14);
}

TEST_F(EvalPawns, WeakPawnKnightTest) {
    // d3 is not defended, but with e4 beside its stop square it counts as
    // defensible unless black has more knights on c5/e5 than white on c3/e3,
    // or a black pawn stands on d4.
    struct Case {
        const char* fen;
        bool weak;
    };
    const Case cases[] = {
        {"4k3/8/8/8/4P3/3P4/8/4K3 w - - 0 1", false},    {"4k3/8/8/4n3/4P3/3P4/8/4K3 w - - 0 1", true},
        {"4k3/8/8/4n3/4P3/2NP4/8/4K3 w - - 0 1", false}, {"4k3/8/8/2n1n3/4P3/2NP4/8/4K3 w - - 0 1", true},
        {"4k3/8/8/3p4/4P3/3P4/8/4K3 w - - 0 1", false},  {"4k3/8/8/8/3pP3/3P4/8/4K3 w - - 0 1", true},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        use_table(false);
        full();
        EXPECT_EQ((e.white_weak_pawns & square_bit[square_of("d3")]) != 0, c.weak) << c.fen;
    }
}

TEST_F(EvalPawns, MiddlegameMemoAnswersAsTheComputation) {
    // Same pawns, with knights on and off the squares the weak-pawn test
    // reads (d3 turns weak and back), and the kings elsewhere: evaluated one
    // after the other without a pawn table, each must give what the two
    // colour evaluations compute for it alone.
    const char* fens[] = {
        "4k3/8/8/8/4P3/3P4/8/4K3 w - - 0 1",    "4k3/8/8/4n3/4P3/3P4/8/4K3 w - - 0 1",
        "4k3/8/8/4n3/4P3/2NP4/8/4K3 w - - 0 1", "4k3/8/8/2n1n3/4P3/2NP4/8/4K3 w - - 0 1",
        "4k3/8/8/8/4P3/3P4/8/4K3 w - - 0 1",    "6k1/8/8/8/4P3/3P4/8/1K6 b - - 0 1",
        "4k3/8/8/4n3/4P3/3P4/8/4K3 w - - 0 1",  "4k3/1n6/8/8/4P3/3P4/8/4K3 w - - 0 1",
    };
    use_table(false);
    for (int round = 0; round < 2; ++round) {
        for (const char* fen : fens) {
            setup(fen);
            e.endgame_mode = 0;
            e.pawn_score = 0;
            e.eval_white_pawns();
            e.eval_black_pawns();
            const int32_t score = e.pawn_score;
            const Bitboard weak = e.white_weak_pawns;
            e.evaluate_middlegame();
            EXPECT_EQ(e.pawn_score, score) << fen;
            EXPECT_EQ(e.white_weak_pawns, weak) << fen;
        }
    }
}

TEST_F(EvalPawns, TableKeepsPhasesApartAndTruncates) {
    setup(START_FEN);
    full();
    EXPECT_TRUE(e.probe_pawn_table(PAWN_PHASE_MIDDLEGAME));
    EXPECT_FALSE(e.probe_pawn_table(PAWN_PHASE_ENDGAME));
    e.pawn_score = 40000;
    e.store_pawn_table(PAWN_PHASE_ENDGAME);
    ASSERT_TRUE(e.probe_pawn_table(PAWN_PHASE_ENDGAME));
    EXPECT_EQ(e.pawn_score, 40000 - 65536);
    EXPECT_FALSE(e.probe_pawn_table(PAWN_PHASE_MIDDLEGAME));  // the endgame entry replaced it
}

TEST_F(EvalPawns, ClearingEmptiesTheTableAfterEveryStore) {
    // A clear with nothing stored since the last one is skipped; one after a
    // store must not be.
    setup(START_FEN);
    for (int round = 0; round < 2; ++round) {
        full();
        EXPECT_TRUE(e.probe_pawn_table(PAWN_PHASE_MIDDLEGAME));
        e.clear_pawn_table();
        EXPECT_FALSE(e.probe_pawn_table(PAWN_PHASE_MIDDLEGAME));
        e.clear_pawn_table();
        EXPECT_FALSE(e.probe_pawn_table(PAWN_PHASE_MIDDLEGAME));
    }
}

TEST_F(EvalPawns, TableOnlyCaches) {
    // Pairs share pawns and kings but differ in inputs the key does not
    // cover: castling state, knights next to pawns, pieces in a pawn race.
    const char* fens[] = {
        "r1bqk2r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/R1BQK2R w KQkq - 0 1",
        "r1bqk2r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/R1BQK2R w - - 0 1",
        "4k3/8/8/4n3/4P3/3P4/8/4K3 w - - 0 1",
        "4k3/8/8/8/4P3/3P4/8/4K3 w - - 0 1",
        "8/1p4k1/8/P7/8/8/6K1/8 w - - 0 1",
        "8/1p4k1/8/P7/8/8/6K1/7R w - - 0 1",
    };
    for (const char* fen : fens) {
        setup(fen);
        use_table(false);
        const int32_t plain = full();
        use_table(true);
        for (const char* other : fens) {
            setup(other);
            full();
        }
        setup(fen);
        EXPECT_EQ(full(), plain) << fen;
        EXPECT_EQ(full(), plain) << fen;
    }
}

class EvalMiddlegame : public EvalFixture {
  protected:
    // Difference of evaluate_middlegame between two positions (white's view).
    int32_t middlegame_difference(const char* with, const char* without, void (*prepare)(Evaluation&) = nullptr) {
        setup(with);
        if (prepare) prepare(e);
        const int32_t a = e.evaluate_middlegame();
        setup(without);
        if (prepare) prepare(e);
        return a - e.evaluate_middlegame();
    }
};

TEST_F(EvalMiddlegame, WorkedTerms) {
    // Knight e5 forks rook d7 and king f7 (moving the rook to d8 changes nothing else).
    EXPECT_EQ(middlegame_difference("8/3r1k2/8/4N3/8/8/8/4K3 b - - 0 1", "3r4/5k2/8/4N3/8/8/8/4K3 b - - 0 1"), 120);
    // Bishop a7 behind b7/b6 with b6 guarded by the rook on h6 (not from h5).
    EXPECT_EQ(middlegame_difference("4k3/Bp6/1p5r/8/8/8/8/4K3 w - - 0 1", "4k3/Bp6/1p6/7r/8/8/8/4K3 w - - 0 1"), -140);
    // Without the b-pawns the same guard costs nothing.
    EXPECT_EQ(middlegame_difference("4k3/B7/7r/8/8/8/8/4K3 w - - 0 1", "4k3/B7/8/7r/8/8/8/4K3 w - - 0 1"), 0);
    // Seventh rank: two rooks and a queen there, king on g8: 12 + 35 + 20 + 10.
    EXPECT_EQ(seventh_rank_bonus(2, 1, true) + 10, 77);
    EXPECT_EQ(seventh_rank_bonus(2, 1, false), 0);
    EXPECT_EQ(seventh_rank_bonus(0, 1, true), 0);
    EXPECT_EQ(middlegame_difference("6k1/1RR5/8/8/8/8/8/6K1 w - - 0 1", "6k1/8/1RR5/8/8/8/8/6K1 w - - 0 1"), 47);
    // Black queen d6 before castling, only the g8 knight developed: +15 for white.
    EXPECT_EQ(middlegame_difference("4k3/8/3q4/8/8/8/8/4K3 w - - 0 1", "4k3/3q4/8/8/8/8/8/4K3 w - - 0 1",
                                    [](Evaluation& x) { x.moved_count[97] = 1; }),
              15);
    // A king that has moved without castling: 50 instead of 28.
    EXPECT_EQ(middlegame_difference("4k3/8/8/8/8/8/8/4K2R w - - 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"), -22);
}

TEST_F(EvalEndgame, WorkedTerms) {
    // Pawn on c7 escorted by the king on b7 against a lone rook: +400.
    setup("5k2/1KP5/8/8/8/8/8/r7 w - - 0 1");
    full();
    EXPECT_EQ(e.passed_pawn_support(1), 400);
    // Black knight blockading the passed pawn on e5: -4 * 4.
    setup("k7/8/4n3/4P3/8/8/8/K7 w - - 0 1");
    full();
    EXPECT_EQ(e.passed_pawn_support(1), -16);
    // a7 outruns the king on h8 whoever moves; inside the square it does not.
    for (const char* fen : {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "7k/P7/8/8/8/8/8/K7 b - - 0 1"}) {
        setup(fen);
        full();
        EXPECT_EQ(e.pawn_race(), 400) << fen;
    }
    setup("8/8/3k4/8/8/3P4/8/K7 w - - 0 1");
    full();
    EXPECT_EQ(e.pawn_race(), 0);
    // Rook d1 on an open file: heavy square 6 + 22, and 8 more next to the king.
    const auto rook_gain = [this](const char* with, const char* without) {
        setup(with);
        full();
        const int32_t a = e.evaluate_endgame();
        setup(without);
        full();
        return a - e.evaluate_endgame();
    };
    EXPECT_EQ(rook_gain("k7/7p/8/8/8/8/7P/3RK3 w - - 0 1", "k7/7p/8/8/8/8/7P/4K3 w - - 0 1"), 28);
    EXPECT_EQ(rook_gain("8/7p/8/8/8/8/2k4P/3RK3 w - - 0 1", "8/7p/8/8/8/8/2k4P/4K3 w - - 0 1"), 36);
    // Knight on b1: -5 / 2 = -2, minus its distance 7 to the black king.
    setup("k7/8/8/8/8/8/8/1N2K3 w - - 0 1");
    e.endgame_mode = 1;
    const int32_t with_knight = e.evaluate_endgame();
    setup("k7/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(with_knight - e.evaluate_endgame(), -9);
    // Black queen d2 and rook on the second rank against the king on g1: -12 - 20.
    EXPECT_EQ(seventh_rank_bonus(1, 1, true), 32);
}

TEST_F(EvalMating, Classification) {
    struct Case {
        const char* fen;
        int32_t mode, strong, colour;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 1, 1, 0},     {"4k3/8/8/8/8/8/5q2/7K w - - 0 1", 1, -1, 0},
        {"4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", 1, 1, 0},    {"4k3/8/8/8/8/8/8/1B2K1N1 w - - 0 1", 2, 1, 1},
        {"4k3/8/8/8/8/8/8/2B1K1N1 w - - 0 1", 2, 1, -1}, {"4k3/8/8/8/8/8/8/2B1KBN1 w - - 0 1", 3, 1, 0},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 1, 0},    {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", 0, 1, 0},
        {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 0, 1, 0},  {"4k2r/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        e.bishop_colour = 0;
        e.strong_side = 0;
        setup(c.fen);
        EXPECT_EQ(e.mate_mode, c.mode) << c.fen;
        if (c.mode) {
            EXPECT_EQ(e.endgame_mode, 2) << c.fen;
            EXPECT_EQ(e.strong_side, c.strong) << c.fen;
        }
        if (c.colour) {
            EXPECT_EQ(e.bishop_colour, c.colour) << c.fen;
        }
    }
}

TEST_F(EvalMating, WorkedValues) {
    // Rook a1, king e1 against king e8: -22 + 0 + 14.
    setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(e.evaluate_mating(), -8);
    EXPECT_EQ(full(), 492);  // the rook, 500, and the term
    // Opposition e4/e6 counts for the side not to move.
    setup("8/8/4k3/8/4K3/8/8/R7 w - - 0 1");
    const int32_t white_to_move = e.evaluate_mating();
    setup("8/8/4k3/8/4K3/8/8/R7 b - - 0 1");
    EXPECT_EQ(e.evaluate_mating() - white_to_move, 40);
    // Two bishops: corner distance 0 on a1, 3 on d5 (-192).
    setup("8/8/8/8/8/8/8/k1B1KB2 w - - 0 1");
    ASSERT_EQ(e.mate_mode, 3);
    EXPECT_EQ(e.mating_corner_distance(square_of("a1")), 0);
    EXPECT_EQ(e.mating_corner_distance(square_of("d5")), 3);
    // Bishop and knight with a light bishop: h1 is a mating corner.
    setup("8/8/8/3k4/8/8/8/1B2K1N1 w - - 0 1");
    ASSERT_EQ(e.mate_mode, 2);
    ASSERT_EQ(e.bishop_colour, 1);
    EXPECT_EQ(e.mating_corner_distance(square_of("h1")), 0);
    // The whole term for this position: corner -192, king distance -32, edge
    // -80, knight +16, lone king on d5 -360, seven free squares -7.
    EXPECT_EQ(e.evaluate_mating(), -655);
}

TEST_F(EvalDriver, ToolPrintsEvaluateFirst) {
    auto run = [](const std::string& args, std::string* out) {
        std::string cmd = std::string(ZAZA_BINARY) + " eval " + args + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) *out += buf;
        return pclose(p);
    };
    std::string out;
    EXPECT_EQ(run(std::string("\"") + START_FEN + "\"", &out), 0);
    EXPECT_EQ(out.rfind("evaluate 0\n", 0), 0u) << out;
    EXPECT_NE(out.find("mode middlegame"), std::string::npos);
    out.clear();
    EXPECT_EQ(run("\"4k3/8/8/8/8/8/8/R3K3 b - - 0 1\"", &out), 0);
    EXPECT_EQ(out.rfind("evaluate -492\n", 0), 0u) << out;
    out.clear();
    EXPECT_NE(run("\"not a fen\"", &out), 0);
}

}  // namespace
