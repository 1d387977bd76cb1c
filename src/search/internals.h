// The search's own working state: the root decision's and the node search's
// variables that nothing outside the search reads (tests excepted).
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- time of this decision ------------------------------------------------------
extern int32_t maxtzeit;    // target thinking time of this decision
extern int32_t hard_limit;  // hard limit of this decision

extern int32_t search_id;  // age stamp of this decision's hash entries

// ---- transitional: the main worker's parts -----------------------------------------
#include "search/worker.h"
inline MoveEntry& best_move_backup = main_worker.best_move_backup;
inline int32_t& root_move_index = main_worker.root_move_index;
inline int32_t& iteration_depth = main_worker.iteration_depth;
inline int32_t& illegal_root = main_worker.illegal_root;
inline int32_t& root_fail_low = main_worker.root_fail_low;
inline int32_t& root_new_best = main_worker.root_new_best;
inline int32_t& new_best_count = main_worker.new_best_count;
inline int32_t& queens_at_root = main_worker.queens_at_root;
inline int32_t& null_move_allowed = main_worker.null_move_allowed;
inline int32_t& min_depth = main_worker.min_depth;
inline int32_t& max_depth = main_worker.max_depth;
inline int32_t& poll_interval = main_worker.poll_interval;
inline int32_t& poll_countdown = main_worker.poll_countdown;
inline int64_t& node_count = main_worker.node_count;
inline int32_t& sel_depth = main_worker.sel_depth;
inline int32_t& null_depth = main_worker.null_depth;
inline int32_t (&threat_extensions)[MAX_PLY] = main_worker.threat_extensions;
