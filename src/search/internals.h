// The search's own working state: the root decision's and the node search's
// variables that nothing outside the search reads (tests excepted).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/worker.h"

// ---- time of this decision ------------------------------------------------------
extern int32_t maxtzeit;    // target thinking time of this decision
extern int32_t hard_limit;  // hard limit of this decision

extern int32_t search_id;  // age stamp of this decision's hash entries
