// The node search: alpha-beta with null move, extensions, hash and tablebase
// probes, pre-search at PV nodes, and the cooperative input poll.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Score of the node reached by the move just made, from the side to move's
// view; ABORT_SCORE when the thinking must stop (abort_reason says why).
int32_t alpha_beta(int32_t alpha, int32_t beta, int32_t depth, int32_t ext);
// The poll at the top of every node: clock tests and input handling.
// 0 to go on, ABORT_SCORE to unwind.
int32_t poll_search();
// Node entry shared by the full-width and the quiescence search: clears the
// node's PV row; true when the previous move left its king en prise (the
// node then scores MATE_SCORE - ply); otherwise sets in_check and
// `own_check` and counts the node.
bool king_en_prise_at_entry(int32_t* own_check);
// Bare minor pieces without pawns, deep enough in the tree: a draw.
bool pawnless_draw(int32_t own_check);
// Picks the best remaining move of the node's range (full scan for the first
// ten picks, then list order); PICK_NONE when none is left. `first_left`
// starts at the range's first entry and is kept by the caller between picks:
// the scans begin there.
int32_t pick_next_move(int32_t tried, int32_t& first_left);
// Copies move_list[index] and the child's line into this ply's PV row.
void update_pv(int32_t index);
// Searches every move of a PV node 3 plies shallower to find the move to
// try first; 0 or ABORT_SCORE.
int32_t pre_search(int32_t depth, int32_t alpha, int32_t beta, int32_t ext);
// The root's ponder move is made on the search board and never unmade: once
// it is given up, its moved_count changes are undone (nothing when none is made).
void forget_ponder_move();

// ---- globals --------------------------------------------------------------------
extern int32_t ponder_move_pending;  // the root's ponder move is made and its moved_count not yet undone
