// Pawn structure terms and the pawn table.  Each rule is written once for a
// colour (see colour.h); the black instance mirrors the white one.
#include "eval/pawns.h"

#include <cstdlib>

#include "board/ordering.h"
#include "eval/colour.h"
#include "eval/evaluate.h"

// clang-format off
const SquareTable pawn_squares_white = ranks_to_squares({
     0,  0,  0,  0,  0,  0,  0,  0,
    18, 18, 28, 32, 32, 20, 20, 20,
    12, 12, 22, 30, 30, 14, 14, 14,
    10, 10, 20, 28, 28, 10, 10, 10,
     8,  8, 16, 24, 24,  6,  6,  6,
     6,  6,  8,  8,  8,  6,  6,  6,
     4,  4,  0,  0,  0,  6,  6,  6,
     0,  0,  0,  0,  0,  0,  0,  0,
});
const SquareTable pawn_squares_black = mirror_ranks(pawn_squares_white);
const SquareTable king_squares = ranks_to_squares({
     4,  0,  4, 12, 12,  8,  0,  4,
     4,  8, 12, 16, 16, 12,  8,  4,
     8, 12, 16, 20, 20, 16, 12,  8,
    12, 16, 20, 24, 24, 20, 16, 12,
    12, 16, 20, 24, 24, 20, 16, 12,
     8, 12, 16, 20, 20, 16, 12,  8,
     4,  8, 12, 16, 16, 12,  8,  4,
     4,  0,  4, 12, 12,  8,  0,  4,
});
// clang-format on

int32_t pawn_score;
Bitboard white_passed_pawns, black_passed_pawns;
Bitboard white_pawn_attacks, black_pawn_attacks;
Bitboard white_weak_pawns, black_weak_pawns;
int32_t pawn_miss;

namespace {

// Value of the shelter pawns in front of the king (middlegame).  The shelter
// square is g1 while the king has neither castled nor moved, else the king's
// square with c1 read as b1.
template <int C>
int32_t shelter_value() {
    using K = Colour<C>;
    const int32_t home = C == 1 ? 25 : 95;
    int32_t q = K::own_king();
    if (!K::castled_now() && moved_count[home] == 0)
        q = home + 2;
    else if (q == home - 2)
        q = home - 3;
    int32_t v = 0;
    if (K::own_pawn_on(q + K::step(-1, 1))) v += 16;
    if (K::own_pawn_on(q + K::step(0, 1))) v += 16;
    if (K::own_pawn_on(q + K::step(1, 1))) v += 16;
    if (K::own_pawn_on(q + K::step(-1, 2))) v += 6;
    if (K::own_pawn_on(q + K::step(0, 2))) v += 6;
    if (K::own_pawn_on(q + K::step(1, 2))) v += 8;
    return v;
}

// True unless the unsupported pawn on s may still be defended by advancing:
// no enemy pawn on its stop square, an own pawn diagonally ahead of it, and no
// more enemy knights on the squares diagonally ahead of the stop square than
// own knights on the squares beside the pawn.
template <int C>
bool is_weak(int32_t s) {
    using K = Colour<C>;
    const int32_t stop = s + K::step(0, 1);
    const bool defensible =
        board[stop] != -C && (K::own_pawn_on(s + K::step(-1, 1)) || K::own_pawn_on(s + K::step(1, 1))) &&
        count_of_pair(K::enemy_knights() & K::front_pair(stop)) <= count_of_pair(K::own_knights() & K::back_pair(stop));
    return !defensible;
}

template <int C>
bool is_passed(int32_t s) {
    using K = Colour<C>;
    return (K::ahead(s) & (K::enemy_pawns() | K::enemy_attacks())) == 0;
}

template <int C>
bool is_supported(int32_t s) {
    using K = Colour<C>;
    return holds(K::own_attacks(), s) || holds(K::own_attacks(), s + K::step(0, 1));
}

template <int C>
bool is_isolated(int32_t f) {
    using K = Colour<C>;
    return K::own_on_file(f - 1) == 0 && K::own_on_file(f + 1) == 0;
}

template <int C>
int32_t pawn_middlegame(int32_t s) {
    using K = Colour<C>;
    const int32_t r = K::rel_rank(s), f = file_of[s];
    const bool open = K::enemy_on_file(f) == 0;
    const bool doubled = K::own_on_file(f) > 1;
    int32_t v = C == 1 ? pawn_squares_white[s] : pawn_squares_black[s];
    const bool passed = is_passed<C>(s);
    if (passed) {
        K::passed() |= square_bit[s];
        v += 8 * r;
    }
    if (is_supported<C>(s)) {
        v += r >= 5 ? 2 * r : r;
        if (passed) v += r >= 5 ? 3 * r : 2 * r;
    } else {
        if (is_weak<C>(s)) {
            v -= 11;
            K::weak() |= square_bit[s];
        }
        if (is_isolated<C>(f)) {
            if (open) v -= 9;
            if (doubled) v -= 8;
        }
    }
    if (doubled) v -= 10;
    return v;
}

template <int C>
int32_t pawn_endgame(int32_t s) {
    using K = Colour<C>;
    const int32_t r = K::rel_rank(s), f = file_of[s];
    const bool open = K::enemy_on_file(f) == 0;
    const bool doubled = K::own_on_file(f) > 1;
    const bool passed = is_passed<C>(s);
    int32_t v;
    if (passed) {
        K::passed() |= square_bit[s];
        const int32_t d_own = square_distance[s][K::own_king()];
        const int32_t d_enemy = square_distance[s][K::enemy_king()];
        v = 20 * r - 2 * (d_own - d_enemy);
        if (K::rel_rank(K::own_king()) >= r && d_own < d_enemy) v += 4 * r;
        if (d_own <= 1) v += r >= 5 ? 4 * r : 2 * r;
    } else {
        v = 4 * r;
    }
    if (is_supported<C>(s)) {
        v += r >= 5 ? 2 * r : r;
        if (passed) v += r >= 5 ? 8 * r : 4 * r;
    } else {
        if (is_weak<C>(s)) {
            v -= 10;
            K::weak() |= square_bit[s];
        }
        if (is_isolated<C>(f)) {
            if (open) v -= 7;
            if (doubled) v -= 6;
        }
    }
    if (doubled) v -= 10;
    return v;
}

template <int C>
int32_t pawns_middlegame() {
    using K = Colour<C>;
    K::passed() = 0;
    K::weak() = 0;
    int32_t acc = -king_squares[K::own_king()] + shelter_value<C>();
    for_each_square(K::own_pawns(), [&](int32_t s) { acc += pawn_middlegame<C>(s); });
    return acc;
}

template <int C>
int32_t pawns_endgame() {
    using K = Colour<C>;
    K::passed() = 0;
    K::weak() = 0;
    int32_t acc = 0;
    for_each_square(K::own_pawns(), [&](int32_t s) { acc += pawn_endgame<C>(s); });
    const int32_t king = king_squares[K::own_king()];
    acc += K::passed() ? king / 4 : king;
    return acc;
}

// Inputs of the cached terms outside the pawn-and-king key: which shelter
// rule each king uses (middlegame) or whether the pieces are all gone
// (endgame, pawn race).
uint8_t pawn_context(int32_t phase_unit) {
    if (phase_unit == PAWN_PHASE_ENDGAME) return eval_piece_material == 0 ? 1 : 0;
    uint8_t c = 0;
    if (!castled[ply].white && moved_count[25] == 0) c |= 1;
    if (!castled[ply].black && moved_count[95] == 0) c |= 2;
    return c;
}

// Signature of the knight placement, which the weak-pawn test reads.
uint32_t knight_signature() {
    const uint64_t h = white_knights * 0x9E3779B97F4A7C15ull ^ black_knights * 0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h);
}

PawnEntry& pawn_slot() { return pawn_table[(pawn_hash_lo ^ side_key(side)) & pawn_mask]; }

}  // namespace

bool probe_pawn_table(int32_t phase_unit) {
    pawn_miss = 1;
    pawn_score = 0;
    if (!pawn_table) return false;
    ++pawn_probes;
    const PawnEntry& e = pawn_slot();
    if (e.pawn_phase != side * phase_unit || e.pawn_check != pawn_hash_hi || e.pawn_key != pawn_hash_lo ||
        e.pawn_context != pawn_context(phase_unit) || e.pawn_knights != knight_signature())
        return false;
    ++pawn_hits;
    pawn_miss = 0;
    pawn_score = e.pawn_score;
    white_passed_pawns = e.white_passed_pawns;
    black_passed_pawns = e.black_passed_pawns;
    white_pawn_attacks = e.white_pawn_attacks;
    black_pawn_attacks = e.black_pawn_attacks;
    white_weak_pawns = e.white_weak_pawns;
    black_weak_pawns = e.black_weak_pawns;
    return true;
}

void store_pawn_table(int32_t phase_unit) {
    if (!pawn_table || !pawn_store_flag) return;
    PawnEntry& e = pawn_slot();
    e.pawn_check = pawn_hash_hi;
    e.pawn_key = pawn_hash_lo;
    e.white_passed_pawns = white_passed_pawns;
    e.black_passed_pawns = black_passed_pawns;
    e.white_pawn_attacks = white_pawn_attacks;
    e.black_pawn_attacks = black_pawn_attacks;
    e.white_weak_pawns = white_weak_pawns;
    e.black_weak_pawns = black_weak_pawns;
    e.pawn_score = static_cast<int16_t>(pawn_score);
    e.pawn_phase = static_cast<int8_t>(side * phase_unit);
    e.pawn_context = pawn_context(phase_unit);
    e.pawn_knights = knight_signature();
}

void compute_pawn_attacks() {
    white_pawn_attacks = ((white_pawns & not_file_a) << 7) | ((white_pawns & not_file_h) << 9);
    black_pawn_attacks = ((black_pawns & not_file_a) >> 9) | ((black_pawns & not_file_h) >> 7);
}

int32_t white_pawn_middlegame(int32_t s) { return pawn_middlegame<1>(s); }
int32_t black_pawn_middlegame(int32_t s) { return pawn_middlegame<-1>(s); }
int32_t white_pawn_endgame(int32_t s) { return pawn_endgame<1>(s); }
int32_t black_pawn_endgame(int32_t s) { return pawn_endgame<-1>(s); }

void eval_white_pawns() {
    compute_pawn_attacks();
    pawn_score += pawns_middlegame<1>();
}

void eval_black_pawns() { pawn_score -= pawns_middlegame<-1>(); }

void eval_white_pawns_endgame() {
    compute_pawn_attacks();
    pawn_score += pawns_endgame<1>();
}

void eval_black_pawns_endgame() { pawn_score -= pawns_endgame<-1>(); }
