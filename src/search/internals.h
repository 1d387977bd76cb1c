// The search's own working state: the root decision's and the node search's
// variables that nothing outside the search reads (tests excepted).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/worker.h"

extern int32_t search_id;  // age stamp of this decision's hash entries
