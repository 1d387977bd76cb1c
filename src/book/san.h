// Moves in standard algebraic notation (SAN) on the search position, for the
// book builder: the legal root moves, finding the one a SAN text names, and
// playing it so that the next move starts again from ply 0.
#pragma once

#include <string>

#include "board/ordering.h"
#include "board/position.h"

// ---- constants ------------------------------------------------------------------
constexpr int SAN_NONE = -1;       // resolve_san: no legal move fits
constexpr int SAN_AMBIGUOUS = -2;  // resolve_san: more than one legal move fits

// ---- functions ----------------------------------------------------------------
// Generates the legal moves of the side to move on `position` (which must be
// at ply 0; `hints` are the generators' ordering inputs, null for none)
// into its move_list[0 .. n-1], sets moves_added and move_top to n and
// returns n.  Promotions appear once per piece.
int generate_legal_root_moves(Position& position, const OrderingHints* hints);
// Index in move_list of the legal root move that `san` names ("Nbd2",
// "exd6", "e8=Q+", "O-O-O", "0-0", "Qh4xe1#", "e2-e4"; trailing "+#!?" are
// ignored, a pawn move to the last rank without a piece means the queen);
// SAN_NONE or SAN_AMBIGUOUS otherwise.  Needs generate_legal_root_moves().
int resolve_san(Position& position, const std::string& san);
// Plays move_list[index] as a game move: the position after it becomes the
// position of `game` (its board, side, moved counters, castled flags and
// en-passant target) and the search position is rebuilt from it at ply 0.
void commit_root_move(Position& position, Game& game, int index);
