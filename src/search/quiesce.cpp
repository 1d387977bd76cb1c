/*
 * Capture search below the horizon: after the poll, king-capture, pawnless-draw and hash checks,
 * the static evaluation stands pat, and the captures generated into this ply's slice of the move
 * list are tried in pick_next_move's order, each searched from the opponent's side with the window
 * negated.
 */
#include "search/quiesce.h"

#include "board/debug_assert.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/hashtable.h"
#include "search/state.h"

int32_t Worker::quiesce(int32_t alpha, int32_t beta, int32_t depth) {
    prefetch_pawn_slot();
    if (poll_search() == ABORT_SCORE) return ABORT_SCORE;
    int32_t own_check;
    // A nearer king capture scores higher.
    if (king_en_prise_at_entry(&own_check)) return MATE_SCORE - ply;

    if (pawnless_draw(own_check)) return 0;

    const int32_t r = hash_probe(alpha, beta, depth);
    if (r != NO_HIT) return r;
    alpha = probe_alpha;
    beta = probe_beta;

    const int32_t stand = evaluate(alpha, beta);
    if (stand >= beta) return stand;
    if (depth <= -12 || ply >= ply_cap) return stand;

    move_top = ply_list_start[ply];
    generate_captures(this, stand, beta);
    move_top = ply_list_start[ply] + moves_added;
    ZAZA_ASSERT(ply + 1 < MAX_PLY && move_top <= MOVE_LIST_LIMIT);
    // Marking where the child's moves begin keeps the recursive call from overwriting this ply's
    // captures.
    ply_list_start[ply + 1] = move_top;
    int32_t best = stand;
    int32_t first_left = ply_list_start[ply];
    for (int32_t tried = 0;;) {
        const int32_t i = pick_next_move(tried, first_left);
        if (i == PICK_NONE) break;
        make_move(i);
        ++tried;
        const int32_t v = -quiesce(-beta, -alpha, depth - 1);
        unmake_move(i);
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            best = v;
            if (v >= beta) break;
            if (v > alpha) alpha = v;
        }
    }
    if (best <= mated_in(ply) && own_check == 0) return 0;
    return best;
}
