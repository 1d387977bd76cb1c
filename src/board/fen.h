// Setting up any position from a full FEN, for tools, tests and setboard.
#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"

constexpr int MAX_FIRST_MOVE_NUMBER = 9999;    // a FEN's move number is taken at most this large
constexpr int MAX_FEN_HALFMOVE_CLOCK = 10000;  // a larger half-move clock is refused

// ---- the Position members it defines (fen.cpp) --------------------------------
// set_position_from_full_fen(game, fen, error):
// Parses `fen` (placement, side, castling, en passant, optional half-move
// clock and move number).  On success places it on the game's board with
// its side, moved_count (castling rights), castled = 0, ep_square,
// fifty_move_count, move_count = 0 and first_move_number (the move
// number, 1 to MAX_FIRST_MOVE_NUMBER), then sets this position up from the
// game and returns true.  On failure changes nothing, writes a reason to
// `error` and returns false.  Refused: bad syntax, not exactly one king per
// colour, pawns on the first or last rank, the side not to move in check.
//
// position_to_fen(halfmove_clock): FEN of the search position (placement, side, castling rights from
// moved_count/castled, en passant of the root, the half-move clock given).

// ---- the game's castling state and FEN --------------------------------------------
// Castling rights of the position on the game's board: every square counts as
// unmoved, then each king and rook whose right is not granted, or that does
// not stand on its home square, counts as moved.
void set_castling_rights(Game& game, bool white_king_side, bool white_queen_side, bool black_king_side,
                         bool black_queen_side);
// The castling state every set-up position starts with, after its rights are
// set: the minor pieces' home squares count as moved and a king off its home
// square counts as castled.
void settle_set_up_castling(Game& game);
// FEN of the game position (board, side, castling rights from `moved` and
// the castled flags, en-passant square, fifty-move count) with the game's
// first_move_number as its move number.  `moved` stands for moved_count,
// which a search running on the position moves along its line.
std::string game_position_to_fen(const Game& game, const uint16_t* moved);
