// The board's geometry as fixed tables built when the program is compiled:
// the numbering of squares and bits, files and ranks, the steps of the men,
// lines and rays, distances and pawn races.
//
// Squares are mailbox indices 21 + file + 10 * rank on a 10 x 12 board
// (border cells included); bitboard bit 8 * rank + file stands for a square
// (a1 = bit 0, h8 = bit 63).  Tables by square cover 0..127 and hold nothing
// for the border and unused cells.
#pragma once

#include <array>
#include <cstdint>

using Bitboard = uint64_t;

// A value per mailbox square 0..127.
template <typename T>
using BySquare = std::array<T, 128>;
// A value per bitboard bit 0..63.
template <typename T>
using ByBit = std::array<T, 64>;

// ---- constants ------------------------------------------------------------------
constexpr Bitboard FILE_A_BITS = 0x0101010101010101ULL;
constexpr Bitboard not_file_a = ~FILE_A_BITS;         // every square but the a-file
constexpr Bitboard not_file_h = ~(FILE_A_BITS << 7);  // every square but the h-file

// Is the mailbox square one of the 64 squares of the board?
constexpr bool is_real_square(int sq) { return sq >= 21 && sq <= 98 && sq % 10 != 0 && sq % 10 != 9; }

// ---- square numbering -----------------------------------------------------------
extern const BySquare<Bitboard> square_bit;        // the square's bit, 0 off the board
extern const BySquare<Bitboard> square_clear;      // ~square_bit
extern const ByBit<uint8_t> bit_square;            // the bit's square
extern const BySquare<uint8_t> square_index;       // the square's bit number, 255 off the board
extern const ByBit<Bitboard> bit_mask;             // 1 << bit
extern const ByBit<Bitboard> bit_mask_clear;       // ~bit_mask
extern const std::array<Bitboard, 10> file_masks;  // the squares of file 1..8 (0 and 9 empty)
// Squares of the highest / lowest set bit of a 16-bit word (0 for none): the
// word tables of the bit scans, which the builtins now answer.
extern const std::array<uint8_t, 65536> msb_square16, lsb_square16;

// ---- files, ranks and steps -----------------------------------------------------
extern const BySquare<int32_t> rank_of;  // 0..7 on the board (square / 10 - 2)
extern const BySquare<int32_t> file_of;  // 1..8 on the board (square % 10)
// The square and the real squares above (below) it on its file.
extern const BySquare<Bitboard> file_up, file_down;
// The squares a white (black) pawn on the square attacks, for squares of
// ranks 2..7; 0 elsewhere.
extern const BySquare<Bitboard> white_pawn_capture_mask, black_pawn_capture_mask;
extern const BySquare<Bitboard> knight_attacks;  // real squares a knight jump away
// Squares from which a white (black) pawn attacks the square: square - 9 and
// - 11 (+ 9 and + 11), real squares only, for every square of the board.
extern const BySquare<Bitboard> white_pawn_attackers, black_pawn_attackers;
extern const BySquare<Bitboard> king_steps;  // real squares one king step away
// 1 when the second square is one king step from the first (a real square),
// border cells included.
extern const BySquare<BySquare<uint8_t>> adjacent;

// ---- lines and rays -------------------------------------------------------------
// The real squares along a ray from the square (excluding it), by direction
// +1, -1, +10, -10, +11, -11, +9, -9: the rook's rays, then the bishop's.
extern const std::array<BySquare<Bitboard>, 8> ray_masks;
// The squares a rook (bishop) on the square reaches on an empty board.
extern const BySquare<Bitboard> rook_lines, bishop_lines;
// The squares strictly between two squares on one line; 0 for squares next
// to each other and for squares on no common line.
extern const BySquare<BySquare<Bitboard>> between;
// The same sets by the two squares' bit numbers: a quarter of the size.
extern const ByBit<ByBit<Bitboard>> between_bits;

// ---- distances ------------------------------------------------------------------
// King steps between two squares 0..119 (border cells included).
extern const std::array<std::array<uint8_t, 120>, 120> square_distance;
// The squares from which a white (black) pawn outruns the enemy king on the
// square to its promotion square, counting the pawn's single steps: with the
// pawn's side to move (race_*) and with the king's (race_*_tempo).
extern const BySquare<Bitboard> race_white, race_white_tempo, race_black, race_black_tempo;
