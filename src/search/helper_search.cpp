// The search of a helper thread: iterative deepening over the root list the
// main worker set up, with an aspiration window and a principal-variation
// search at the root.  Helpers differ from one another in the depths they
// skip, so that they do not all search the same tree at the same time; what
// they find reaches the main worker through the shared hash tables.
#include "search/alphabeta.h"
#include "search/mate.h"
#include "search/state.h"
#include "search/worker.h"

namespace {

constexpr int32_t HELPER_WINDOW = 40;  // the aspiration window around the last score

// Which depths a helper leaves out: helper k skips a depth when
// ((depth + SKIP_PHASE[i]) / SKIP_SIZE[i]) is odd, i = (k - 1) % 20.  Half
// the helpers are a depth ahead of the others at any time.
constexpr int SKIP_SIZE[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

bool skips_depth(int32_t helper_index, int32_t depth) {
    const int i = (helper_index - 1) % 20;
    return ((depth + SKIP_PHASE[i]) / SKIP_SIZE[i]) % 2 != 0;
}

}  // namespace

int32_t Worker::helper_root_search(int32_t count, int32_t depth, int32_t alpha, int32_t beta) {
    int32_t best = -MATE_SCORE;
    for (int32_t i = 0; i < count; ++i) {
        root_move_index = i;
        root_new_best = 0;
        root_research = 0;
        null_depth = 0;
        if (i == 0) {
            load_pv_hints();
            follow_pv = 1;
        } else {
            follow_pv = 0;
        }
        make_move(i);
        threat_extensions[0] = 0;
        int32_t v;
        if (i == 0) {
            v = -alpha_beta(-beta, -alpha, depth - 1, 0);
        } else {
            v = -alpha_beta(-alpha - 1, -alpha, depth - 1, 0);
            if (v != -ABORT_SCORE && v > alpha && v < beta) {
                root_research = 1;
                v = -alpha_beta(-beta, -alpha, depth - 1, 0);
            }
        }
        unmake_move(i);
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v <= best) continue;
        best = v;
        if (v > alpha) {
            alpha = v;
            update_pv(i);
            move_to_front(i);
        }
        if (v >= beta) break;
    }
    return best;
}

void Worker::helper_search() {
    const int32_t count = ply_list_start[1];
    int32_t previous = 0;
    bool scored = false;
    for (int32_t depth = 1; count > 0 && depth < MAX_PLY - 1; ++depth) {
        if (depth > 1 && skips_depth(helper_index, depth)) continue;
        iteration_depth = depth;
        extension_limit = depth + 9;
        ply_cap = ply_cap_for(depth);
        int32_t alpha = scored ? previous - HELPER_WINDOW : -MATE_SCORE;
        int32_t beta = scored ? previous + HELPER_WINDOW : MATE_SCORE;
        for (;;) {
            const int32_t v = helper_root_search(count, depth, alpha, beta);
            if (v == ABORT_SCORE) return;
            if (v <= alpha && alpha > -MATE_SCORE) {
                alpha = -MATE_SCORE;
            } else if (v >= beta && beta < MATE_SCORE) {
                beta = MATE_SCORE;
            } else {
                previous = v;
                scored = true;
                break;
            }
        }
    }
    // Every depth is searched: the thread waits for its next order.
}
