/*
 * Builds every geometry table at compile time, in dependency order, since each constexpr
 * initialiser can only read tables defined above it. The bit-to-square numbering comes first, then
 * its inverses and masks. Next come the file, rank and step tables, then rays and the between
 * sets. Last are Chebyshev distances and the pawn-race sets built from them. Helpers in the
 * unnamed namespaces stay local to this file and build only table entries for real squares,
 * leaving 0 in border cells.
 */
#include "board/geometry.h"

namespace {

constexpr ByBit<Bitboard> make_bit_mask() {
    ByBit<Bitboard> t{};
    for (int i = 0; i < 64; ++i) t[i] = Bitboard(1) << i;
    return t;
}

constexpr ByBit<uint8_t> make_bit_square() {
    ByBit<uint8_t> t{};
    // Bit 0 maps to 21 (a1), bit 7 to 28 (h1) and bit 63 to 21 + 7 + 70 = 98 (h8), so file_of
    // gives 1..8 and rank_of gives 0..7 for these squares.
    for (int i = 0; i < 64; ++i) t[i] = static_cast<uint8_t>(21 + i % 8 + 10 * (i / 8));
    return t;
}

// Steps of the king and the knight, and the rays: the rook's directions,
// then the bishop's (the order of ray_masks).
constexpr int KING_STEPS[8] = {1, -1, 9, -9, 10, -10, 11, -11};
// In mailbox terms +21 is two ranks up and one file right, and +12 is one rank up and two files
// right; a jump past an edge lands on a border cell, which is_real_square rejects.
constexpr int KNIGHT_JUMPS[8] = {19, -19, 21, -21, 12, -12, 8, -8};
// The index k here is the index into ray_masks, so the rook directions must stay at 0..3 and the
// bishop directions at 4..7.
constexpr int RAY_DIRECTIONS[8] = {1, -1, 10, -10, 11, -11, 9, -9};
constexpr int ROOK_RAYS[4] = {1, -1, 10, -10};
constexpr int BISHOP_RAYS[4] = {11, -11, 9, -9};

// Each entry of a table, complemented.
template <typename Table>
constexpr Table complement(const Table& t) {
    Table c{};
    for (std::size_t i = 0; i < t.size(); ++i) c[i] = ~t[i];
    return c;
}

}  // namespace

constexpr ByBit<Bitboard> bit_mask = make_bit_mask();
constexpr ByBit<Bitboard> bit_mask_clear = complement(bit_mask);
constexpr ByBit<uint8_t> bit_square = make_bit_square();

constexpr BySquare<uint8_t> square_index = [] {
    BySquare<uint8_t> t{};
    // Cells that bit_square never names keep 255, marking them as off the board.
    for (uint8_t& i : t) i = 255;
    for (int i = 0; i < 64; ++i) t[bit_square[i]] = static_cast<uint8_t>(i);
    return t;
}();

constexpr BySquare<Bitboard> square_bit = [] {
    BySquare<Bitboard> t{};
    for (int i = 0; i < 64; ++i) t[bit_square[i]] = bit_mask[i];
    return t;
}();
// A border cell has square_bit 0, so its square_clear is all ones and clearing with it leaves a
// bitboard unchanged.
constexpr BySquare<Bitboard> square_clear = complement(square_bit);

constexpr std::array<Bitboard, 10> file_masks = [] {
    std::array<Bitboard, 10> t{};
    // Entries 0 and 9 stay empty, matching the border values of file_of.
    for (int f = 1; f <= 8; ++f) t[f] = FILE_A_BITS << (f - 1);
    return t;
}();

// Word 0 is skipped because the bit search would never end on it, so its entry stays 0. Entries
// are squares, not bit numbers: for w = 0x0005, hi = 2 gives square 23.
constexpr std::array<uint8_t, 65536> msb_square16 = [] {
    std::array<uint8_t, 65536> t{};
    for (int w = 1; w < 65536; ++w) {
        int hi = 15;
        while (!(w & (1 << hi))) --hi;
        t[w] = bit_square[hi];
    }
    return t;
}();

constexpr std::array<uint8_t, 65536> lsb_square16 = [] {
    std::array<uint8_t, 65536> t{};
    for (int w = 1; w < 65536; ++w) {
        int lo = 0;
        while (!(w & (1 << lo))) ++lo;
        // For w = 0x0005, lo = 0 gives square 21; any 16-bit word maps to squares of the first two
        // ranks.
        t[w] = bit_square[lo];
    }
    return t;
}();

namespace {

// A table by square: `entry` of each real square, 0 for the others.
template <typename T, typename F>
constexpr BySquare<T> by_real_square(F entry) {
    BySquare<T> t{};
    for (int s = 21; s <= 98; ++s)
        if (is_real_square(s)) t[s] = entry(s);
    return t;
}

// The real squares one of `steps` away from s.
template <std::size_t N>
constexpr Bitboard step_targets(int s, const int (&steps)[N]) {
    Bitboard b = 0;
    for (int d : steps)
        if (is_real_square(s + d)) b |= square_bit[s + d];
    return b;
}

// The real squares along the ray from s in direction d, s excluded.
constexpr Bitboard ray(int s, int d) {
    Bitboard b = 0;
    // The walk ends at the first border cell in any direction: moving +1 from h1 (28) reaches 29,
    // whose file digit is 9.
    for (int t = s + d; is_real_square(t); t += d) b |= square_bit[t];
    return b;
}

// The squares along the rays from s in the directions `rays`.
template <std::size_t N>
constexpr Bitboard rays(int s, const int (&directions)[N]) {
    Bitboard b = 0;
    for (int d : directions) b |= ray(s, d);
    return b;
}

}  // namespace

constexpr BySquare<int32_t> rank_of = [] {
    BySquare<int32_t> t{};
    // Defined for all 128 cells, so border cells get values outside 0..7, such as 0 / 10 - 2 = -2.
    for (int s = 0; s < 128; ++s) t[s] = s / 10 - 2;
    return t;
}();

constexpr BySquare<int32_t> file_of = [] {
    BySquare<int32_t> t{};
    for (int s = 0; s < 128; ++s) t[s] = s % 10;
    return t;
}();

constexpr BySquare<Bitboard> file_up = by_real_square<Bitboard>([](int s) { return square_bit[s] | ray(s, 10); });
constexpr BySquare<Bitboard> file_down = by_real_square<Bitboard>([](int s) { return square_bit[s] | ray(s, -10); });

constexpr BySquare<Bitboard> white_pawn_capture_mask = by_real_square<Bitboard>(
    [](int s) { return s >= 31 && s <= 90 ? square_bit[s + 9] | square_bit[s + 11] : Bitboard(0); });
constexpr BySquare<Bitboard> black_pawn_capture_mask = by_real_square<Bitboard>(
    [](int s) { return s >= 31 && s <= 90 ? square_bit[s - 11] | square_bit[s - 9] : Bitboard(0); });

constexpr BySquare<Bitboard> knight_attacks =
    by_real_square<Bitboard>([](int s) { return step_targets(s, KNIGHT_JUMPS); });
constexpr BySquare<Bitboard> white_pawn_attackers = by_real_square<Bitboard>([](int s) {
    // A white pawn captures at +9 and +11, so its attackers stand at -9 and -11; for a second-rank
    // square this can include first-rank squares.
    return step_targets(s, {-9, -11});
});
constexpr BySquare<Bitboard> black_pawn_attackers = by_real_square<Bitboard>([](int s) {
    return step_targets(s, {9, 11});
});
constexpr BySquare<Bitboard> king_steps = by_real_square<Bitboard>([](int s) { return step_targets(s, KING_STEPS); });

constexpr BySquare<BySquare<uint8_t>> adjacent = [] {
    BySquare<BySquare<uint8_t>> t{};
    for (int s = 21; s <= 98; ++s)
        if (is_real_square(s))
            for (int d : KING_STEPS) t[s][s + d] = 1;
    return t;
}();

constexpr std::array<BySquare<Bitboard>, 8> ray_masks = [] {
    std::array<BySquare<Bitboard>, 8> t{};
    for (int k = 0; k < 8; ++k) t[k] = by_real_square<Bitboard>([k](int s) { return ray(s, RAY_DIRECTIONS[k]); });
    return t;
}();

constexpr BySquare<Bitboard> rook_lines = by_real_square<Bitboard>([](int s) { return rays(s, ROOK_RAYS); });
constexpr BySquare<Bitboard> bishop_lines = by_real_square<Bitboard>([](int s) { return rays(s, BISHOP_RAYS); });

constexpr BySquare<BySquare<Bitboard>> between = [] {
    BySquare<BySquare<Bitboard>> t{};
    for (int s = 21; s <= 98; ++s) {
        if (!is_real_square(s)) continue;
        for (int d : RAY_DIRECTIONS) {
            Bitboard path = 0;
            for (int to = s + d; is_real_square(to); to += d) {
                // path holds the squares passed before reaching to: from 21 going +1, 22 gets 0
                // and 23 gets {22}. Pairs on no common line keep the 0 of t{}.
                t[s][to] = path;
                path |= square_bit[to];
            }
        }
    }
    return t;
}();

constexpr ByBit<ByBit<Bitboard>> between_bits = [] {
    ByBit<ByBit<Bitboard>> t{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) t[a][b] = between[bit_square[a]][bit_square[b]];
    return t;
}();

constexpr std::array<std::array<uint8_t, 120>, 120> square_distance = [] {
    std::array<std::array<uint8_t, 120>, 120> t{};
    for (int a = 0; a < 120; ++a)
        for (int b = 0; b < 120; ++b) {
            // Chebyshev distance over mailbox digits: from 21 to 98, both the file and rank
            // differences are 7, giving 7.
            const int df = a % 10 > b % 10 ? a % 10 - b % 10 : b % 10 - a % 10;
            const int dr = a / 10 > b / 10 ? a / 10 - b / 10 : b / 10 - a / 10;
            t[a][b] = static_cast<uint8_t>(df > dr ? df : dr);
        }
    return t;
}();

namespace {

// The squares of ranks 2..7 from which a pawn of `colour` (+1 White, -1
// Black) outruns the king on s: the king's distance to the promotion square
// exceeds the pawn's single steps to it plus `tempo`.
constexpr Bitboard race_squares(int s, int colour, int tempo) {
    Bitboard b = 0;
    for (int k = 31; k <= 88; ++k) {
        if (!is_real_square(k)) continue;
        const int promotion = (colour == 1 ? 90 : 20) + file_of[k];
        // White on b2 (32): rank_of 1 gives 6 single steps to 92. Black on b7 (82): rank 6 gives 6
        // steps to 22.
        const int steps = colour == 1 ? 7 - rank_of[k] : rank_of[k];
        // A white pawn on a7 (81) needs 1 step to 91, and a king on h1 (28) is 7 away, so 81 is
        // included.
        if (square_distance[s][promotion] > steps + tempo) b |= square_bit[k];
    }
    return b;
}

}  // namespace

constexpr BySquare<Bitboard> race_white = by_real_square<Bitboard>([](int s) { return race_squares(s, 1, 0); });
// The tempo of 1 lets the king one more step of slack before the square counts.
constexpr BySquare<Bitboard> race_white_tempo = by_real_square<Bitboard>([](int s) { return race_squares(s, 1, 1); });
constexpr BySquare<Bitboard> race_black = by_real_square<Bitboard>([](int s) { return race_squares(s, -1, 0); });
constexpr BySquare<Bitboard> race_black_tempo = by_real_square<Bitboard>([](int s) { return race_squares(s, -1, 1); });
