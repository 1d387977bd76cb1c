// make_move / unmake_move keep the whole position model in step.
#include "board/makemove.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "board/movegen.h"
#include "support/test_position.h"

namespace {

struct Snapshot {
    int8_t cells[120];
    Bitboard sets[15];
    int32_t scalars[8];
    ColourPair files[10];
    uint16_t moved[120];
    uint32_t keys[4];
    int32_t material0, piece_material0;

    static Snapshot take() {
        Snapshot s;
        std::memcpy(s.cells, board, sizeof s.cells);
        const Bitboard sets[15] = {white_pawns,   white_knights, white_bishops, white_rooks,   white_queens,
                                   white_king_bb, black_pawns,   black_knights, black_bishops, black_rooks,
                                   black_queens,  black_king_bb, white_pieces,  black_pieces,  occupied};
        std::memcpy(s.sets, sets, sizeof sets);
        const int32_t scalars[8] = {white_king_sq,
                                    black_king_sq,
                                    white_pawn_count,
                                    black_pawn_count,
                                    white_piece_count,
                                    black_piece_count,
                                    side,
                                    ply};
        std::memcpy(s.scalars, scalars, sizeof scalars);
        std::memcpy(s.files, file_pawns, sizeof s.files);
        std::memcpy(s.moved, moved_count, sizeof s.moved);
        s.keys[0] = hash_lo;
        s.keys[1] = hash_hi;
        s.keys[2] = pawn_hash_lo;
        s.keys[3] = pawn_hash_hi;
        s.material0 = material[ply];
        s.piece_material0 = piece_material[ply];
        return s;
    }
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

int checked_moves = 0;

// Walks the tree, checking the model after every make and unmake.
void walk(int depth) {
    move_top = ply_list_start[ply];
    generate_moves();
    ply_list_start[ply + 1] = move_top;
    for (int i = ply_list_start[ply]; i < ply_list_start[ply + 1]; ++i) {
        const Snapshot before = Snapshot::take();
        const int count_before = position_count;
        make_move(i);
        ASSERT_EQ(position_model_error(), nullptr) << "after make " << coord_text(move_list[i]);
        check_bitboards(move_list[i].from, move_list[i].to, 0);
        ASSERT_STREQ(bitboard_error_text, "");
        if (depth > 1 && !king_attacked(-side)) walk(depth - 1);
        unmake_move(i);
        ++checked_moves;
        ASSERT_EQ(position_model_error(), nullptr) << "after unmake " << coord_text(move_list[i]);
        ASSERT_TRUE(before == Snapshot::take()) << "model changed by " << coord_text(move_list[i]);
        ASSERT_EQ(position_count, count_before);
        ASSERT_EQ(follow_pv, 0);
    }
}

}  // namespace

TEST(BoardMakeMove, EveryMakeUnmakePairRestoresTheModel) {
    std::ifstream in(ZAZA_TESTDATA_DIR "/perft.epd");
    std::string line;
    while (std::getline(in, line)) {
        setup_test_position(line.substr(0, line.find(';')));
        walk(3);
    }
    EXPECT_GT(checked_moves, 100000);
}

TEST(BoardMakeMove, SpecialMovesUpdateStacks) {
    struct Case {
        const char* fen;
        const char* move;
        int material_delta;  // material[1] + material[0]
        int piece_material_delta;
        int ep;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 0, 0, 45},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", -100, 0, 0},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", -970, 1070, 0},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 0, 0, 0},
    };
    for (const auto& c : cases) {
        setup_test_position(c.fen);
        move_top = 0;
        generate_moves();
        int index = -1;
        for (int i = 0; i < move_top; ++i)
            if (coord_text(move_list[i]) == c.move) index = i;
        ASSERT_GE(index, 0) << c.move;
        const uint32_t pawn_lo = pawn_hash_lo;
        make_move(index);
        EXPECT_EQ(material[1] + material[0], c.material_delta) << c.move;
        EXPECT_EQ(piece_material[1] - piece_material[0], c.piece_material_delta) << c.move;
        EXPECT_EQ(ep_square[1], c.ep) << c.move;
        if (std::string(c.move) == "e1g1") {
            EXPECT_EQ(board[27], 6);
            EXPECT_EQ(board[26], 4);
            EXPECT_EQ(board[28], 0);
            EXPECT_EQ(castled[1].white, 1);
            EXPECT_EQ(pawn_hash_lo, pawn_lo ^ zob_lo(25, 6) ^ zob_lo(27, 6));
        }
        unmake_move(index);
    }
}

TEST(BoardMakeMove, ACaptureOnARookCornerCountsAsAMoveFromIt) {
    setup_test_position("1k6/1b6/8/8/7R/8/8/4K2R b K - 0 1");
    move_top = 0;
    generate_moves();
    int index = -1;
    for (int i = 0; i < move_top; ++i)
        if (coord_text(move_list[i]) == "b7h1") index = i;
    ASSERT_GE(index, 0);
    make_move(index);
    EXPECT_EQ(moved_count[28], 1);
    unmake_move(index);
    EXPECT_EQ(moved_count[28], 0);
    // A made move that is never unmade (the root's ponder move) gives both counts back.
    make_move(index);
    forget_made_move(move_list[index]);
    EXPECT_EQ(moved_count[28], 0);
    EXPECT_EQ(moved_count[82], 0);
}

TEST(BoardMakeMove, NullMoveRestoresKeysAndHistory) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"}) {
        setup_test_position(fen);
        const uint32_t lo = hash_lo, hi = hash_hi;
        const int count = position_count;
        make_move(NULL_MOVE_INDEX);
        EXPECT_EQ(position_count, count + 1);
        unmake_move(NULL_MOVE_INDEX);
        EXPECT_EQ(hash_lo, lo);
        EXPECT_EQ(hash_hi, hi);
        EXPECT_EQ(position_count, count);
    }
}

TEST(BoardMakeMove, CheckBitboardsReportsTheLastFailingKind) {
    setup_test_position("4k3/8/8/8/8/8/8/R3K2q w - - 0 1");
    check_bitboards(21, 22, 0);
    EXPECT_STREQ(bitboard_error_text, "");
    white_rooks ^= square_bit[22];
    black_queens ^= square_bit[97];
    check_bitboards(21, 22, 1234);
    EXPECT_STREQ(bitboard_error_text, "1234 Bitfehler! von:21 nach:22 Fig:0 Fe:-5\n");
    EXPECT_EQ(white_rooks, square_bit[21]);
}
