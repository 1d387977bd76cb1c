// Middlegame evaluation.  The piece rules are written once per colour (see
// colour.h) and return that colour's gain; white's is added, black's
// subtracted.
#include "eval/middlegame.h"

#include <cstdlib>

#include "eval/colour.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"

// clang-format off
constexpr SquareTable knight_squares_white = ranks_to_squares({
     1,  1,  1,  1,  1,  1,  1,  1,
     1,  4,  4,  5,  5,  4,  4,  1,
     1,  7,  9, 10, 10,  9,  7,  1,
     1,  8, 10, 12, 12, 10,  8,  1,
     1,  8, 10, 12, 12, 10,  8,  1,
     1,  7,  9, 10, 10,  9,  7,  1,
     1,  4,  4,  5,  5,  4,  4,  1,
     1, -5,  1,  1,  1,  1, -5,  1,
});
constexpr SquareTable knight_squares_black = mirror_ranks(knight_squares_white);
constexpr SquareTable bishop_squares = ranks_to_squares({
     2,  2,  2,  2,  2,  2,  2,  2,
     2,  8,  8, 10, 10,  8,  8,  2,
     2, 14, 18, 20, 20, 18, 14,  2,
     2, 16, 20, 24, 24, 20, 16,  2,
     2, 16, 20, 24, 24, 20, 16,  2,
     2, 14, 18, 20, 20, 18, 14,  2,
     2,  8,  8, 10, 10,  8,  8,  2,
     2,  2,  2,  2,  2,  2,  2,  2,
});
constexpr SquareTable outpost_squares_white = ranks_to_squares({
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  1,  4,  4,  4,  4,  1,  0,
     0,  1,  3,  4,  4,  3,  1,  0,
     0,  0,  1,  2,  2,  1,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
});
constexpr SquareTable outpost_squares_black = mirror_ranks(outpost_squares_white);
// clang-format on

namespace {

// Per-colour counters of one middlegame evaluation.
struct SideState {
    int32_t shelter = 0;           // open files around the king (<= 0)
    int32_t holes = 0;             // king file and the file to its right without own pawns
    int32_t rooks_near = 0;        // rooks bearing on the enemy king's open files
    int32_t rooks_on_seventh = 0;  // rooks on the enemy's second rank or its back rank
    int32_t queen_on_seventh = 0;  // flag: a queen there
    bool bishop_pair = false;      // two or more bishops
};

// The squares of a table that hold a positive value.
constexpr Bitboard positive_squares(const SquareTable& t) {
    Bitboard b = 0;
    for (int i = 0; i < 64; ++i)
        if (by_bit(t)[i] > 0) b |= Bitboard{1} << i;
    return b;
}

// Penalty for not having castled: 50 once the king or both rooks have moved
// (castling is gone), else 28.
template <int C>
int32_t castling_status(Evaluation& e) {
    const Colour<C> K{e};
    if (K.castled_now()) return 0;
    if (e.moved_count[K.rel(25)] > 0) return -50;
    if (e.moved_count[K.rel(28)] > 0 && e.moved_count[K.rel(21)] > 0) return -50;
    return -28;
}

// Files around the own king without own pawns; heavier while the enemy has a queen.
template <int C>
void king_files(Evaluation& e, SideState& me) {
    const Colour<C> K{e};
    const int32_t fk = file_of[K.own_king()];
    const int32_t left = K.own_on_file(fk - 1) == 0, here = K.own_on_file(fk) == 0;
    const int32_t right = K.own_on_file(fk + 1) == 0;
    me.shelter = -8 * (K.enemy_queens() ? 2 : 1) * (left + here + right);
    me.holes = here + right;
}

// Knights: placement, closeness to the enemy king, forks, outposts, and the
// undeveloped knight in the rook's way.  The rules that hold on fixed
// squares are tested on the set of knights at once instead of knight by
// knight: each adds the same amount per knight.
template <int C>
int32_t knights(Evaluation& e, const SideState& enemy) {
    const Colour<C> K{e};
    const Bitboard own = K.own_knights();
    if (!own) return 0;
    const SquareTable& table = C == 1 ? knight_squares_white : knight_squares_black;
    const SquareTable& outposts = C == 1 ? outpost_squares_white : outpost_squares_black;
    constexpr Bitboard outpost_mask = positive_squares(C == 1 ? outpost_squares_white : outpost_squares_black);
    const Bitboard fork_targets = K.enemy_rooks() | K.enemy_queens() | K.enemy_king_bb();
    const int32_t enemy_king = K.enemy_king();
    const bool king_open = enemy.holes >= 1;
    int32_t v = 0;
    Bitboard forking = 0;  // knights attacking two fork targets
    for_each_square(own, [&](int32_t s) {
        const int32_t d = square_distance[s][enemy_king];
        v += table[s] - 2 * d;
        if (king_open && d < 4) v += 10;
        if (several(fork_targets & knight_attacks[s])) forking |= square_bit[s];
    });
    // The fork counts when no enemy man attacks the knight.
    for_each_square(forking, [&](int32_t s) {
        if (K.enemy_attacks_square(s) == 0) v += 120;
    });
    // Undeveloped knight on b1 (g1) blocking the rook still on a1 (h1): the
    // rook's bit moved one file in.
    const Bitboard rooks = K.own_rooks();
    if (const Bitboard blocking = own & (((rooks & K.rel_bit(21)) << 1) | ((rooks & K.rel_bit(28)) >> 1)))
        v -= 8 * count_of_pair(blocking);
    // Outpost: no enemy pawn attack on the square or ahead of it on the file
    // (the squares behind and on an attacked square along the file are out);
    // twice the bonus more with an own pawn diagonally behind (one that
    // attacks the square).
    const Bitboard on_outposts = own & outpost_mask;
    const Bitboard outpost_knights = on_outposts ? on_outposts & ~K.fill_backward(K.enemy_attacks()) : 0;
    if (outpost_knights) {
        const Bitboard covered = K.own_pawn_attacks_now();
        for_each_square(outpost_knights, [&](int32_t s) { v += holds(covered, s) ? 3 * outposts[s] : outposts[s]; });
    }
    return v;
}

// A bishop on a7 (b8, h7, g8) shut in by the enemy pawns b7/b6 (b6/c7, g7/g6,
// g6/f7) with the escape square guarded by a man other than the king.
template <int C>
bool bishop_trapped(Evaluation& e, int32_t s) {
    const Colour<C> K{e};
    auto shut = [&](int32_t corner, int32_t p1, int32_t p2, int32_t guard) {
        return s == K.rel(corner) && (K.enemy_pawn_on(K.rel(p1)) || K.enemy_pawn_on(K.rel(p2))) &&
               K.enemy_attacks_square(K.rel(guard)) == 1;
    };
    return shut(81, 82, 72, 72) || shut(92, 72, 83, 83) || shut(88, 87, 77, 77) || shut(97, 77, 86, 86);
}

// Bishops: placement and closeness to the enemy king per bishop; the rules
// on fixed squares tested on the set of bishops.
template <int C>
int32_t bishops(Evaluation& e, SideState& me) {
    const Colour<C> K{e};
    const Bitboard own = K.own_bishops();
    if (!own) return 0;
    const int32_t enemy_king = K.enemy_king();
    int32_t v = 0;
    for_each_square(own, [&](int32_t s) { v += bishop_squares[s] - square_distance[s][enemy_king]; });
    // Bishop on d3/e3 in front of its unmoved centre pawn.
    if (const Bitboard blocking = own & (K.rel_bit(44) | K.rel_bit(45)) & K.forward(K.own_pawns()))
        v -= 20 * count_of_pair(blocking);
    for_each_square(own & K.far_ranks(), [&](int32_t s) {
        if (bishop_trapped<C>(e, s)) v -= 140;
    });
    // Fianchetto bishop in front of the castled king.
    if ((own & K.rel_bit(37)) && K.own_king() == K.rel(27) && K.own_pawn_on(K.rel(36)) && K.own_pawn_on(K.rel(38)))
        v += 4;
    me.bishop_pair = several(own);
    return v;
}

template <int C>
int32_t rooks(Evaluation& e, SideState& me, const SideState& enemy) {
    const Colour<C> K{e};
    const Bitboard own_rooks = K.own_rooks();
    if (!own_rooks) return 0;
    const Bitboard own_pawns = K.own_pawns();
    const int32_t enemy_king_file = file_of[K.enemy_king()];
    const bool king_open = enemy.holes >= 1;
    int32_t v = 0;
    for_each_square(own_rooks, [&](int32_t s) {
        const int32_t f = file_of[s];
        const Bitboard file = file_masks[f];
        const auto doubled = [&] { return (own_rooks & file & square_clear[s]) != 0; };
        const int32_t own_p = K.own_on_file(f), enemy_p = K.enemy_on_file(f);
        const bool own_pawn_ahead = (K.ahead(s) & own_pawns) != 0;
        if (own_p == 0 && enemy_p == 0) {
            v += 24;
            if (doubled()) v += 17;
        } else if (own_p == 0) {
            if (K.enemy_weak() & file) {
                v += 6;
                if (doubled()) v += 4;
            }
            if (const Bitboard passers = K.enemy_passed() & file) {
                const int32_t p = K.enemy_front_most(passers);
                const int32_t r = K.enemy_rel_rank(p);
                v += 2 * r;
                if (K.in_front_of(p, s)) v += r;
            }
        } else {
            if (const Bitboard passers = K.passed() & file) {
                const int32_t p = K.front_most(passers);
                const int32_t r = K.rel_rank(p);
                v += 2 * r;
                if (K.in_front_of(p, s)) v += r;
            }
            if (enemy_p == 0 && !own_pawn_ahead) v += 8;
        }
        if (king_open && std::abs(f - enemy_king_file) < 2 && !own_pawn_ahead) {
            v += 6;
            if (enemy_p == 0) v += 4;
            ++me.rooks_near;
        }
    });
    me.rooks_on_seventh = count_few(own_rooks & K.far_ranks());
    // Rook on a1/b1 (g1/h1) shut in by its own king one or two squares
    // towards the centre, with an own pawn one or two squares above it: the
    // king's bit moved one or two files out, the pawns' bits moved one or two
    // ranks back, met on the rook's square.
    constexpr Bitboard queen_side = K.rel_bit(21) | K.rel_bit(22), king_side = K.rel_bit(27) | K.rel_bit(28);
    if (own_rooks & (queen_side | king_side)) {
        const Bitboard king = K.own_king_bb();
        const Bitboard below_pawns = K.backward(own_pawns) | K.backward(K.backward(own_pawns));
        const Bitboard shut = own_rooks & below_pawns &
                              ((queen_side & ((king >> 1) | (king >> 2))) | (king_side & ((king << 1) | (king << 2))));
        if (shut) v -= 20 * count_few(shut);
    }
    return v;
}

template <int C>
int32_t queens(Evaluation& e, SideState& me, const SideState& enemy) {
    const Colour<C> K{e};
    const Bitboard own_queens = K.own_queens();
    if (!own_queens) return 0;
    me.queen_on_seventh = (own_queens & K.far_ranks()) != 0;
    // Early queen sortie (not castled, fewer than three minor pieces moved
    // from their squares): only the penalty for leaving the first two ranks counts.
    if (!K.castled_now() && (e.moved_count[K.rel(22)] > 0) + (e.moved_count[K.rel(23)] > 0) +
                                    (e.moved_count[K.rel(26)] > 0) + (e.moved_count[K.rel(27)] > 0) <
                                3) {
        constexpr Bitboard home_ranks = C == 1 ? 0xFFFFull : 0xFFFF000000000000ull;
        return -15 * count_few(own_queens & ~home_ranks);
    }
    const int32_t enemy_king = K.enemy_king();
    int32_t v = 0;
    for_each_square(own_queens, [&](int32_t s) {
        const int32_t f = file_of[s];
        v += 2 * K.rel_rank(s) - 2 * square_distance[s][enemy_king];
        if (enemy.holes >= 1 && std::abs(f - file_of[enemy_king]) < 2 && (K.ahead(s) & K.own_pawns()) == 0)
            v += (K.enemy_on_file(f) == 0 ? 10 : 6) * (me.rooks_near + 3);
    });
    return v;
}

template <int C>
int32_t seventh_rank(Evaluation& e, const SideState& me) {
    const Colour<C> K{e};
    int32_t v = seventh_rank_bonus(me.rooks_on_seventh, me.queen_on_seventh, K.rel_rank(K.enemy_king()) >= 6);
    if (me.queen_on_seventh) v += 10;
    return v;
}

}  // namespace

int32_t seventh_rank_bonus(int32_t rooks_on_seventh, int32_t queen_on_seventh, bool king_on_back_ranks) {
    if (rooks_on_seventh < 1 || !king_on_back_ranks) return 0;
    int32_t v = 12;
    if (rooks_on_seventh >= 2) v += 35;
    if (queen_on_seventh) v += 20;
    return v;
}

int32_t Evaluation::evaluate_middlegame() {
    if (!probe_pawn_table(PAWN_PHASE_MIDDLEGAME)) {
        eval_pawns_middlegame();
    }
    SideState white, black;
    int32_t s = castling_status<1>(*this) - castling_status<-1>(*this);
    king_files<1>(*this, white);
    king_files<-1>(*this, black);
    s += knights<1>(*this, black) - knights<-1>(*this, white);
    s += bishops<1>(*this, white) - bishops<-1>(*this, black);
    s += rooks<1>(*this, white, black) - rooks<-1>(*this, black, white);
    s += queens<1>(*this, white, black) - queens<-1>(*this, black, white);
    s += white.shelter - black.shelter;
    s += seventh_rank<1>(*this, white) - seventh_rank<-1>(*this, black);
    if (white.bishop_pair) s += 15;
    if (black.bishop_pair) s -= 15;
    if (pawn_miss) store_pawn_table(PAWN_PHASE_MIDDLEGAME);
    positional_score = s;
    return s + pawn_score;
}
