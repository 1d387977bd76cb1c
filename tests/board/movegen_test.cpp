// Generation order, ordering scores, castling rules and the attack tests.
#include "board/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <tuple>

#include "board/makemove.h"
#include "support/test_position.h"

namespace {

// The score of `move` in the list of the current ply of `p`, or -99999 when absent.
int score_of(const Position& p, const std::string& move) {
    const int i = find_move(p, move, p.ply_list_start[p.ply], p.move_top);
    return i < 0 ? -99999 : p.move_list[i].score;
}

// The moves of p.move_list[begin, end) as sorted (from, to, special, captured, ep).
using MoveSet = std::vector<std::tuple<int, int, int, int, int>>;
MoveSet move_set(const Position& p, int begin, int end, bool (*keep)(const MoveEntry&)) {
    MoveSet set;
    for (int i = begin; i < end; ++i) {
        const MoveEntry& m = p.move_list[i];
        if (keep(m)) set.emplace_back(m.from, m.to, m.special, m.captured, m.ep);
    }
    std::sort(set.begin(), set.end());
    return set;
}

// Compares the evasion and capture generators with the full list of the
// position of `p` and walks on to `depth` - 1 more plies.
void compare_generators(Position& p, int depth) {
    const int begin = p.ply_list_start[p.ply];
    p.move_top = begin;
    p.generate_moves(nullptr);
    const int end = p.move_top;
    p.ply_list_start[p.ply + 1] = end;
    // Legal in the full list: made, the mover's king is not attacked.
    std::vector<bool> legal(end - begin);
    for (int i = begin; i < end; ++i) {
        p.make_move(i);
        legal[i - begin] = !p.king_attacked(-p.side);
        p.unmake_move(i);
    }
    MoveSet expected_evasions;
    for (int i = begin; i < end; ++i) {
        const MoveEntry& m = p.move_list[i];
        if (legal[i - begin] && m.special != SPECIAL_CASTLE_KING && m.special != SPECIAL_CASTLE_QUEEN)
            expected_evasions.emplace_back(m.from, m.to, m.special, m.captured, m.ep);
    }
    std::sort(expected_evasions.begin(), expected_evasions.end());
    const MoveSet expected_captures = move_set(p, begin, end, [](const MoveEntry& m) {
        // captures, en passant, queen promotions (with or without a capture)
        return (m.captured != 0 && !is_under_promotion(m.special)) || m.special == 5;
    });
    const auto all = [](const MoveEntry&) { return true; };

    p.move_top = end;
    p.generate_evasions(nullptr);
    EXPECT_EQ(move_set(p, end, p.move_top, all), expected_evasions) << p.position_to_fen(0);
    p.move_top = end;
    p.generate_captures(nullptr, 0, 100000);  // a beta that keeps every capture
    EXPECT_EQ(move_set(p, end, p.move_top, all), expected_captures) << p.position_to_fen(0);

    if (depth <= 1) return;
    for (int i = begin; i < end; ++i) {
        if (!legal[i - begin]) continue;
        p.make_move(i);
        compare_generators(p, depth - 1);
        p.unmake_move(i);
    }
}

}  // namespace

TEST(BoardMovegen, EvasionsAndCapturesAgreeWithTheFullList) {
    // In every position up to two plies from the perft positions: the evasion
    // generator lists exactly the legal moves of the full list but castling
    // (under-promotions included, which the full list has below ply 3), and
    // the quiescence generator exactly its captures, en-passant captures and
    // queen promotions.
    std::ifstream in(ZAZA_TESTDATA_DIR "/perft.epd");
    ASSERT_TRUE(in);
    std::string line;
    while (std::getline(in, line)) {
        const auto p = position_from_fen(line.substr(0, line.find(';')));
        p->in_check = 0;
        compare_generators(*p, 3);
    }
}

TEST(BoardMovegen, InitialPositionOrder) {
    const auto p = position_from_fen(START_FEN);
    generate_root_moves(*p);
    const std::vector<std::string> expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3",
                                               "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                               "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(move_texts(*p, 0, p->move_top), expected);
    EXPECT_EQ(p->moves_added, 20);
    for (int i = 0; i < p->move_top; ++i) EXPECT_EQ(p->move_list[i].score, 0);
    EXPECT_EQ(p->move_list[13].ep, 45);  // e2e4 passes over e3
}

TEST(BoardMovegen, CaptureScores) {
    struct Case {
        const char* fen;
        const char* move;
        int score;
    };
    const Case cases[] = {
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 19317},   // pawn takes queen
        {"4k3/8/8/3b4/8/2N5/8/4K3 w - - 0 1", "c3d5", 7790},    // knight takes bishop
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 3797},    // pawn takes pawn
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -7760},  // queen takes defended pawn
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 3767},     // queen takes undefended pawn
        {"8/8/8/3pk3/8/8/8/3QK3 w - - 0 1", "d1d5", 0},         // only the king defends; it retakes
        {"8/8/8/3pk3/8/8/3R4/3QK3 w - - 0 1", "d2d5", 16000},   // the king cannot retake
    };
    for (const auto& c : cases) {
        const auto p = position_from_fen(c.fen);
        generate_root_moves(*p);
        EXPECT_EQ(score_of(*p, c.move), c.score) << c.fen << " " << c.move;
    }
}

TEST(BoardMovegen, CastlingNeedsUnattackedSquares) {
    struct Case {
        const char* fen;
        bool king_side, queen_side;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4k3/8/8/8/8/8/5b2/R3K2R w KQ - 0 1", false, false},  // bishop f2 gives check
        {"4k3/8/8/8/6b1/8/8/R3K2R w KQ - 0 1", true, false},   // bishop g4 attacks d1
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true},
    };
    for (const auto& c : cases) {
        const auto p = position_from_fen(c.fen);
        generate_root_moves(*p);
        const bool white = p->side == 1;
        EXPECT_EQ(score_of(*p, white ? "e1g1" : "e8g8") != -99999, c.king_side) << c.fen;
        EXPECT_EQ(score_of(*p, white ? "e1c1" : "e8c8") != -99999, c.queen_side) << c.fen;
    }
}

TEST(BoardMovegen, UnderPromotionsOnlyBelowPlyThree) {
    for (int at : {0, 2, 3}) {
        const auto p = position_from_fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
        p->ply = at;
        p->ep_square[at] = 0;
        p->castled[at] = {0, 0};
        p->move_top = p->ply_list_start[at] = 0;
        p->in_check = 0;
        p->generate_moves(nullptr);
        int promotions = 0;
        for (int i = 0; i < p->move_top; ++i)
            if (is_promotion(p->move_list[i].special)) {
                ++promotions;
                EXPECT_EQ(p->move_list[i].score, p->move_list[i].special == 5 ? 20000 : -1000);
            }
        EXPECT_EQ(promotions, at < 3 ? 4 : 1) << "ply " << at;
    }
}

TEST(BoardMovegen, EvasionsScoreTheCheckingManFirst) {
    // Black plays Ne5-d3+; White's queen takes the knight that just moved.
    const auto p = position_from_fen("4k3/8/8/4n3/8/8/2Q5/4K3 b - - 0 1");
    generate_root_moves(*p);
    const int index = find_move(*p, "e5d3", 0, p->move_top);
    ASSERT_GE(index, 0);
    p->make_move(index);
    p->ply_list_start[1] = p->move_top;
    p->in_check = 1;
    p->generate_evasions(nullptr);
    std::vector<std::string> moves = move_texts(*p, p->ply_list_start[1], p->move_top);
    std::sort(moves.begin(), moves.end());
    EXPECT_EQ(moves, (std::vector<std::string>{"c2d3", "e1d1", "e1d2", "e1e2", "e1f1"}));
    EXPECT_EQ(score_of(*p, "c2d3"), 25000);
    EXPECT_EQ(score_of(*p, "e1d1"), 0);
    p->unmake_move(index);
}

TEST(BoardMovegen, EvasionsRejectEnPassantThatExposesTheKing) {
    // Taking e.p. lifts both pawns from the fifth rank and opens it to the rook.
    const auto p = position_from_fen("8/8/8/r2pP2K/8/8/8/4k3 w - d6 0 1");
    p->in_check = 1;
    p->generate_evasions(nullptr);
    EXPECT_EQ(score_of(*p, "e5d6"), -99999);
}

TEST(BoardMovegen, QuiescenceCapturesOrderScoresAndFilter) {
    // Generation order and scores of the quiescence captures; with stand 500
    // and beta -300 only promotions, en passant and captures of more than 380
    // pass the filter.  Black's pawns take toward the h-file first.
    struct Case {
        const char* fen;
        int stand, beta;
        std::vector<std::pair<std::string, int>> moves;
    };
    const char* white = "4k3/1P1n3P/8/3pP3/2q1B3/5n2/PP1Q2PP/R3K2R w KQ d6 0 1";
    const char* black = "r3k2r/pp1q2pp/5N2/2Q1b3/3Pp3/8/1p1N3p/4K3 b kq d3 0 1";
    const Case cases[] = {
        {white,
         0,
         0,
         {{"d2d5", 67},
          {"g2f3", 5197},
          {"e4d5", 90},
          {"e4f3", 315},
          {"b7b8q", 20000},
          {"h7h8q", 20000},
          {"e5d6", 1200}}},
        {black,
         0,
         0,
         {{"b2b1q", 20000},
          {"h2h1q", 20000},
          {"e5f6", 315},
          {"e5d4", 90},
          {"d7d4", 67},
          {"g7f6", 5197},
          {"e4d3", 1200}}},
        {white, 500, -300, {{"b7b8q", 20000}, {"h7h8q", 20000}, {"e5d6", 1200}}},
        {black, 500, -300, {{"b2b1q", 20000}, {"h2h1q", 20000}, {"e4d3", 1200}}},
        {"4k3/8/8/R2r2N1/3p4/2N1B3/6p1/3BKR1R b - - 0 1",
         0,
         0,
         {{"g2g1q", 20000},
          {"g2h1q", 20000},
          {"g2f1q", 20000},
          {"d4e3", 5597},
          {"d4c3", 5197},
          {"d5g5", 310},
          {"d5a5", 7985}}},
        {"1r2r3/P1P5/3b4/8/8/8/8/4K2k w - - 0 1",
         0,
         0,
         {{"a7a8q", 20000}, {"a7b8q", 20000}, {"c7c8q", 20000}, {"c7b8q", 20000}}},
    };
    for (const auto& c : cases) {
        const auto p = position_from_fen(c.fen);
        p->generate_captures(nullptr, c.stand, c.beta);
        std::vector<std::pair<std::string, int>> got;
        for (int i = 0; i < p->move_top; ++i) got.emplace_back(coord_text(p->move_list[i]), p->move_list[i].score);
        EXPECT_EQ(got, c.moves) << c.fen << " stand " << c.stand << " beta " << c.beta;
        EXPECT_EQ(p->moves_added, p->move_top) << c.fen;
    }
}

TEST(BoardMovegen, AttackTests) {
    // Kings that touch (placed by hand: no legal position has them) make
    // both bitboard tests answer 2 for any square, so castling is refused.
    const auto touching = position_from_fen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    touching->board[95] = 0;
    touching->board[36] = -6;
    touching->rebuild_bitboards();
    EXPECT_EQ(touching->black_attacks(21), 2);
    EXPECT_EQ(touching->white_attacks(98), 2);
    generate_root_moves(*touching);
    EXPECT_EQ(score_of(*touching, "e1g1"), -99999);
    EXPECT_EQ(score_of(*touching, "e1c1"), -99999);
    const auto p = position_from_fen("4k3/8/8/8/8/8/8/4K2r w - - 0 1");
    EXPECT_EQ(p->black_attacks(25), 1);
    EXPECT_EQ(p->black_attacks_mailbox(25), 1);
    EXPECT_EQ(p->black_attacks_mailbox(85), 2);  // next to the black king only
    EXPECT_EQ(p->white_attacks_mailbox(98), 0);
}

TEST(BoardTables, BitScansAndLines) {
    EXPECT_EQ(lowest_square(square_bit[98]), 98);
    EXPECT_EQ(lowest_square(square_bit[21]), 21);
    EXPECT_EQ(lowest_square(0), 0);
    EXPECT_EQ(highest_square(square_bit[21] | square_bit[58]), 58);
    for (int s : {20, 29, 99, 100, 127}) {
        EXPECT_EQ(square_index[s], 255);
        EXPECT_EQ(square_bit[s], 0u);
    }
    EXPECT_EQ(popcount64(between[21][98]), 6);
    EXPECT_EQ(between[21][22], 0u);
    EXPECT_EQ(between[21][33], 0u);
    EXPECT_EQ(file_masks[0], 0u);
    EXPECT_EQ(file_masks[9], 0u);
    // The word tables agree with the builtin scans.
    for (int w : {1, 2, 0x8000, 0x1234, 0xffff}) {
        EXPECT_EQ(lsb_square16[w], lowest_square(static_cast<Bitboard>(w)));
        EXPECT_EQ(msb_square16[w], highest_square(static_cast<Bitboard>(w)));
    }
}

TEST(BoardTables, InitialPositionDerivedState) {
    const auto p = std::make_unique<Position>();
    const auto game = std::make_unique<Game>();
    p->set_initial_position(*game);
    p->setup_search_position(*game);
    EXPECT_EQ(p->piece_material[0], 6840);
    EXPECT_EQ(p->material[0], 0);
    EXPECT_EQ(p->white_pawn_count, 8);
    EXPECT_EQ(p->black_piece_count, 7);
    for (int f = 1; f <= 8; ++f) {
        EXPECT_EQ(p->file_pawns[f].white, 1);
        EXPECT_EQ(p->file_pawns[f].black, 1);
    }
}

// book.dat keys a position by zobrist_lo over its men, so a book fits only
// the key tables it was written with: the keys never change.  The pair table
// holds the same keys as the two halves.
TEST(BoardTables, ZobristKeysStayTheBookFormatKeys) {
    EXPECT_EQ(zobrist_lo[0][0], 1013862085u);  // the generator's first two results
    EXPECT_EQ(zobrist_hi[0][0], 464704515u);
    EXPECT_EQ(zobrist_lo[127][12], 587262639u);  // and its last two
    EXPECT_EQ(zobrist_hi[127][12], 51474607u);
    uint64_t sum_lo = 0, sum_hi = 0;
    for (int sq = 0; sq < 128; ++sq)
        for (int code = -6; code <= 6; ++code) {
            sum_lo += zob_lo(sq, code);
            sum_hi += zob_hi(sq, code);
            EXPECT_EQ(zob_pair(sq, code), zob_lo(sq, code) | uint64_t(zob_hi(sq, code)) << 32) << sq << " " << code;
        }
    EXPECT_EQ(sum_lo, 1753492290896u);
    EXPECT_EQ(sum_hi, 1771087917563u);
    const auto p = position_from_fen(START_FEN);
    EXPECT_EQ(p->hash_lo, 1702866533u);
    EXPECT_EQ(p->hash_hi, 1586092552u);
    EXPECT_EQ(p->pawn_hash_lo, 458778892u);
    EXPECT_EQ(p->pawn_hash_hi, 1052225862u);
}
