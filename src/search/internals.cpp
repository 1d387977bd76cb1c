#include "search/internals.h"

int32_t maxtzeit = 1, hard_limit = 20000;

MoveEntry best_move_backup;
int32_t root_move_index = -1, iteration_depth;
int32_t illegal_root, root_fail_low, root_new_best, new_best_count;
int32_t queens_at_root, null_move_allowed, search_id;
int32_t min_depth, max_depth;
int32_t poll_interval = 20000, poll_countdown = 20000;
int32_t node_count;

int32_t null_depth;
int32_t sel_depth;
int32_t threat_extensions[MAX_PLY];
int32_t pre_search_scores[MAX_PLY][MOVE_LIST_SIZE];
