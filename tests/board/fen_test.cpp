// The FEN reader refuses malformed and impossible positions without change.
#include <gtest/gtest.h>

#include <cstring>

#include "board/makemove.h"
#include "support/test_position.h"

// Loads the start position first so every refused FEN below can be checked against a known model.
TEST(BoardFen, RefusesBadInputWithoutChange) {
    const auto p = std::make_unique<Position>();
    const auto game = std::make_unique<Game>();
    ASSERT_TRUE(p->set_position_from_full_fen(*game, START_FEN, nullptr));
    // A copy of the 120-cell game board, compared byte for byte after each refusal.
    int8_t before[120];
    std::memcpy(before, game->board, sizeof before);
    // The model's own FEN catches changes outside the board, such as side, castling rights or en
    // passant.
    const std::string fen_before = p->position_to_fen(game->fifty_move_count);
    const char* bad[] = {
        "",
        "garbage",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",       // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // rank too long
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",  // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w - -",     // no white king
        "4k3/8/8/8/8/8/8/4K2P w - -",                            // pawn on rank 1
        "4k3/8/8/8/8/8/8/4R2K w - -",                            // side not to move in check
        "4k3/8/8/8/8/8/5k2/4K3 w - -",                           // two black kings
        "8/8/8/8/8/8/5k2/4K3 w - -",                             // kings touch
        "4k3/8/8/8/8/8/8/4K3 w KQz -",                           // castling field
        "4k3/8/8/8/8/8/8/4K3 w - e9",                            // en passant
    };
    for (const char* fen : bad) {
        std::string error;
        // Each input must be refused with a non-empty error text.
        EXPECT_FALSE(p->set_position_from_full_fen(*game, fen, &error)) << fen;
        EXPECT_FALSE(error.empty());
        // Neither the game's board nor the position's board may change, and the model must still
        // pass its own consistency check.
        EXPECT_EQ(std::memcmp(before, game->board, sizeof before), 0) << fen;
        EXPECT_EQ(std::memcmp(before, p->board, sizeof before), 0) << fen;
        EXPECT_EQ(p->position_to_fen(game->fifty_move_count), fen_before) << fen;
        EXPECT_EQ(p->position_model_error(), nullptr) << fen;
    }
}

TEST(BoardFen, CastlingRightsAndEnPassantMapOntoTheModel) {
    const auto p = std::make_unique<Position>();
    const auto game = std::make_unique<Game>();
    ASSERT_TRUE(p->set_position_from_full_fen(*game, "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 3 20", nullptr));
    // In this 120-cell layout 21, 28, 91 and 98 are a1, h1, a8 and h8. A corner without its
    // castling letter counts as moved once, so only h1 (K) and a8 (q) stay at 0.
    EXPECT_EQ(p->moved_count[28], 0);
    EXPECT_EQ(p->moved_count[21], 1);
    EXPECT_EQ(p->moved_count[98], 1);
    EXPECT_EQ(p->moved_count[91], 0);
    // The d6 target is square 74: rank 6 starts at 71, and d is three files further.
    EXPECT_EQ(p->root_ep_square, 74);
    EXPECT_EQ(game->fifty_move_count, 3);
    // The halfmove count 3 comes back, but the move number is written as 1 rather than the 20 that
    // was read.
    EXPECT_EQ(p->position_to_fen(game->fifty_move_count), "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 3 1");
}
