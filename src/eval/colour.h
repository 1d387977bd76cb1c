// Colour-relative view of the search position for the evaluation rules.
//
// Each rule is written once for the colour C (+1 white, -1 black) in terms of
// "own" and "enemy" men, forward steps of 10 * C and ranks counted from the
// own side; the black instance is then the exact mirror of the white one
// (square s <-> same file, rank 9 - rank).
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"
#include "eval/pawns.h"
#include "eval/square_tables.h"

template <int C>
struct Colour {
    static Bitboard own_pawns() { return C == 1 ? white_pawns : black_pawns; }
    static Bitboard own_knights() { return C == 1 ? white_knights : black_knights; }
    static Bitboard own_bishops() { return C == 1 ? white_bishops : black_bishops; }
    static Bitboard own_rooks() { return C == 1 ? white_rooks : black_rooks; }
    static Bitboard own_queens() { return C == 1 ? white_queens : black_queens; }
    static Bitboard enemy_pawns() { return C == 1 ? black_pawns : white_pawns; }
    static Bitboard enemy_knights() { return C == 1 ? black_knights : white_knights; }
    static Bitboard enemy_bishops() { return C == 1 ? black_bishops : white_bishops; }
    static Bitboard enemy_rooks() { return C == 1 ? black_rooks : white_rooks; }
    static Bitboard enemy_queens() { return C == 1 ? black_queens : white_queens; }
    static Bitboard own_king_bb() { return C == 1 ? white_king_bb : black_king_bb; }
    static Bitboard enemy_king_bb() { return C == 1 ? black_king_bb : white_king_bb; }
    static int32_t enemy_piece_count() { return C == 1 ? black_piece_count : white_piece_count; }

    static Bitboard own_attacks() { return C == 1 ? white_pawn_attacks : black_pawn_attacks; }
    static Bitboard enemy_attacks() { return C == 1 ? black_pawn_attacks : white_pawn_attacks; }
    static Bitboard& passed() { return C == 1 ? white_passed_pawns : black_passed_pawns; }
    static Bitboard& weak() { return C == 1 ? white_weak_pawns : black_weak_pawns; }
    static Bitboard enemy_passed() { return C == 1 ? black_passed_pawns : white_passed_pawns; }
    static Bitboard enemy_weak() { return C == 1 ? black_weak_pawns : white_weak_pawns; }

    // The square and every square in front of it on its file.
    static Bitboard ahead(int32_t s) { return C == 1 ? file_up[s] : file_down[s]; }
    // The two squares diagonally ahead of x.
    static Bitboard front_pair(int32_t x) { return C == 1 ? white_pawn_capture_mask[x] : black_pawn_capture_mask[x]; }
    // The two squares diagonally behind x.
    static Bitboard back_pair(int32_t x) { return C == 1 ? black_pawn_capture_mask[x] : white_pawn_capture_mask[x]; }

    // Every man of b one rank forward / back (men leaving the board fall away).
    static Bitboard forward(Bitboard b) { return C == 1 ? b << 8 : b >> 8; }
    static Bitboard backward(Bitboard b) { return C == 1 ? b >> 8 : b << 8; }
    // b with every square ahead of / behind each of its men on the same file.
    static Bitboard fill_forward(Bitboard b) {
        b |= forward(b);
        b |= C == 1 ? b << 16 : b >> 16;
        return b | (C == 1 ? b << 32 : b >> 32);
    }
    static Bitboard fill_backward(Bitboard b) { return Colour<-C>::fill_forward(b); }
    // The squares beside the men of b on the same rank (the board edge stops them).
    static Bitboard beside(Bitboard b) {
        constexpr Bitboard file_a = 0x0101010101010101ull, file_h = 0x8080808080808080ull;
        return ((b & ~file_h) << 1) | ((b & ~file_a) >> 1);
    }
    // The squares the own pawns attack, worked out from the pawns themselves.
    static Bitboard own_pawn_attacks_now() { return forward(beside(own_pawns())); }
    // Bit of the square named from white's side (see rel).
    static constexpr Bitboard rel_bit(int32_t white_sq) {
        return Bitboard{1} << ((rel(white_sq) / 10 - 2) * 8 + rel(white_sq) % 10 - 1);
    }
    // The enemy's first two ranks (rel_rank 6 and 7).
    static constexpr Bitboard far_ranks() { return C == 1 ? 0xFFFF000000000000ull : 0xFFFFull; }

    static int32_t own_on_file(int32_t f) { return C == 1 ? file_pawns[f].white : file_pawns[f].black; }
    static int32_t enemy_on_file(int32_t f) { return C == 1 ? file_pawns[f].black : file_pawns[f].white; }
    static int32_t own_king() { return C == 1 ? white_king_sq : black_king_sq; }
    static int32_t enemy_king() { return C == 1 ? black_king_sq : white_king_sq; }
    static int32_t castled_now() { return C == 1 ? castled[ply].white : castled[ply].black; }
    // 1 when an enemy man other than the king attacks sq, 2 when only the
    // enemy king touches it, else 0.
    static int enemy_attacks_square(int32_t sq) {
        return C == 1 ? black_attacks_mailbox(sq) : white_attacks_mailbox(sq);
    }

    // Rank of bitboard bit i counted from the own side.
    static int32_t bit_rel_rank(int32_t i) { return C == 1 ? i >> 3 : 7 - (i >> 3); }
    // Rank counted from the own side: 0 = own back rank, 6 = the "seventh".
    static int32_t rel_rank(int32_t s) { return C == 1 ? rank_of[s] : 7 - rank_of[s]; }
    // Rank counted from the enemy side.
    static int32_t enemy_rel_rank(int32_t s) { return C == 1 ? 7 - rank_of[s] : rank_of[s]; }
    // The square named from white's side of the board (e.g. 21 = a1 is the own
    // queen's rook corner): itself for white, the rank mirror for black.
    static constexpr int32_t rel(int32_t white_sq) {
        return C == 1 ? white_sq : white_sq % 10 + 10 * (11 - white_sq / 10);
    }
    // Square offset of a step df files to the right and dr ranks forward.
    static constexpr int32_t step(int32_t df, int32_t dr) { return df + 10 * dr * C; }
    // Is p further forward (own direction) than s on the same file?
    static bool in_front_of(int32_t p, int32_t s) { return C == 1 ? p > s : p < s; }
    // The most advanced of a non-empty set of own men on one file.
    static int32_t front_most(Bitboard b) { return C == 1 ? last_square(b) : first_square(b); }
    // The most advanced of a non-empty set of enemy men on one file.
    static int32_t enemy_front_most(Bitboard b) { return C == 1 ? first_square(b) : last_square(b); }

    static bool own_pawn_on(int32_t s) { return board[s] == C; }
    static bool enemy_pawn_on(int32_t s) { return board[s] == -C; }
    // Board code of the own man of a type (1..6).
    static constexpr int8_t own(int type) { return static_cast<int8_t>(type * C); }
};
