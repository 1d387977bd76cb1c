// The part of the root's principal variation that the thinking output may
// show: legal move by move, and no further than the first position in which
// the game is over.
#pragma once

#include "board/position.h"

// ---- constants ------------------------------------------------------------------
constexpr int FIFTY_MOVE_PLIES = 100;  // half-moves without capture or pawn move that end the game

// ---- functions ----------------------------------------------------------------
// How many moves of pv[0] (at most `limit`) make a line that may be shown.
// The line stops before the first move that is not legal in its position and
// after the first position in which the game is over: no legal move (mate or
// stalemate), a position that stood on the board twice before with the same
// side to move (the game before the root counted, back to its last capture or
// pawn move), or the fiftieth move of each side without a capture or a pawn
// move.  The search position must stand at the root (ply 0); it is left as it
// was, and so are the root's move list and the move-ordering state.
//
// Worker::expected_reply(line_known): the opponent's reply the engine
// expects to move_list[0], the move it chose at the root: the second move of
// pv[0] when `line_known` (the line is the chosen move's) and that line may
// show it, else the move the hash table holds for the position after the
// chosen one.  None (from 0) when the game is over after the move or neither
// is a legal move there.  The position, the lists and pv[0] are left as
// they were.
#include "search/worker.h"

// Half-moves without capture or pawn move at the root.  A ponder search's
// root lies one move, the predicted one, past the game position.
int root_halfmoves(Worker& w);
// Earlier occurrences of the position just reached (position_history's last
// entry), with the same side to move, among the `window` half-moves before
// it; the position before the game's first half-move counts only when
// `root_index` is -1 and its key is `root_key`.
int earlier_occurrences(Worker& w, int window, int root_index, uint32_t root_key);
