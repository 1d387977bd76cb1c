// The move decision at the root: iterative deepening, pondering, analysis.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Decides the engine's move (left in move_list[0]) or searches on the
// opponent's time.  Returns the score, 32000 for an illegal root, 0 with
// no_move_flag / book_move_found, or ABORT_SCORE with abort_reason.
// Resets the per-run and per-game state of the decision to its start values.

#include "search/worker.h"
