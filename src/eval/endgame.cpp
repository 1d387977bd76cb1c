// Endgame evaluation.  Rules are written once per colour (see colour.h).
#include "eval/endgame.h"

#include <algorithm>
#include <cstdlib>

#include "eval/colour.h"
#include "eval/evaluate.h"
#include "eval/mating.h"
#include "eval/middlegame.h"
#include "eval/pawns.h"

// clang-format off
const SquareTable heavy_squares = ranks_to_squares({
    2, 0, 0, 6, 6, 0, 0, 2,
    1, 1, 1, 5, 5, 1, 1, 1,
    2, 2, 1, 4, 4, 1, 1, 2,
    0, 1, 3, 3, 3, 3, 2, 0,
    0, 1, 3, 3, 3, 3, 2, 0,
    2, 2, 1, 4, 4, 1, 1, 2,
    1, 1, 1, 5, 5, 1, 1, 1,
    2, 0, 0, 6, 6, 0, 0, 2,
});
// clang-format on
const int32_t rook_king_open[8] = {8, 8, 0, 0, 0, 0, 0, 0};
// Both tables are indexed by the king distance from a rook to the enemy king and give a bonus only
// at distance 0 or 1: 8 on an open file, 6 on a half-open one.
const int32_t rook_king_near[8] = {6, 6, 0, 0, 0, 0, 0, 0};

namespace {

// Per-colour counters of one endgame evaluation.
struct SideState {
    // Counts rooks on relative rank 6 or 7; evaluate_endgame passes it to seventh_rank_bonus
    // together with a test of whether the enemy king stands on its own last two ranks.
    int32_t rooks_on_seventh = 0;  // rooks on the enemy's second rank or back rank
    int32_t queen_on_seventh = 0;  // flag: a queen there
    int32_t bishops = 0;           // bishops counted for the pair
};

// Board codes carry the colour's sign, so blocker * C < 0 picks out enemy men. Each passer whose
// stop square holds one loses 4 per relative rank: a blocked pawn on relative rank 5 costs 20.
template <int C>
int32_t support(Evaluation& e) {
    const Colour<C> K{e};
    int32_t v = 0;
    for_each_square(K.passed(), [&](int32_t s) {
        const int32_t r = K.rel_rank(s);
        const int8_t blocker = e.board[s + K.step(0, 1)];
        if (blocker != 0 && blocker * C < 0) v -= 4 * r;  // an enemy man on the stop square
        // Pawn on the seventh escorted by its king, against at most one piece.
        const int32_t king = K.own_king(), enemy_king = K.enemy_king();
        // Needs a passer on relative rank 6, no enemy queen, at most one enemy piece, the own king
        // beside or diagonally ahead of it, and the enemy king not beside it. The first enemy
        // piece type that matches picks the bonus.
        if (r == 6 && K.enemy_piece_count() <= 1 && !K.enemy_queens() &&
            (king == s - 1 || king == s + 1 || king == s + K.step(-1, 1) || king == s + K.step(1, 1)) &&
            enemy_king != s - 1 && enemy_king != s + 1) {
            if (K.enemy_knights())
                v += 200;
            else if (K.enemy_bishops())
                v += 225;
            else if (K.enemy_rooks())
                v += 400;
            else if (K.enemy_piece_count() == 0)
                v += 150;
        }
    });
    return v;
}

// Each weak pawn of colour C within king distance 1 of the enemy king costs 13, plus its relative
// rank, plus half the king_squares value of the enemy king's square. For example, rank 3 and a
// table value of 10 give -(13 + 3 + 5) = -21.
template <int C>
int32_t weak_near_king(Evaluation& e) {
    const Colour<C> K{e};
    const int32_t enemy_king = K.enemy_king();
    int32_t v = 0;
    for_each_square(K.weak(), [&](int32_t s) {
        if (square_distance[s][enemy_king] < 2) v -= 13 + K.rel_rank(s) + king_squares[enemy_king] / 2;
    });
    return v;
}

// Passed pawns of colour C that the enemy king cannot catch.  A pair of
// passers far enough apart also counts: the king cannot hold both.
template <int C>
Bitboard unstoppable(Evaluation& e) {
    const Colour<C> K{e};
    const int32_t defender = K.enemy_king();
    const bool own_move = e.side == C;
    const Bitboard passed = K.passed();
    // The _tempo tables are read when the defending side is to move. Both tables are indexed by
    // the defending king's square.
    Bitboard w = passed & (C == 1 ? (own_move ? race_white[defender] : race_white_tempo[defender])
                                  : (own_move ? race_black[defender] : race_black_tempo[defender]));
    // Returns early when a single passer already wins the race, or when there is no second passer
    // to form a pair.
    if (w || !several(passed)) return w;
    // best starts above any real m (at most 7), so best < 10 later means that some pair qualified.
    int32_t best = 999, kept = 0;
    // White's pawns are taken lowest square first, black's highest first.
    auto each = [&](auto&& visit) {
        Bitboard b = passed;
        while (b) {
            const int32_t sq = C == 1 ? first_square(b) : last_square(b);
            b &= square_clear[sq];
            visit(sq);
        }
    };
    each([&](int32_t p1) {
        each([&](int32_t p2) {
            if (p2 == p1) return;
            // m is the number of moves the slower pawn of the pair still needs. Pawns on relative
            // ranks 5 and 4 give m = 3, so they need to be 3 files apart.
            const int32_t m = std::max(7 - K.rel_rank(p1), 7 - K.rel_rank(p2));
            const int32_t files = std::abs(file_of[p1] - file_of[p2]);
            bool qualifies = files >= m;
            // With the defending king to move, one file less suffices while
            // that king cannot take the pawns at once.
            if (!qualifies && !own_move && files == m - 1)
                qualifies = square_distance[defender][p1] > 1 &&
                            (rank_of[p1] != rank_of[p2] || square_distance[defender][p2] > 1);
            // The strict < keeps the first pair found with the smallest m. Only its second pawn is
            // added to w, which is enough to make w nonzero.
            if (m < best && qualifies) {
                best = m;
                kept = p2;
            }
        });
    });
    if (best < 10) w |= square_bit[kept];
    return w;
}

template <int C>
int32_t pieces(Evaluation& e, SideState& me) {
    const Colour<C> K{e};
    const int32_t enemy_king = K.enemy_king();
    const SquareTable& knight_table = C == 1 ? knight_squares_white : knight_squares_black;
    int32_t v = 0;
    for_each_square(K.own_knights(), [&](int32_t s) { v += knight_table[s] / 2 - square_distance[s][enemy_king]; });
    for_each_square(K.own_bishops(), [&](int32_t s) {
        v += bishop_squares[s] / 4 - square_distance[s][enemy_king];
        ++me.bishops;
    });
    const Bitboard own_rooks = K.own_rooks();
    for_each_square(own_rooks, [&](int32_t s) {
        const int32_t f = file_of[s];
        const Bitboard file = file_masks[f];
        const int32_t d = square_distance[s][enemy_king];
        // square_clear[s] removes this rook, so doubled means another own rook shares the file.
        const bool doubled = (own_rooks & file & square_clear[s]) != 0;
        v += heavy_squares[s];
        if (K.own_on_file(f) == 0 && K.enemy_on_file(f) == 0) {
            v += 22 + rook_king_open[d];
            if (doubled) v += 10;
        } else if (K.own_on_file(f) == 0) {
            if (K.enemy_weak() & file) {
                v += 10;
                if (doubled) v += 8;
            }
            v += rook_king_near[d];
            if (const Bitboard passers = K.enemy_passed() & file) {
                const int32_t p = K.enemy_front_most(passers);
                const int32_t r = K.enemy_rel_rank(p);
                v += 2 * r;
                if (K.in_front_of(p, s)) v += r;
            }
        } else if (const Bitboard passers = K.passed() & file) {
            const int32_t p = K.front_most(passers);
            const int32_t r = K.rel_rank(p);
            v += 2 * r;
            if (K.in_front_of(p, s)) v += r;
        }
        if (K.rel_rank(s) >= 6) ++me.rooks_on_seventh;
    });
    for_each_square(K.own_queens(), [&](int32_t s) {
        v += heavy_squares[s] - 2 * square_distance[s][enemy_king];
        if (K.rel_rank(s) >= 6) me.queen_on_seventh = 1;
    });
    return v;
}

}  // namespace

// Any colour other than 1 selects black.
int32_t Evaluation::passed_pawn_support(int32_t colour) { return colour == 1 ? support<1>(*this) : support<-1>(*this); }

int32_t Evaluation::weak_pawns_near_king(int32_t colour) {
    return colour == 1 ? weak_near_king<1>(*this) : weak_near_king<-1>(*this);
}

int32_t Evaluation::pawn_race() {
    const Bitboard w = unstoppable<1>(*this), b = unstoppable<-1>(*this);
    if (!w && !b) return 0;
    if (!b) return 400;
    if (!w) return -400;
    // Both sides queen: compare the moves each front runner needs.
    const int32_t u = 7 - rank_of[first_square(w)], t = rank_of[last_square(b)];
    // With white to move and t = 3: u = 2 gives 400, u = 3 gives 100, u = 4 gives -100, and u = 5
    // gives -400.
    if (side == 1) {
        if (u < t) return 400;
        if (u >= t + 2) return -400;
        return u == t ? 100 : -100;
    }
    if (t < u) return -400;
    if (t >= u + 2) return 400;
    return t == u ? -100 : 100;
}

int32_t Evaluation::evaluate_endgame() {
    if (mate_mode != 0) {
        positional_score = evaluate_mating();
        return positional_score;
    }
    // On a hit, the pawn score and the pawn bitboards come from the table, so the race and
    // weak-pawn terms below are cached with them.
    if (!probe_pawn_table(PAWN_PHASE_ENDGAME)) {
        eval_white_pawns_endgame();
        eval_black_pawns_endgame();
        if (white_passed_pawns || black_passed_pawns) {
            // The race is added only without piece material, that is, in a pure pawn ending.
            if (eval_piece_material == 0) pawn_score += pawn_race();
        } else {
            pawn_score += weak_pawns_near_king(1) - weak_pawns_near_king(-1);
        }
    }
    int32_t s = 0;
    // Support reads the enemy piece counts and the king squares, so it stays outside the cached
    // pawn terms and is recomputed on every call.
    if (white_passed_pawns) s += passed_pawn_support(1);
    if (black_passed_pawns) s -= passed_pawn_support(-1);
    SideState white, black;
    s += pieces<1>(*this, white) - pieces<-1>(*this, black);
    s += seventh_rank_bonus(white.rooks_on_seventh, white.queen_on_seventh, rank_of[black_king_sq] >= 6);
    s -= seventh_rank_bonus(black.rooks_on_seventh, black.queen_on_seventh, rank_of[white_king_sq] <= 1);
    if (white.bishops >= 2) s += 15;
    if (black.bishops >= 2) s -= 15;
    // Stores only when this call computed the structure.
    if (pawn_miss) store_pawn_table(PAWN_PHASE_ENDGAME);
    // positional_score holds the piece terms alone, while the return value adds pawn_score.
    positional_score = s;
    return s + pawn_score;
}
