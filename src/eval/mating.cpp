// Mating evaluation and the mate classification of the root position.
#include "eval/mating.h"

#include <algorithm>
#include <cstdlib>

#include "eval/evaluate.h"

// clang-format off
const SquareTable mate_centre_squares = ranks_to_squares({
    -20, -10,  0,  0,  0,  0, -10, -20,
    -10,   8,  8,  8,  8,  8,   8, -10,
      0,   8, 32, 32, 32, 32,   8,   0,
      0,   8, 32, 24, 24, 32,   8,   0,
      0,   8, 32, 24, 24, 32,   8,   0,
      0,   8, 32, 32, 32, 32,   8,   0,
    -10,   8,  8,  8,  8,  8,   8, -10,
    -20, -10,  0,  0,  0,  0, -10, -20,
});
const SquareTable lone_king_squares = ranks_to_squares({
    -2,  0,  0,  0,  0,  0,  0, -2,
     0,  8,  8,  8,  8,  8,  8,  0,
     0,  8, 70, 70, 70, 70,  8,  0,
     0,  8, 70, 90, 90, 70,  8,  0,
     0,  8, 70, 90, 90, 70,  8,  0,
     0,  8, 70, 70, 70, 70,  8,  0,
     0,  8,  8,  8,  8,  8,  8,  0,
    -2,  0,  0,  0,  0,  0,  0, -2,
});
const SquareTable strong_king_squares = ranks_to_squares({
     0,  0,  0,  0,  0,  0,  0, -2,
     0,  8,  8,  8,  8,  8,  8,  0,
     0,  8, 40, 40, 40, 40,  8,  0,
     0,  8, 40, 36, 36, 40,  8,  0,
     0,  8, 40, 36, 36, 40,  8,  0,
     0,  8, 40, 40, 40, 40,  8,  0,
     0,  8,  8,  8,  8,  8,  8,  0,
     0,  0,  0,  0,  0,  0,  0, -2,
});
// clang-format on

namespace {

constexpr int32_t H1 = 28, A7 = 81, A1 = 21, H7 = 88;

int32_t manhattan(int32_t a, int32_t b) { return std::abs(a % 10 - b % 10) + std::abs(a / 10 - b / 10); }
int32_t king_distance(int32_t a, int32_t b) { return square_distance[a][b]; }

bool on_edge_rank_or_h_file(int32_t s) { return file_of[s] == 8 || rank_of[s] == 0 || rank_of[s] == 7; }

// Lone rook or queen: both kings prefer the centre, the heavy piece stays near
// the lone king, and the opposition is scored for the side not to move.
int32_t mate_heavy_piece(Evaluation& e) {
    int32_t v = 0;
    for_each_square(e.white_pieces, [&](int32_t s) {
        const int8_t code = e.board[s];
        if (code == 4 || code == 5) v -= 2 * manhattan(s, e.black_king_sq);
        if (code == 6) {
            v += mate_centre_squares[s];
            if (e.strong_side == -1) v -= 2 * manhattan(s, e.black_king_sq);
            const int32_t gap = std::abs(s - e.black_king_sq);
            if (gap == 20 || gap == 2) v += e.side == 1 ? -20 : 20;
        }
    });
    for_each_square(e.black_pieces, [&](int32_t s) {
        const int8_t code = e.board[s];
        if (code == -4 || code == -5) v += 2 * manhattan(s, e.white_king_sq);
        if (code == -6) {
            v -= mate_centre_squares[s];
            if (e.strong_side == 1) v += 2 * manhattan(s, e.white_king_sq);
        }
    });
    return v;
}

// The board's mailbox attack test in bitboard form, for a real square: 1
// when a man of colour C other than the king attacks sq, else 2 when the
// colour's king stands next to sq, else 0.  Each kind of man is looked for on
// the squares from which it would attack sq; a slider found on a line counts
// when nothing stands between, which is what the mailbox scan along that line
// finds first.
template <int C>
int attacks_by(Evaluation& e, int32_t sq) {
    const bool white = C == 1;
    const Bitboard pawn_origins =
        white ? square_bit[sq - 9] | square_bit[sq - 11] : square_bit[sq + 9] | square_bit[sq + 11];
    if ((white ? e.white_pawns : e.black_pawns) & pawn_origins) return 1;
    if ((white ? e.white_knights : e.black_knights) & knight_attacks[sq]) return 1;
    const Bitboard queens = white ? e.white_queens : e.black_queens;
    Bitboard sliders = (((white ? e.white_bishops : e.black_bishops) | queens) & bishop_lines[sq]) |
                       (((white ? e.white_rooks : e.black_rooks) | queens) & rook_lines[sq]);
    for (; sliders; sliders &= sliders - 1)
        if (!(between[first_square(sliders)][sq] & e.occupied)) return 1;
    return adjacent[white ? e.white_king_sq : e.black_king_sq][sq] ? 2 : 0;
}

// Bishop and knight, or two bishops: drive the lone king to a corner the
// bishops can cover, keep the kings close and the knights near the lone king.
int32_t mate_minor_pieces(Evaluation& e) {
    int32_t v = 0;
    for_each_square(e.white_knights, [&](int32_t s) { v += 4 * (8 - king_distance(s, e.black_king_sq)); });
    {
        const int32_t s = e.white_king_sq;
        v += 4 * (e.strong_side == 1 ? strong_king_squares[s] : lone_king_squares[s]);
        const int32_t d = king_distance(e.white_king_sq, e.black_king_sq);
        v += e.strong_side == 1 ? -8 * d : 8 * d;
        if ((e.strong_side == 1 && file_of[s] == 1) || on_edge_rank_or_h_file(s)) v -= 80;
    }
    for_each_square(e.black_knights, [&](int32_t s) { v -= 4 * (8 - king_distance(s, e.white_king_sq)); });
    {
        const int32_t s = e.black_king_sq;
        v -= 4 * (e.strong_side == -1 ? strong_king_squares[s] : lone_king_squares[s]);
        if ((e.strong_side == -1 && file_of[s] == 1) || on_edge_rank_or_h_file(s)) v += 80;
    }

    const int32_t lone = e.strong_side == 1 ? e.black_king_sq : e.white_king_sq;
    auto attacked = [&e](int32_t sq) { return e.strong_side == 1 ? attacks_by<1>(e, sq) : attacks_by<-1>(e, sq); };
    int32_t t = 0;  // in the strong side's favour
    // A check by a man other than the king costs the strong side 30 (20 for black).
    if (attacked(lone) == 1) t -= e.strong_side == 1 ? 30 : 20;
    static constexpr int32_t around[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
    for (int32_t step : around) {
        const int32_t n = lone + step;
        // Border cells are not empty, so the attack test only sees real squares.
        if (e.board[n] == 0 && attacked(n) == 0) --t;
    }
    const int32_t c = e.mating_corner_distance(lone);
    t -= 64 * c;
    return v + (e.strong_side == 1 ? t : -t);
}

}  // namespace

int32_t Evaluation::mating_corner_distance(int32_t lone) {
    const int32_t d_h1 = king_distance(lone, H1), d_a7 = king_distance(lone, A7);
    const int32_t d_a1 = king_distance(lone, A1), d_h7 = king_distance(lone, H7);
    if (mate_mode == 2 && bishop_colour == 1) return std::min(d_h1, d_a7);
    if (mate_mode == 2) return d_a7 >= d_a1 ? d_a1 : d_h7;
    return std::min({d_h1, d_a7, d_a1, d_h7});
}

int32_t square_colour(int32_t sq) { return ((file_of[sq] - 1 + rank_of[sq]) & 1) ? 1 : -1; }

void Evaluation::classify_mate_position() {
    mate_mode = 0;
    if (count_of(white_pieces) > 1 && count_of(black_pieces) > 1) return;
    strong_side = count_of(white_pieces) == 1 ? -1 : 1;
    const bool white = strong_side == 1;
    if (white ? white_pawns : black_pawns) return;
    const Bitboard bishops = white ? white_bishops : black_bishops;
    const int32_t n = count_of(white ? white_knights : black_knights);
    const int32_t b = count_of(bishops);
    const int32_t r = count_of(white ? white_rooks : black_rooks);
    const int32_t q = count_of(white ? white_queens : black_queens);
    if (b == 1) bishop_colour = square_colour(first_square(bishops));
    if (r == 1 && q == 0) mate_mode = 1;
    if (r == 0 && q == 1) mate_mode = 1;
    if (r == 0 && q == 0 && b >= 1 && n >= 1) mate_mode = 2;
    if (r == 0 && q == 0 && b == 2) mate_mode = 3;
}

int32_t Evaluation::evaluate_mating() { return mate_mode == 1 ? mate_heavy_piece(*this) : mate_minor_pieces(*this); }
