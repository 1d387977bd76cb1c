// Several root lines per iteration (MultiPV): each iteration searches the
// best root move, then the best of the moves left, and so on, and shows the
// lines best first.  The root decision drives it; this file keeps the lines,
// orders the root list around them and shows them.  With one line nothing
// here takes part in the search.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- constants ------------------------------------------------------------------
constexpr int32_t MULTI_PV_MIN = 1;
constexpr int32_t MULTI_PV_MAX = 256;

// ---- types ----------------------------------------------------------------------
// One root line: the root move's list entry, its principal variation and the
// score the search gave it.
struct RootLine {
    MoveEntry move{};
    MoveEntry pv[MAX_PLY]{};
    int32_t score = 0;  // the line's score (as the single-line search shows it)
    int32_t bound = 0;  // the lower bound the line's search left: the next iteration's window centre
};

// The MultiPV setting (UCI MultiPV, xboard option MultiPV).
struct MultiPvSettings {
    int32_t lines = MULTI_PV_MIN;  // lines shown per iteration
};

// The lines of the running decision and of its last complete iteration;
// the worker that decides owns them.
struct RootLines {
    int32_t searched = 1;  // lines searched per iteration
    int32_t shown = 1;     // lines shown per iteration
    int32_t complete = 0;  // lines of the last complete iteration
    int32_t tag = 0;       // multipv number of the line being shown
    RootLine running[MULTI_PV_MAX];
    RootLine last[MULTI_PV_MAX];
};

struct Worker;

// ---- functions ----------------------------------------------------------------
// Each works on the lines, the root list and the PV table of worker `w`.
// At the start of a decision: `searched` lines per iteration (at least the
// lines shown, at most `legal_moves`), of which the first `shown` are shown
// (at most the lines searched).  Forgets the lines of the previous decision.
void start_root_lines(Worker& w, int32_t searched, int32_t shown, int32_t legal_moves);
// Lines searched per iteration in this decision (1: the single-line search).
int32_t root_lines_searched(Worker& w);
// The multipv number of the thinking line being shown (0: none, the line has no tag).
int32_t root_line_tag(Worker& w);

// Before line j (j >= 1) of an iteration with `active` root moves left at
// the front of the list: the previous iteration's line j, when it is among
// them, comes first, and its PV becomes the PV hints.  True with its bound in
// `bound` when there is such a line to centre the window on.
bool prepare_root_line(Worker& w, int32_t j, int32_t active, int32_t* bound);
// Line j is searched: move_list[0] is its move, pv[0] its PV.  The line is
// kept and its move parked at the end of the `active` moves, which leaves
// the others at the front for line j + 1.
void keep_root_line(Worker& w, int32_t j, int32_t active, int32_t score, int32_t bound);
// After the iteration's lines (all `count` root moves): the lines sorted best
// first, their moves back at the front of the list in that order, pv[0] the
// first line's PV; they become the last complete iteration's lines.
void finish_root_lines(Worker& w, int32_t count);
// An iteration stopped after `done` lines: their parked moves come back to the
// front, and the first line's PV (when there is one) to pv[0].
void restore_root_lines(Worker& w, int32_t count, int32_t done);
// Shows the lines of the last complete iteration that are shown (with show_pv),
// and leaves pv[0] with the first line's PV.
void show_root_lines(Worker& w);
// Shows pv[0] with `score` as the first line (tagged as such when several
// are shown), unless it is the first line show_root_lines showed last.
void show_first_line(Worker& w, int32_t score);
// The first line after an iteration: its score and bound.
int32_t first_line_score(Worker& w);
int32_t first_line_bound(Worker& w);
// The lines of the last complete iteration (best first) and their number (0 before the first).
const RootLine* complete_root_lines(Worker& w);
int32_t complete_root_line_count(Worker& w);
// Makes complete line i the decision: its move at the front of the root list
// of `count` moves and its PV in pv[0].  Returns its score.
int32_t choose_root_line(Worker& w, int32_t i, int32_t count);
