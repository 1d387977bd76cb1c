// make_move / unmake_move keep the whole position model in step.
#include "board/makemove.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "board/movegen.h"
#include "support/test_position.h"

namespace {

// Byte image of every field that make_move and unmake_move touch. It holds the mailbox, piece
// sets, king squares, counts, side, ply, pawn files, moved counts, both hash pairs and the current
// ply's material, so two snapshots compare with one memcmp.
struct Snapshot {
    int8_t cells[120];
    Bitboard sets[15];
    int32_t scalars[8];
    ColourPair files[10];
    uint16_t moved[120];
    uint32_t keys[4];
    int32_t material0, piece_material0;

    static Snapshot take(const Position& p) {
        Snapshot s;
        std::memcpy(s.cells, p.board, sizeof s.cells);
        const Bitboard sets[15] = {p.white_pawns,   p.white_knights, p.white_bishops, p.white_rooks,   p.white_queens,
                                   p.white_king_bb, p.black_pawns,   p.black_knights, p.black_bishops, p.black_rooks,
                                   p.black_queens,  p.black_king_bb, p.white_pieces,  p.black_pieces,  p.occupied};
        std::memcpy(s.sets, sets, sizeof sets);
        const int32_t scalars[8] = {p.white_king_sq,
                                    p.black_king_sq,
                                    p.white_pawn_count,
                                    p.black_pawn_count,
                                    p.white_piece_count,
                                    p.black_piece_count,
                                    p.side,
                                    p.ply};
        std::memcpy(s.scalars, scalars, sizeof scalars);
        std::memcpy(s.files, p.file_pawns, sizeof s.files);
        std::memcpy(s.moved, p.moved_count, sizeof s.moved);
        s.keys[0] = p.hash_lo;
        s.keys[1] = p.hash_hi;
        s.keys[2] = p.pawn_hash_lo;
        s.keys[3] = p.pawn_hash_hi;
        // Only the current ply's entry is taken, since entries of later plies are scratch that a
        // made move writes.
        s.material0 = p.material[p.ply];
        s.piece_material0 = p.piece_material[p.ply];
        return s;
    }
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Counts unmade moves over all walks. The test requires more than 100000, so an empty or unread
// data file cannot pass.
int checked_moves = 0;

// Walks the tree of `p`, checking the model after every make and unmake.
void walk(Position& p, int depth) {
    // This ply's moves start where the previous ply's list ended. Storing their end as the next
    // ply's start makes the recursive call append after them instead of overwriting moves still
    // being iterated.
    p.move_top = p.ply_list_start[p.ply];
    p.generate_moves(nullptr);
    p.ply_list_start[p.ply + 1] = p.move_top;
    for (int i = p.ply_list_start[p.ply]; i < p.ply_list_start[p.ply + 1]; ++i) {
        const Snapshot before = Snapshot::take(p);
        const int count_before = p.position_count;
        p.make_move(i);
        ASSERT_EQ(p.position_model_error(), nullptr) << "after make " << coord_text(p.move_list[i]);
        // A non-empty bitboard_error_text means a piece set disagreed with the board after this
        // move.
        p.check_bitboards(p.move_list[i].from, p.move_list[i].to, 0);
        ASSERT_STREQ(bitboard_error_text, "");
        // After make_move the side has flipped, so -p.side is the mover. A move that leaves its
        // own king attacked is still made and unmade but not expanded.
        if (depth > 1 && !p.king_attacked(-p.side)) walk(p, depth - 1);
        p.unmake_move(i);
        ++checked_moves;
        ASSERT_EQ(p.position_model_error(), nullptr) << "after unmake " << coord_text(p.move_list[i]);
        // Unmake must restore the snapshot byte for byte, drop the repetition count back and leave
        // follow_pv at 0.
        ASSERT_TRUE(before == Snapshot::take(p)) << "model changed by " << coord_text(p.move_list[i]);
        ASSERT_EQ(p.position_count, count_before);
        ASSERT_EQ(p.follow_pv, 0);
    }
}

}  // namespace

TEST(BoardMakeMove, EveryMakeUnmakePairRestoresTheModel) {
    std::ifstream in(ZAZA_TESTDATA_DIR "/perft.epd");
    std::string line;
    while (std::getline(in, line)) walk(*position_from_fen(line.substr(0, line.find(';'))), 3);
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
        const auto p = position_from_fen(c.fen);
        p->generate_moves(nullptr);
        const int index = find_move(*p, c.move, 0, p->move_top);
        ASSERT_GE(index, 0) << c.move;
        const uint32_t pawn_lo = p->pawn_hash_lo;
        p->make_move(index);
        EXPECT_EQ(p->material[1] + p->material[0], c.material_delta) << c.move;
        EXPECT_EQ(p->piece_material[1] - p->piece_material[0], c.piece_material_delta) << c.move;
        // e2e4 must set ply 1's en-passant square to 45, e3; the other moves leave 0.
        EXPECT_EQ(p->ep_square[1], c.ep) << c.move;
        if (std::string(c.move) == "e1g1") {
            EXPECT_EQ(p->board[27], 6);
            EXPECT_EQ(p->board[26], 4);
            EXPECT_EQ(p->board[28], 0);
            EXPECT_EQ(p->castled[1].white, 1);
            // The pawn hash follows the king: its e1 key (25) goes out and its g1 key (27) comes
            // in, while the rook's move leaves the pawn hash alone.
            EXPECT_EQ(p->pawn_hash_lo, pawn_lo ^ zob_lo(25, 6) ^ zob_lo(27, 6));
        }
        p->unmake_move(index);
    }
}

TEST(BoardMakeMove, ACaptureOnARookCornerCountsAsAMoveFromIt) {
    const auto p = position_from_fen("1k6/1b6/8/8/7R/8/8/4K2R b K - 0 1");
    p->generate_moves(nullptr);
    const int index = find_move(*p, "b7h1", 0, p->move_top);
    ASSERT_GE(index, 0);
    p->make_move(index);
    // Capturing the rook on h1 (28) raises h1's moved count, so White's king-side right is lost
    // while the capture stands.
    EXPECT_EQ(p->moved_count[28], 1);
    p->unmake_move(index);
    EXPECT_EQ(p->moved_count[28], 0);
    // A made move that is never unmade (the root's ponder move) gives both counts back.
    p->make_move(index);
    // forget_made_move drops the counts of both the from square b7 (82) and the target h1 (28)
    // without unmaking the move.
    p->forget_made_move(p->move_list[index]);
    EXPECT_EQ(p->moved_count[28], 0);
    EXPECT_EQ(p->moved_count[82], 0);
}

TEST(BoardMakeMove, NullMoveRestoresKeysAndHistory) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"}) {
        const auto p = position_from_fen(fen);
        const uint32_t lo = p->hash_lo, hi = p->hash_hi;
        const int count = p->position_count;
        p->make_move(NULL_MOVE_INDEX);
        // A null move still adds one entry to the position history, and unmake takes it back
        // together with the hash.
        EXPECT_EQ(p->position_count, count + 1);
        p->unmake_move(NULL_MOVE_INDEX);
        EXPECT_EQ(p->hash_lo, lo);
        EXPECT_EQ(p->hash_hi, hi);
        EXPECT_EQ(p->position_count, count);
    }
}

TEST(BoardMakeMove, CheckBitboardsReportsTheLastFailingKind) {
    const auto p = position_from_fen("4k3/8/8/8/8/8/8/R3K2q w - - 0 1");
    p->check_bitboards(21, 22, 0);
    EXPECT_STREQ(bitboard_error_text, "");
    // Corrupts two sets at once: a white rook bit on b1 (22) and a black queen bit on g8 (97).
    p->white_rooks ^= square_bit[22];
    p->black_queens ^= square_bit[97];
    p->check_bitboards(21, 22, 1234);
    // The report carries the passed number, from and to, and names only the last failing man, -5.
    // Afterwards the rook set holds a1 alone again.
    EXPECT_STREQ(bitboard_error_text, "1234 Bitfehler! von:21 nach:22 Fig:0 Fe:-5\n");
    EXPECT_EQ(p->white_rooks, square_bit[21]);
}
