// Making and unmaking moves on the search position.
//
// Both keep every item of the position model in step with `board`: the
// bitboards, king squares, counts, file_pawns, moved_count, the keys and the
// per-ply stacks.  Neither tests legality.  Calls must nest strictly.
#pragma once

#include "board/position.h"

// ---- functions ----------------------------------------------------------------
// Plays move_list[index] (NULL_MOVE_INDEX passes the turn); ply + 1, side flips.
void make_move(int index);
// Takes back move_list[index], the move made last; ply - 1, clears follow_pv.
void unmake_move(int index);
// Undoes the moved_count changes of a move that was made and will never be
// unmade, because the position it was made on is rebuilt instead.
void forget_made_move(const MoveEntry& e);

// Compares all twelve piece bitboards and both colour unions against `board`
// and reports the last disagreement found in `bitboard_error_text` (headed by
// the caller's node count `nodes`); then rebuilds the twelve piece bitboards
// from the board.
void check_bitboards(int from, int to, int32_t nodes);
extern char bitboard_error_text[128];  // last message of check_bitboards ("" when none)

// Full recomputation of the position model compared with the incrementally
// kept one; returns nullptr when they agree, else a description.  Used by
// tests and by debug builds after every make and unmake.
const char* position_model_error();
extern int32_t position_checks;  // debug builds: 1 = verify the model after every make and unmake
