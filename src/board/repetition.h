// The game's positions as the repetition rule sees them, for the draw claim:
// the position each game move was played from, with its men, side to move,
// castling rights and en-passant capture (and its fifty-move count).
//
// The search detects repetitions on its own history of placement keys
// (position_history), which compares only positions an even number of plies
// apart; this record serves the claim alone and leaves the search untouched.
#pragma once

#include "board/position.h"

// Notes the game position (its board, side, en-passant target and
// fifty-move count, which a take-back restores) as the one game move `n`,
// `m`, is played from.  Call it before the move changes the game board;
// `irreversible` when the move captures or moves a pawn, so that no position
// before it can occur again.  The castling rights
// are not read here: while a search runs, moved_count also counts the moves
// on its path.
void note_game_position(Game& game, int n, const MoveEntry& m, bool irreversible);

// Whether the game position now on the board, after game.move_count moves,
// has occurred at least three times in the game, itself included: the same
// men on the same squares, the same side to move, the same castling rights
// and the same en-passant capture.  An en-passant target counts when a pawn
// of the side to move stands beside the pawn that passed (as xboard counts
// it).  The record is searched back to the last capture or pawn move only.
// Call it when no search runs: the castling rights of earlier positions come
// from moved_count now, less the game moves since.
bool game_position_occurred_three_times(const Game& game);
