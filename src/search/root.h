// The move decision at the root: iterative deepening, pondering, analysis.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Decides the engine's move (left in move_list[0]) or searches on the
// opponent's time.  Returns the score, 32000 for an illegal root, 0 with
// no_move_flag / book_move_found, or ABORT_SCORE with abort_reason.
// Resets the per-run and per-game state of the decision to its start values.

#include "search/worker.h"

// The draw claims of the engine's own decision (not pondering, analysing or
// in force mode), before its move, when its host claims draws: by the
// fifty-move rule and by repetition, for the position on the game board,
// which the opponent's move has just made.  A claim is reported to the host
// and noted in the game (draw_claimed).  The decision makes them when it
// starts as the engine's own, and a ponder hit when it turns a ponder search
// into one.
void claim_draw(Worker& w);
