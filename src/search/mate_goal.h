// The goal of a mate search (UCI "go mate N"): the search may end once the
// best root move mates in N moves or fewer.  The root reports each new best
// score; the front end that set the goal ends the search when it is met.
#pragma once

#include <cstdint>

struct MateGoal {
    int32_t moves = 0;   // N; 0 = no goal
    bool found = false;  // the best root move mates within `moves`
};

// ---- functions ----------------------------------------------------------------
// Sets the goal of the coming search (0 or less: none) and forgets a mate
// found before.  A goal beyond the longest mate the search reports with its
// distance stands for any such mate.
void set_mate_goal(MateGoal& mate_goal, int64_t moves);
// The root's best score is now `score` (from the side to move): the goal is
// met when it is a mate within the goal's moves.
void note_root_score(MateGoal& mate_goal, int32_t score);
