// Setting up any position from a full FEN, for tools, tests and setboard.
#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"

constexpr int MAX_FIRST_MOVE_NUMBER = 9999;  // a FEN's move number is taken at most this large

// ---- the Position members it defines (fen.cpp) --------------------------------
// set_position_from_full_fen(fen, error):
// Parses `fen` (placement, side, castling, en passant, optional half-move
// clock and move number).  On success places it on current_game.board with
// current_game.side, moved_count (castling rights), castled[0] = 0, ep_square[0],
// current_game.fifty_move_count, current_game.move_count = 0 and current_game.first_move_number (the move
// number, 1 to MAX_FIRST_MOVE_NUMBER), then rebuilds the search position
// and returns true.  On failure changes nothing, writes a reason to `error`
// and returns false.  Refused: bad syntax, not exactly one king per colour,
// pawns on the first or last rank, the side not to move in check.

// set_castling_rights(wk, wq, bk, bq): castling rights of the position on current_game.board: every square counts as
// unmoved, then each king and rook whose right is not granted, or that does
// not stand on its home square, counts as moved.
// settle_set_up_castling(): the castling state every set-up position starts with, after its rights are
// set: the minor pieces' home squares count as moved and a king off its home
// square counts as castled.

// position_to_fen(): FEN of the search position (placement, side, castling rights from
// moved_count/castled, en passant of the root, clocks).
// game_position_to_fen(moved): FEN of the game position (current_game.board, current_game.side, castling rights from
// `moved` and castled[0], ep_square[0], current_game.fifty_move_count) with
// current_game.first_move_number as its move number.  `moved` stands for moved_count,
// which a search running on the position moves along its line.
