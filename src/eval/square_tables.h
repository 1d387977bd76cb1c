// Square-indexed score tables of the evaluation and the helpers that build
// them from 8 x 8 layouts written rank 8 first, as a board is drawn.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/position.h"

// A score per mailbox square 0..127; border and unused cells hold 0.
using SquareTable = std::array<int32_t, 128>;

// ---- functions ----------------------------------------------------------------
// Expands a drawn layout (row 0 = rank 8, column 0 = a-file) to a square table.
constexpr SquareTable ranks_to_squares(const std::array<int32_t, 64>& drawn) {
    SquareTable t{};
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file) t[21 + file + 10 * (7 - row)] = drawn[8 * row + file];
    return t;
}

// The table seen from the other side: rank r takes the value of rank 9 - r.
constexpr SquareTable mirror_ranks(const SquareTable& t) {
    SquareTable m{};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) m[21 + file + 10 * rank] = t[21 + file + 10 * (7 - rank)];
    return m;
}

// Mailbox square of the lowest set bit of a non-empty bitboard.
inline int32_t first_square(Bitboard b) { return bit_square[std::countr_zero(b)]; }
// Mailbox square of the highest set bit of a non-empty bitboard.
inline int32_t last_square(Bitboard b) { return bit_square[63 - std::countl_zero(b)]; }
// Does the bitboard hold the mailbox square sq (0..127)?
inline bool holds(Bitboard b, int32_t sq) { return (b & square_bit[sq]) != 0; }
// Number of men in a bitboard.
inline int32_t count_of(Bitboard b) { return std::popcount(b); }
// count_of(b) >= 2, without counting: clearing the lowest man leaves another.
// (The default x86-64 target has no popcount instruction, so counting is a
// library call; the evaluation asks this on every knight.)
inline bool several(Bitboard b) { return (b & (b - 1)) != 0; }
// count_of(b) for a set of at most two men (a pawn's capture pair).
inline int32_t count_of_pair(Bitboard b) { return (b != 0) + several(b); }

// count_of(b) for a set of few men: one step per man, no library call.
inline int32_t count_few(Bitboard b) {
    int32_t n = 0;
    for (; b; b &= b - 1) ++n;
    return n;
}

// The table indexed by bitboard bit (8 * rank + file) instead of square.
constexpr std::array<int32_t, 64> by_bit(const SquareTable& t) {
    std::array<int32_t, 64> b{};
    for (int i = 0; i < 64; ++i) b[i] = t[21 + i % 8 + 10 * (i / 8)];
    return b;
}

// Visits the bit numbers (8 * rank + file) of a bitboard in rising order.
template <typename F>
inline void for_each_bit(Bitboard b, F&& visit) {
    while (b) {
        visit(std::countr_zero(b));
        b &= b - 1;
    }
}

// Visits the squares of a bitboard in rising order (a1, b1, ..., h8).
template <typename F>
inline void for_each_square(Bitboard b, F&& visit) {
    while (b) {
        visit(first_square(b));
        b &= b - 1;
    }
}
