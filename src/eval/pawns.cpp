// Pawn structure terms and the pawn table.  Each rule is written once for a
// colour (see colour.h); the black instance mirrors the white one.
#include "eval/pawns.h"

#include <array>
#include <bit>
#include <cstdlib>

#include "board/ordering.h"
#include "eval/colour.h"
#include "eval/evaluate.h"

// clang-format off
constexpr SquareTable pawn_squares_white = ranks_to_squares({
     0,  0,  0,  0,  0,  0,  0,  0,
    18, 18, 28, 32, 32, 20, 20, 20,
    12, 12, 22, 30, 30, 14, 14, 14,
    10, 10, 20, 28, 28, 10, 10, 10,
     8,  8, 16, 24, 24,  6,  6,  6,
     6,  6,  8,  8,  8,  6,  6,  6,
     4,  4,  0,  0,  0,  6,  6,  6,
     0,  0,  0,  0,  0,  0,  0,  0,
});
constexpr SquareTable pawn_squares_black = mirror_ranks(pawn_squares_white);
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

namespace {

// Value of the shelter pawns in front of the king (middlegame).  The shelter
// square is g1 while the king has neither castled nor moved, else the king's
// square with c1 read as b1.
template <int C>
int32_t shelter_value(Evaluation& e) {
    const Colour<C> K{e};
    const int32_t home = C == 1 ? 25 : 95;
    int32_t q = K.own_king();
    if (!K.castled_now() && e.moved_count[home] == 0)
        q = home + 2;
    else if (q == home - 2)
        q = home - 3;
    int32_t v = 0;
    if (K.own_pawn_on(q + K.step(-1, 1))) v += 16;
    if (K.own_pawn_on(q + K.step(0, 1))) v += 16;
    if (K.own_pawn_on(q + K.step(1, 1))) v += 16;
    if (K.own_pawn_on(q + K.step(-1, 2))) v += 6;
    if (K.own_pawn_on(q + K.step(0, 2))) v += 6;
    if (K.own_pawn_on(q + K.step(1, 2))) v += 8;
    return v;
}

// Whole-file view of a set of men: every square of each file that holds one.
Bitboard file_span(Bitboard b) { return Colour<1>::fill_forward(Colour<1>::fill_backward(b)); }

// The structure facts of the colour's pawns, each the set of pawns it holds
// for.  They are worked out for all pawns at once with bitboard shifts and
// fills; each set holds exactly the pawns for which the square-by-square
// test it stands for holds:
//  - passed: no enemy pawn and no enemy pawn attack on the pawn's square or
//    ahead of it on its file (file_up / file_down of the square misses them),
//    i.e. the square is not behind or on a blocker along the file;
//  - supported: the square or the stop square (one rank forward) is attacked
//    by an own pawn;
//  - isolated: no own pawn on either neighbouring file (the files beyond the
//    board edge are empty), doubled: another own pawn on the file, open: no
//    enemy pawn on the file; the men on a file are the ones file_pawns counts;
//  - weak (only among the unsupported pawns): not defensible, where a pawn is
//    defensible when no enemy pawn stands on its stop square, an own pawn
//    stands diagonally ahead of it, and no more enemy knights stand on the
//    squares diagonally ahead of the stop square than own knights on the
//    squares beside the pawn.  Without enemy knights the knight count passes.
template <int C>
struct PawnFacts {
    Bitboard passed, supported, isolated, doubled, open, weak;

    explicit PawnFacts(Evaluation& e) {
        const Colour<C> K{e};
        const Bitboard own = K.own_pawns(), enemy = K.enemy_pawns();
        passed = own & ~K.fill_backward(enemy | K.enemy_attacks());
        supported = own & (K.own_attacks() | K.backward(K.own_attacks()));
        const Bitboard span = file_span(own);
        isolated = own & ~(((span & not_file_h) << 1) | ((span & not_file_a) >> 1));
        doubled = own & (K.fill_forward(K.forward(own)) | K.fill_backward(K.backward(own)));
        open = own & ~file_span(enemy);
        const Bitboard unsupported = own & ~supported;
        Bitboard defensible = unsupported & ~K.backward(enemy) & K.backward(K.beside(own));
        if (K.enemy_knights()) {
            for_each_square(defensible, [&](int32_t s) {
                const int32_t stop = s + K.step(0, 1);
                if (count_of_pair(K.enemy_knights() & K.front_pair(stop)) >
                    count_of_pair(K.own_knights() & K.back_pair(stop)))
                    defensible &= square_clear[s];
            });
        }
        weak = unsupported & ~defensible;
    }
};

// Number of men in each value of a byte (one rank of a bitboard).
constexpr std::array<uint8_t, 256> men_in_byte = [] {
    std::array<uint8_t, 256> n{};
    for (int b = 1; b < 256; ++b) n[b] = static_cast<uint8_t>(n[b & (b - 1)] + 1);
    return n;
}();

// Sum of weight(r) over the men of b, r being each man's rank counted from
// the colour's own side: the men of a rank counted at once, one look-up per
// rank instead of one step per man.
template <int C, typename Weight>
int32_t by_rank(Bitboard b, Weight weight) {
    int32_t v = 0;
    for (int k = 0; k < 8; ++k) v += weight(C == 1 ? k : 7 - k) * men_in_byte[(b >> (8 * k)) & 0xFF];
    return v;
}

// Sums of the white pawn table over the files set in each byte value, rank
// by rank (the table is not negative and a rank sums to at most 188, so a
// byte holds it); black's table is the rank mirror.
constexpr std::array<std::array<uint8_t, 256>, 8> pawn_rank_sums = [] {
    constexpr std::array<int32_t, 64> table = by_bit(pawn_squares_white);
    std::array<std::array<uint8_t, 256>, 8> sums{};
    for (int k = 0; k < 8; ++k)
        for (int b = 1; b < 256; ++b)
            sums[k][b] = static_cast<uint8_t>(sums[k][b & (b - 1)] + table[8 * k + std::countr_zero(unsigned(b))]);
    return sums;
}();

// The pawn table summed over the colour's men of b.
template <int C>
int32_t pawn_table_sum(Bitboard b) {
    int32_t v = 0;
    for (int k = 0; k < 8; ++k) v += pawn_rank_sums[C == 1 ? k : 7 - k][(b >> (8 * k)) & 0xFF];
    return v;
}

// The numbers by which the two phases' pawn terms differ.
struct PhaseNumbers {
    int32_t low, high;                              // passed and supported: low * r, high * r from r = 5 on
    int32_t weak, isolated_open, isolated_doubled;  // penalties of an unsupported pawn
};

// The terms both phases share in form, summed over the colour's pawns in
// `set`, for pawns of rank r (counted from the own side): a supported pawn r
// (2 * r from r = 5 on) and, when also passed, N.low * r more (N.high * r);
// an unsupported one loses N.weak when weak and, when isolated,
// N.isolated_open on an open file and N.isolated_doubled when doubled; a
// doubled pawn loses 10.  Records the pawns of `set` in the colour's passed
// and weak pawns.  The terms are summed set by set instead of pawn by pawn:
// the same integer sum.
template <int C, PhaseNumbers N>
int32_t shared_terms(Evaluation& e, const PawnFacts<C>& p, Bitboard set) {
    const Colour<C> K{e};
    int32_t v = by_rank<C>(set & p.supported, [](int32_t r) { return r >= 5 ? 2 * r : r; });
    for_each_bit(set & p.supported & p.passed, [&](int32_t i) {
        const int32_t r = K.bit_rel_rank(i);
        v += (r >= 5 ? N.high : N.low) * r;
    });
    const Bitboard isolated = set & p.isolated & ~p.supported;
    v -= N.weak * count_few(set & p.weak) + N.isolated_open * count_few(isolated & p.open) +
         N.isolated_doubled * count_few(isolated & p.doubled);
    v -= 10 * count_few(set & p.doubled);
    K.passed() |= set & p.passed;
    K.weak() |= set & p.weak;
    return v;
}

// Summed middlegame value of the colour's pawns in `set` (the colour's view):
// the square table, a passed pawn 8 * r, passed and supported 2 * r (3 * r),
// weak -11, isolated -9 on an open file and -8 when doubled.
template <int C>
int32_t pawns_middlegame_value(Evaluation& e, const PawnFacts<C>& p, Bitboard set) {
    const Colour<C> K{e};
    int32_t v = shared_terms<C, PhaseNumbers{2, 3, 11, 9, 8}>(e, p, set) + pawn_table_sum<C>(set);
    for_each_bit(set & p.passed, [&](int32_t i) { v += 8 * K.bit_rel_rank(i); });
    return v;
}

// The endgame counterpart: a pawn is worth 4 * r, a passed one instead
// 20 * r - 2 * (own king distance - enemy king distance), 4 * r more with the
// own king on its rank or beyond and closer than the enemy king, and 2 * r
// (4 * r from r = 5 on) with the own king next to it; passed and supported
// 4 * r (8 * r); weak -10, isolated -7 on an open file and -6 when doubled.
template <int C>
int32_t pawns_endgame_value(Evaluation& e, const PawnFacts<C>& p, Bitboard set) {
    const Colour<C> K{e};
    int32_t v = shared_terms<C, PhaseNumbers{4, 8, 10, 7, 6}>(e, p, set);
    v += by_rank<C>(set & ~p.passed, [](int32_t r) { return 4 * r; });
    for_each_bit(set & p.passed, [&](int32_t i) {
        const int32_t r = K.bit_rel_rank(i), s = bit_square[i];
        const int32_t d_own = square_distance[s][K.own_king()];
        const int32_t d_enemy = square_distance[s][K.enemy_king()];
        v += 20 * r - 2 * (d_own - d_enemy);
        if (K.rel_rank(K.own_king()) >= r && d_own < d_enemy) v += 4 * r;
        if (d_own <= 1) v += r >= 5 ? 4 * r : 2 * r;
    });
    return v;
}

// The middlegame pawn terms of the colour that depend on its king: the
// king's square and the shelter.
template <int C>
int32_t king_terms(Evaluation& e) {
    return -king_squares[Colour<C>{e}.own_king()] + shelter_value<C>(e);
}

template <int C>
int32_t pawns_middlegame(Evaluation& e) {
    const Colour<C> K{e};
    K.passed() = 0;
    K.weak() = 0;
    return king_terms<C>(e) + pawns_middlegame_value(e, PawnFacts<C>(e), K.own_pawns());
}

// The squares on which the weak-pawn test of either colour reads the
// knights of colour C: beside the own pawns (for the own pawns' stop
// squares) and two ranks ahead of the enemy pawns, a file to either side
// (diagonally ahead of their stop squares).
template <int C>
Bitboard knight_squares_read(Evaluation& e) {
    const Colour<C> K{e};
    const Colour<-C> E{e};
    return K.beside(K.own_pawns()) | E.forward(E.forward(K.beside(K.enemy_pawns())));
}

template <int C>
int32_t pawns_endgame(Evaluation& e) {
    const Colour<C> K{e};
    K.passed() = 0;
    K.weak() = 0;
    int32_t acc = pawns_endgame_value(e, PawnFacts<C>(e), K.own_pawns());
    const int32_t king = king_squares[K.own_king()];
    acc += K.passed() ? king / 4 : king;
    return acc;
}

// Inputs of the cached terms outside the pawn-and-king key: which shelter
// rule each king uses (middlegame) or whether the pieces are all gone
// (endgame, pawn race).
uint8_t pawn_context(Evaluation& e, int32_t phase_unit) {
    if (phase_unit == PAWN_PHASE_ENDGAME) return e.eval_piece_material == 0 ? 1 : 0;
    uint8_t c = 0;
    if (!e.castled[e.ply].white && e.moved_count[25] == 0) c |= 1;
    if (!e.castled[e.ply].black && e.moved_count[95] == 0) c |= 2;
    return c;
}

// Signature of the knight placement, which the weak-pawn test reads.
uint32_t knight_signature(Evaluation& e) {
    const uint64_t h = e.white_knights * 0x9E3779B97F4A7C15ull ^ e.black_knights * 0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h);
}

PawnEntry& pawn_slot(Evaluation& e) { return e.pawn_table[(e.pawn_hash_lo ^ side_key(e.side)) & e.pawn_mask]; }

}  // namespace

bool Evaluation::probe_pawn_table(int32_t phase_unit) {
    pawn_miss = 1;
    pawn_score = 0;
    if (!pawn_table) return false;
    ++pawn_probes;
    const PawnEntry& entry = pawn_slot(*this);
    if (entry.pawn_phase != side * phase_unit || entry.pawn_check != pawn_hash_hi || entry.pawn_key != pawn_hash_lo ||
        entry.pawn_context != pawn_context(*this, phase_unit) || entry.pawn_knights != knight_signature(*this))
        return false;
    ++pawn_hits;
    pawn_miss = 0;
    pawn_score = entry.pawn_score;
    white_passed_pawns = entry.white_passed_pawns;
    black_passed_pawns = entry.black_passed_pawns;
    white_pawn_attacks = entry.white_pawn_attacks;
    black_pawn_attacks = entry.black_pawn_attacks;
    white_weak_pawns = entry.white_weak_pawns;
    black_weak_pawns = entry.black_weak_pawns;
    return true;
}

void Evaluation::store_pawn_table(int32_t phase_unit) {
    if (!pawn_table || !pawn_store_flag) return;
    pawn_table_written();
    PawnEntry& entry = pawn_slot(*this);
    entry.pawn_check = pawn_hash_hi;
    entry.pawn_key = pawn_hash_lo;
    entry.white_passed_pawns = white_passed_pawns;
    entry.black_passed_pawns = black_passed_pawns;
    entry.white_pawn_attacks = white_pawn_attacks;
    entry.black_pawn_attacks = black_pawn_attacks;
    entry.white_weak_pawns = white_weak_pawns;
    entry.black_weak_pawns = black_weak_pawns;
    entry.pawn_score = static_cast<int16_t>(pawn_score);
    entry.pawn_phase = static_cast<int8_t>(side * phase_unit);
    entry.pawn_context = pawn_context(*this, phase_unit);
    entry.pawn_knights = knight_signature(*this);
}

void Evaluation::compute_pawn_attacks() {
    white_pawn_attacks = ((white_pawns & not_file_a) << 7) | ((white_pawns & not_file_h) << 9);
    black_pawn_attacks = ((black_pawns & not_file_a) >> 9) | ((black_pawns & not_file_h) >> 7);
}

int32_t Evaluation::white_pawn_middlegame(int32_t s) {
    return pawns_middlegame_value(*this, PawnFacts<1>(*this), square_bit[s]);
}
int32_t Evaluation::black_pawn_middlegame(int32_t s) {
    return pawns_middlegame_value(*this, PawnFacts<-1>(*this), square_bit[s]);
}
int32_t Evaluation::white_pawn_endgame(int32_t s) {
    return pawns_endgame_value(*this, PawnFacts<1>(*this), square_bit[s]);
}
int32_t Evaluation::black_pawn_endgame(int32_t s) {
    return pawns_endgame_value(*this, PawnFacts<-1>(*this), square_bit[s]);
}

void Evaluation::eval_white_pawns() {
    compute_pawn_attacks();
    pawn_score += pawns_middlegame<1>(*this);
}

void Evaluation::eval_black_pawns() { pawn_score -= pawns_middlegame<-1>(*this); }

void Evaluation::eval_pawns_middlegame() {
    compute_pawn_attacks();
    const Bitboard white_read = white_knights & knight_squares_read<1>(*this);
    const Bitboard black_read = black_knights & knight_squares_read<-1>(*this);
    const uint64_t mix = white_pawns * 0x9E3779B97F4A7C15ull ^ black_pawns * 0xC2B2AE3D27D4EB4Full;
    StructureMemo& m = structure_memo[mix >> (64 - MEMO_BITS)];
    if (m.white_pawns != white_pawns || m.black_pawns != black_pawns || m.white_knights != white_read ||
        m.black_knights != black_read) {
        white_passed_pawns = white_weak_pawns = black_passed_pawns = black_weak_pawns = 0;
        const int32_t white_value = pawns_middlegame_value(*this, PawnFacts<1>(*this), white_pawns);
        const int32_t black_value = pawns_middlegame_value(*this, PawnFacts<-1>(*this), black_pawns);
        m = {.white_pawns = white_pawns,
             .black_pawns = black_pawns,
             .white_knights = white_read,
             .black_knights = black_read,
             .white_passed = white_passed_pawns,
             .black_passed = black_passed_pawns,
             .white_weak = white_weak_pawns,
             .black_weak = black_weak_pawns,
             .white_value = white_value,
             .black_value = black_value};
    } else {
        white_passed_pawns = m.white_passed;
        black_passed_pawns = m.black_passed;
        white_weak_pawns = m.white_weak;
        black_weak_pawns = m.black_weak;
    }
    pawn_score += king_terms<1>(*this) + m.white_value;
    pawn_score -= king_terms<-1>(*this) + m.black_value;
}

void Evaluation::eval_white_pawns_endgame() {
    compute_pawn_attacks();
    pawn_score += pawns_endgame<1>(*this);
}

void Evaluation::eval_black_pawns_endgame() { pawn_score -= pawns_endgame<-1>(*this); }
