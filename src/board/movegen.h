// Move generation with ordering scores, check evasions, and attack tests.
//
// Generators append at `move_top`, advance it and set `moves_added`.  The
// caller records `move_top` before the call as `ply_list_start[ply]`.
// Lists never grow past MOVE_LIST_LIMIT: a move that would land there is
// dropped (no legal position comes near it at the search's depth limits).
#pragma once

#include "board/ordering.h"
#include "board/position.h"

// The transposition table's best move for the position, as the search hands
// it to the generators (ordering only; callers outside the search pass none).
struct HashMove {
    bool valid = false;
    uint8_t from = 0, to = 0;
};

// ---- functions ----------------------------------------------------------------
// All pseudo-legal moves of `side` except king captures; castling only through
// unattacked squares.  Scores: PV, hash move, killers, history, exchange guess.
void generate_moves(HashMove hash_move = {});
// Exactly the legal moves of `side` (used when in check), with their scores.
void generate_evasions(HashMove hash_move = {});

// Bitboard attack tests: 2 when the kings touch (whatever the square),
// 1 when a pawn, knight, bishop, rook or queen of the colour attacks `sq`.
int white_attacks(int sq);
int black_attacks(int sq);
// Mailbox attack tests: 1 when a man other than the king attacks `sq`,
// 2 when only the colour's king stands next to it, else 0.
int white_attacks_mailbox(int sq);
int black_attacks_mailbox(int sq);
// Would move m, made on the mailbox `cells` (a game board), leave the mover's
// king attacked or next to the other king?  Reads nothing else, so it can
// judge a typed move while a search runs on the search position.
bool move_leaves_king_attacked(const int8_t* cells, const MoveEntry& m);

// Is the king of colour `colour` attacked (bitboard test, nonzero also when
// the kings touch)?
inline int king_attacked(int colour) {
    return colour == 1 ? black_attacks(white_king_sq) : white_attacks(black_king_sq);
}

// The quiescence search's captures of `side`: captures of every man but the
// king, kept when stand - victim value < beta + 420, queen promotions (push
// or capture) and en-passant captures, scored by victim and attacker.
void generate_captures(int32_t stand, int32_t beta);
