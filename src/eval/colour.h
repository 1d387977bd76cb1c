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
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/square_tables.h"

template <int C>
struct Colour {
    Evaluation& e;

    Bitboard own_pawns() const { return C == 1 ? e.white_pawns : e.black_pawns; }
    Bitboard own_knights() const { return C == 1 ? e.white_knights : e.black_knights; }
    Bitboard own_bishops() const { return C == 1 ? e.white_bishops : e.black_bishops; }
    Bitboard own_rooks() const { return C == 1 ? e.white_rooks : e.black_rooks; }
    Bitboard own_queens() const { return C == 1 ? e.white_queens : e.black_queens; }
    Bitboard enemy_pawns() const { return C == 1 ? e.black_pawns : e.white_pawns; }
    Bitboard enemy_knights() const { return C == 1 ? e.black_knights : e.white_knights; }
    Bitboard enemy_bishops() const { return C == 1 ? e.black_bishops : e.white_bishops; }
    Bitboard enemy_rooks() const { return C == 1 ? e.black_rooks : e.white_rooks; }
    Bitboard enemy_queens() const { return C == 1 ? e.black_queens : e.white_queens; }
    Bitboard own_king_bb() const { return C == 1 ? e.white_king_bb : e.black_king_bb; }
    Bitboard enemy_king_bb() const { return C == 1 ? e.black_king_bb : e.white_king_bb; }
    int32_t enemy_piece_count() const { return C == 1 ? e.black_piece_count : e.white_piece_count; }

    Bitboard own_attacks() const { return C == 1 ? e.white_pawn_attacks : e.black_pawn_attacks; }
    Bitboard enemy_attacks() const { return C == 1 ? e.black_pawn_attacks : e.white_pawn_attacks; }
    Bitboard& passed() const { return C == 1 ? e.white_passed_pawns : e.black_passed_pawns; }
    Bitboard& weak() const { return C == 1 ? e.white_weak_pawns : e.black_weak_pawns; }
    Bitboard enemy_passed() const { return C == 1 ? e.black_passed_pawns : e.white_passed_pawns; }
    Bitboard enemy_weak() const { return C == 1 ? e.black_weak_pawns : e.white_weak_pawns; }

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
    Bitboard own_pawn_attacks_now() const { return forward(beside(own_pawns())); }
    // Bit of the square named from white's side (see rel).
    static constexpr Bitboard rel_bit(int32_t white_sq) {
        return Bitboard{1} << ((rel(white_sq) / 10 - 2) * 8 + rel(white_sq) % 10 - 1);
    }
    // The enemy's first two ranks (rel_rank 6 and 7).
    static constexpr Bitboard far_ranks() { return C == 1 ? 0xFFFF000000000000ull : 0xFFFFull; }

    int32_t own_on_file(int32_t f) const { return C == 1 ? e.file_pawns[f].white : e.file_pawns[f].black; }
    int32_t enemy_on_file(int32_t f) const { return C == 1 ? e.file_pawns[f].black : e.file_pawns[f].white; }
    int32_t own_king() const { return C == 1 ? e.white_king_sq : e.black_king_sq; }
    int32_t enemy_king() const { return C == 1 ? e.black_king_sq : e.white_king_sq; }
    int32_t castled_now() const { return C == 1 ? e.castled[e.ply].white : e.castled[e.ply].black; }
    // 1 when an enemy man other than the king attacks sq, 2 when only the
    // enemy king touches it, else 0.
    int enemy_attacks_square(int32_t sq) const {
        return C == 1 ? e.black_attacks_mailbox(sq) : e.white_attacks_mailbox(sq);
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

    bool own_pawn_on(int32_t s) const { return e.board[s] == C; }
    bool enemy_pawn_on(int32_t s) const { return e.board[s] == -C; }
    // Board code of the own man of a type (1..6).
    static constexpr int8_t own(int type) { return static_cast<int8_t>(type * C); }
};
