#include "search/mate_goal.h"

#include "search/mate.h"

namespace {

// A mate at ply p scores mate_in(p); p stays below this for every mate the
// search reports with its distance (PROVEN_MATE), so no goal reaches further.
constexpr int32_t LONGEST_GOAL_MOVES = (mate_in(0) - PROVEN_MATE + 1) / 2;

}  // namespace

void set_mate_goal(MateGoal& mate_goal, int64_t moves) {
    mate_goal.found = false;
    mate_goal.moves = moves <= 0 ? 0 : moves > LONGEST_GOAL_MOVES ? LONGEST_GOAL_MOVES : static_cast<int32_t>(moves);
}

void note_root_score(MateGoal& mate_goal, int32_t score) {
    // A mate in N moves falls on ply 2N - 1 at the latest.
    if (mate_goal.moves > 0 && score >= mate_in(2 * mate_goal.moves - 1)) mate_goal.found = true;
}
