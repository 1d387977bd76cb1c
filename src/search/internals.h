// The search's own working state: the root decision's and the node search's
// variables that nothing outside the search reads (tests excepted).
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- time of this decision ------------------------------------------------------
extern int32_t maxtzeit;    // target thinking time of this decision
extern int32_t hard_limit;  // hard limit of this decision

// ---- root decision ------------------------------------------------------------------
extern MoveEntry best_move_backup;  // pv[0][0] before each root move
extern int32_t root_move_index;     // root move being searched (-1 before the first)
extern int32_t iteration_depth;     // depth of the running iteration
extern int32_t illegal_root;        // the root position lets the king be taken
extern int32_t root_fail_low;       // the first root move failed low in this iteration
extern int32_t root_new_best;       // the root move being searched is re-searched as a new best
extern int32_t new_best_count;      // best-move changes in this iteration
extern int32_t queens_at_root;      // a queen stood on the board at the root
extern int32_t null_move_allowed;   // both sides have pieces at the root
extern int32_t search_id;           // age stamp of this decision's hash entries
extern int32_t min_depth, max_depth;
extern int32_t poll_interval, poll_countdown;  // nodes between input polls, nodes to the next
extern int32_t node_count;                     // nodes of the current search
extern int32_t sel_depth;                      // deepest ply a node was entered at

// ---- node search ------------------------------------------------------------------
extern int32_t null_depth;  // null moves on the current path
extern int32_t threat_extensions[MAX_PLY];
extern int32_t pre_search_scores[MAX_PLY][MOVE_LIST_SIZE];  // move scores saved by pre_search
