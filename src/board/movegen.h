// Move generation with ordering scores, check evasions, and attack tests (the
// members of Position declared in position.h).
//
// Lists never grow past MOVE_LIST_LIMIT: a move that would land there is
// dropped (no legal position comes near it at the search's depth limits).
#pragma once

#include "board/ordering.h"
#include "board/position.h"

// Does a pawn, knight, bishop, rook or queen of colour A (+1 White, -1
// Black) attack `sq` (a real square) on a board whose occupied squares are
// `occ`, leaving out A's men on `gone`?  A's men are read from its bitboards.
template <int A>
inline bool Position::men_attack(int sq, Bitboard occ, Bitboard gone) const {
    const Bitboard keep = ~gone;
    const Bitboard pawns = A == 1 ? white_pawns : black_pawns;
    const Bitboard pawn_squares = A == 1 ? white_pawn_attackers[sq] : black_pawn_attackers[sq];
    const Bitboard knights = A == 1 ? white_knights : black_knights;
    if (((pawns & pawn_squares) | (knights & knight_attacks[sq])) & keep) return true;
    const Bitboard queens = A == 1 ? white_queens : black_queens;
    const Bitboard straight = (A == 1 ? white_rooks : black_rooks) | queens;
    const Bitboard diagonal = (A == 1 ? white_bishops : black_bishops) | queens;
    Bitboard sliders = ((straight & rook_lines[sq]) | (diagonal & bishop_lines[sq])) & keep;
    if (!sliders) return false;  // (always so on a border cell, which has no bit)
    const Bitboard* const paths = between_bits[square_index[sq]].data();
    do {
        if (!(paths[__builtin_ctzll(sliders)] & occ)) return true;
        sliders &= sliders - 1;
    } while (sliders);
    return false;
}

// The mailbox attack test of colour A on `sq` (see below) for the board a
// move would leave: `occ` the occupied squares after it, `gone` the squares
// of A's men it takes.
template <int A>
inline int Position::mailbox_answer(int sq, Bitboard occ, Bitboard gone) const {
    if (men_attack<A>(sq, occ, gone)) return 1;
    return adjacent[A == 1 ? white_king_sq : black_king_sq][sq] ? 2 : 0;
}

// Bitboard attack tests: 2 when the kings touch (whatever the square),
// 1 when a pawn, knight, bishop, rook or queen of the colour attacks `sq`.
inline int Position::white_attacks(int sq) const {
    if (adjacent[white_king_sq][black_king_sq]) return 2;
    return men_attack<1>(sq, occupied, 0) ? 1 : 0;
}
inline int Position::black_attacks(int sq) const {
    if (adjacent[white_king_sq][black_king_sq]) return 2;
    return men_attack<-1>(sq, occupied, 0) ? 1 : 0;
}
// Mailbox attack tests: 1 when a man other than the king attacks `sq`,
// 2 when only the colour's king stands next to it, else 0.  The board scan
// looks for a pawn or knight on the squares from which they attack `sq` and
// for the first man along each ray; the bitboards, kept in step with the
// board, name the same men and the empty paths, so they answer instead.
inline int Position::white_attacks_mailbox(int sq) const { return mailbox_answer<1>(sq, occupied, 0); }
inline int Position::black_attacks_mailbox(int sq) const { return mailbox_answer<-1>(sq, occupied, 0); }
// Would move m, made on the mailbox `cells` (a game board), leave the mover's
// king attacked or next to the other king?  Reads nothing else, so it can
// judge a typed move while a search runs on the search position.
bool move_leaves_king_attacked(const int8_t* cells, const MoveEntry& m);

// Is the king of colour `colour` attacked (bitboard test, nonzero also when
// the kings touch)?
inline int Position::king_attacked(int colour) const {
    return colour == 1 ? black_attacks(white_king_sq) : white_attacks(black_king_sq);
}
