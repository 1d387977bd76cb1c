#include "search/alphabeta.h"

#include <initializer_list>

#include "board/debug_assert.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/abort_reason.h"
#include "search/hashtable.h"
#include "search/host.h"
#include "search/quiesce.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/syzygy_search.h"
#include "search/threads.h"
#include "search/timecontrol.h"

void Worker::forget_ponder_move() {
    if (ponder_move_pending) {
        forget_made_move(decision.ponder_move);
        ponder_move_pending = 0;
    }
}

namespace {

inline unsigned input_waiting(Worker& w) { return w.decision.host ? w.decision.host->input_available(w) : 0; }

// Between two polls the search asks every LINE_CHECK_NODES nodes whether a
// line has come: the polls are hundreds of thousands of nodes apart at long
// clocks, which on a slow machine (or an emulator) is most of a second.
constexpr int32_t LINE_CHECK_NODES = 1024;

// Counts a node towards the next poll: true when the poll is due, or early
// when a line of input waits.
inline bool poll_due(Worker& w) {
    if (--w.poll_countdown <= 0) return true;
    return (w.poll_countdown & (LINE_CHECK_NODES - 1)) == 0 && w.decision.host && w.decision.host->line_waiting();
}

// The pause of a search that only waits: it ends early when a line arrives,
// so a waiting engine reacts at once (the clock of a fast game runs meanwhile).
inline void pause_for_input(Worker& w, int ms) {
    if (w.decision.host)
        w.decision.host->wait_for_input(ms);
    else
        sleep_ms(ms);
}

inline int32_t run_interpreter(Worker& w) {
    if (!w.decision.host) {
        w.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    return w.decision.host->interpret(w);
}

// The main worker goes on searching after a poll that waited or ran the
// interpreter: helpers paused meanwhile start again.
inline int32_t go_on(Worker& w) {
    resume_helpers(w);
    return 0;
}

// Abort of a ponder search: the predicted move the root made is forgotten.
inline int32_t ponder_abort(Worker& w) {
    w.forget_ponder_move();
    return ABORT_SCORE;
}

int32_t poll_normal(Worker& w) {
    if (!poll_due(w)) return 0;
    w.poll_countdown = w.decision.infinite_search == INFINITE_WAIT
                           ? 0
                           : (w.decision.hard_limit < 2 || move_limit_ms(w.settings().time_control) > 0 ? 6000 : 50000);
    w.poll_countdown = strength_poll_interval(w.settings(), w.poll_countdown);
    const int32_t elapsed_ms = timer(w.settings().time_control, MOVE_TIMER, TIMER_READ);
    const int32_t e = elapsed_ms / 1000;
    if (w.decision.infinite_search != INFINITE_WAIT) {
        if (move_limit_reached(w, elapsed_ms) || (e >= w.decision.hard_limit && w.iteration_depth > w.min_depth) ||
            (w.settings().fixed_depth == 0 && w.root_fail_low == 0 && w.root_new_best == 0 &&
             e > 2 * w.decision.maxtzeit && w.iteration_depth > w.min_depth) ||
            e >= 4 * w.decision.maxtzeit ||
            (w.iteration_depth > 1 && strength_budget_used(w.settings(), w.node_count, 2))) {
            w.decision.abort_reason = ABORT_MOVE_NOW;
            return ABORT_SCORE;
        }
    }
    for (;;) {
        if (!input_waiting(w)) {
            if (w.decision.infinite_search != INFINITE_WAIT) return go_on(w);
            pause_helpers(w);  // a waiting search has no use for them
            pause_for_input(w, 20);
            continue;
        }
        // The interpreter may change what the helpers read (the tables, the settings).
        pause_helpers(w);
        const int32_t was = w.decision.infinite_search;
        if (run_interpreter(w) == ABORT_SCORE) return ABORT_SCORE;
        if (was == INFINITE_WAIT) {
            w.decision.abort_reason = ABORT_RESTART;
            w.decision.infinite_search = INFINITE_WAIT;
            return ABORT_SCORE;
        }
        if (w.decision.infinite_search != INFINITE_WAIT) return go_on(w);
    }
}

int32_t poll_ponder(Worker& w) {
    if (w.decision.infinite_search == 0) {
        if (!poll_due(w)) return 0;
        // A limited strength ponders no further than its own move may search.
        if (w.iteration_depth > 1 && strength_budget_used(w.settings(), w.node_count, 2)) {
            w.decision.abort_reason = ABORT_MOVE_NOW;
            return ponder_abort(w);
        }
    }
    for (;;) {
        w.poll_countdown = w.decision.infinite_search == INFINITE_WAIT ? 0 : w.poll_interval;
        if (!input_waiting(w)) {
            if (w.decision.infinite_search == 0 && w.settings().force_mode == 0) return go_on(w);
            pause_helpers(w);
            if (w.decision.infinite_search == INFINITE_WAIT) {
                pause_for_input(w, 60);
                continue;
            }
            // force mode without waiting input: the interpreter waits for the line
        }
        pause_helpers(w);
        const int32_t was = w.decision.infinite_search;
        const int32_t r = run_interpreter(w);
        if ((w.illegal_root == 1 || w.settings().force_mode == 1) && w.decision.abort_reason == ABORT_NONE) {
            w.decision.abort_reason = ABORT_RESTART;
            return ponder_abort(w);
        }
        if (r == ABORT_SCORE) return ponder_abort(w);
        if (was == INFINITE_WAIT) {
            w.decision.abort_reason = ABORT_RESTART;
            w.decision.infinite_search = INFINITE_WAIT;
            return ponder_abort(w);
        }
        if (w.decision.infinite_search != 0 || w.settings().force_mode == 1) continue;
        if (w.decision.move_entered == 1 && w.decision.ponder_search == 0 && w.root_new_best == 0 &&
            w.root_fail_low == 0) {
            if (w.iteration_depth > w.max_depth ||
                (w.root_move_index == 0 && w.decision.maxtzeit / 2 < w.decision.opponent_move_time &&
                 w.iteration_depth > w.min_depth)) {
                w.decision.abort_reason = ABORT_MOVE_NOW;
                return ponder_abort(w);
            }
        }
        if (w.decision.move_entered == 1 &&
            timer_reading(w.settings().time_control, MOVE_TIMER) / 1000 >= 4 * w.decision.maxtzeit) {
            w.decision.abort_reason = ABORT_MOVE_NOW;
            return ponder_abort(w);
        }
        return go_on(w);
    }
}

inline int32_t pick_pre_search_move(Worker& w) {
    const int32_t begin = w.ply_list_start[w.ply], end = w.ply_list_start[w.ply + 1];
    int32_t best = -32100, index = PICK_NONE;
    for (int32_t i = begin; i < end; ++i)
        if (w.pre_search_scores[w.ply][i] > best) {
            best = w.pre_search_scores[w.ply][i];
            index = i;
        }
    if (index != PICK_NONE) w.pre_search_scores[w.ply][index] = -32100;
    return index;
}

// A helper's poll: it posts its node count and stops when the main worker
// says so.  Every HELPER_POLL_NODES nodes (well under a millisecond).
constexpr int32_t HELPER_POLL_NODES = 1024;

int32_t poll_helper(Worker& w) {
    if (--w.poll_countdown > 0) return 0;
    w.poll_countdown = HELPER_POLL_NODES;
    w.published_nodes->store(w.nodes_before + w.node_count, std::memory_order_relaxed);
    return w.stop_signal->load(std::memory_order_relaxed) ? ABORT_SCORE : 0;
}

}  // namespace

bool Worker::pawnless_draw(int32_t own_check) {
    if (endgame_mode != 1 || own_check != 0 || ply <= 4 || white_pawn_count + black_pawn_count != 0) return false;
    const int32_t t = piece_material[ply];
    const int32_t m = material[ply] < 0 ? -material[ply] : material[ply];
    return t <= 350 || t == 650 || (t <= 700 && m < 100);
}

bool Worker::king_en_prise_at_entry(int32_t* own_check) {
    // The row is cleared first: after a move that lets the king be taken no
    // line follows, not even one an earlier search left at this ply.
    pv[ply][ply].from = 0;
    if (side == 1 ? white_attacks(black_king_sq) : black_attacks(white_king_sq)) return true;
    *own_check = (side == 1 ? black_attacks(white_king_sq) : white_attacks(black_king_sq)) ? 1 : 0;
    in_check = *own_check;
    ++node_count;
    if (ply > sel_depth) sel_depth = ply;
    return false;
}

int32_t Worker::poll_search() {
    if (stop_signal) return poll_helper(*this);
    return decision.ponder_search ? poll_ponder(*this) : poll_normal(*this);
}

int32_t Worker::pick_next_move(int32_t tried, int32_t& first_left) {
    const int32_t end = ply_list_start[ply + 1];
    ZAZA_ASSERT(ply_list_start[ply] <= first_left && first_left <= end && end <= MOVE_LIST_LIMIT);
    // Entries at the front that are picked (or were never pickable) can be
    // skipped for good: a score of -32100 or below wins neither scan, and a
    // picked entry keeps its -32100 for the rest of the node.
    int32_t begin = first_left;
    while (begin < end && move_list[begin].score <= -32100) ++begin;
    first_left = begin;
    int32_t index = -1;
    if (tried <= 9) {
        int32_t best = -32100;
        for (int32_t i = begin; i < end; ++i)
            if (move_list[i].score > best) {
                best = move_list[i].score;
                index = i;
            }
    } else if (begin < end) {
        index = begin;  // the first entry above -32100
    }
    if (index < 0) {
        move_list[PICK_NONE].score = -32100;
        return PICK_NONE;
    }
    move_list[index].score = -32100;
    return index;
}

void Worker::update_pv(int32_t index) {
    ZAZA_ASSERT(ply >= 0 && ply < MAX_PLY);
    pv[ply][ply] = move_list[index];
    if (ply + 1 >= MAX_PLY) return;
    for (int k = ply + 1, copied = 0; k < MAX_PLY && copied < 44; ++k, ++copied) {
        pv[ply][k] = pv[ply + 1][k];
        if (pv[ply][k].from == 0) break;
    }
}

int32_t Worker::pre_search(int32_t depth, int32_t alpha, int32_t beta, int32_t ext) {
    const int32_t begin = ply_list_start[ply], end = ply_list_start[ply + 1];
    for (int32_t i = begin; i < end; ++i)
        if (move_list[i].score >= 20000) return 0;
    ZAZA_ASSERT(0 <= begin && begin <= end && end <= MOVE_LIST_LIMIT);
    for (int32_t i = begin; i < end; ++i) pre_search_scores[ply][i] = move_list[i].score;
    int32_t best = -32100, best_index = -1;
    for (;;) {
        const int32_t i = pick_pre_search_move(*this);
        if (i == PICK_NONE) break;
        make_move(i);
        const int32_t v = -alpha_beta(-beta, -alpha, depth - 3, ext);
        unmake_move(i);
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            best = v;
            best_index = i;
        }
    }
    if (best_index >= 0) move_list[best_index].score = 20000;
    return 0;
}

int32_t Worker::alpha_beta(int32_t alpha, int32_t beta, int32_t depth, int32_t ext) {
    // 1. Poll the clock and the input.
    prefetch_hash_slot(*this);
    prefetch_pawn_slot();
    if (poll_search() == ABORT_SCORE) return ABORT_SCORE;

    // 2-3. King capture, check, node count, PV row.
    int32_t own_check;
    if (king_en_prise_at_entry(&own_check)) return MATE_SCORE - ply;

    // 4. Ply limit.
    if (ply >= ply_cap) return evaluate(alpha, beta);
    ZAZA_ASSERT(ply >= 1 && ply + 1 < MAX_PLY);  // the per-ply stacks below write ply - 1 .. ply + 1

    // 5. Bare minor pieces without pawns.
    if (pawnless_draw(own_check)) return 0;

    // 6. Extensions, in hundredths of a ply.
    bool extended = false;
    if (depth < 0 || ply + depth > extension_limit) {
        ext = 0;
    } else {
        if (own_check == 1 && depth < 7) {
            ext += 100;
        } else {
            const MoveEntry& last = move_list[ply_move[ply]];
            const int to = last.to;
            if (ply >= 3 && depth < 5 && last.captured != 0 &&
                (material[ply] == material[ply - 2] || (ply >= 4 && material[ply] == material[ply - 4]))) {
                ext += 50;
            } else if ((board[to] == 1 && to > 80 && board[to + 10] == 0) ||
                       (board[to] == -1 && to < 40 && board[to - 10] == 0)) {
                ext += 100;
            }
        }
        if (ext >= 100) {
            ++depth;
            ext -= 100;
            extended = true;
        }
    }

    // 7. Transposition tables.
    if (ply > settings().ponder_enabled) {
        const int32_t r = hash_probe(alpha, beta, depth);
        if (r != NO_HIT) return r;
        alpha = probe_alpha;
        beta = probe_beta;
    }

    // 8. Endgame tablebases (search/syzygy_search.h).
    if (endgame_tables_in_use(*this) && depth > 0) {
        int32_t score = 0;
        if (probe_endgame_tables(*this, depth, &score)) return score;
    }

    // 9. Material cut and queen reduction.
    if (own_check == 0) {
        // Two plies from the horizon a lead of more than a rook and a half
        // (1250) over beta is not searched further.
        if (depth == 2 && beta + 1250 < material[ply]) return material[ply];
        if (ply > 4 && queens_at_root == 0 && (white_queens | black_queens)) depth -= 2;
    }

    // 10. Stand pat near the horizon.
    int32_t stand = -MATE_SCORE;
    if (own_check + depth <= 1) {
        stand = evaluate(alpha, beta);
        if (stand >= beta) return stand;
    }

    // 11. Null move: only when the material is no more than two pawns (200)
    // below beta; with few pieces left (under 2200 of knight, bishop, rook
    // and queen value), where zugzwang is likelier, it reduces one ply less.
    threat_extensions[ply] = threat_extensions[ply - 1];
    if (depth >= 3 && follow_pv == 0 && beta - 200 < material[ply] && white_piece_count > 0 && black_piece_count > 0 &&
        null_move_allowed == 1 && ply_move[ply] != NULL_MOVE_INDEX && own_check == 0) {
        int32_t r = depth - 4;
        if (piece_material[ply] < 2200 && depth <= 8) r = depth - 3;
        if (r < 1) r = 1;
        ply_list_start[ply + 1] = ply_list_start[ply];
        ++null_depth;
        make_move(NULL_MOVE_INDEX);
        const int32_t v = -alpha_beta(-beta, -beta + 1, r, ext);
        unmake_move(NULL_MOVE_INDEX);
        --null_depth;
        in_check = own_check;
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v >= beta) return v;
        if (v < -20000 && !extended && ply + depth <= extension_limit && threat_extensions[ply] < 1 && depth < 4) {
            ext += 100;
            ++threat_extensions[ply];
        }
    }

    // 12. Generate.
    int32_t best = depth <= 0 ? stand : -MATE_SCORE;
    move_top = ply_list_start[ply];
    HashMove hash_move;
    if (own_check) {
        hash_move = lookup_hash_move();
        generate_evasions(this, hash_move);
        if (moves_added == 0) return mated_in(ply);
        if (moves_added == 1 && ply + depth <= extension_limit && depth < 4) ext += 100;
    } else if (depth < 1) {
        generate_captures(this, best, beta);
    } else {
        hash_move = lookup_hash_move();
        generate_moves(this, hash_move);
    }
    move_top = ply_list_start[ply] + moves_added;
    ZAZA_ASSERT(move_top <= MOVE_LIST_LIMIT);
    ply_list_start[ply + 1] = move_top;

    // 13. Pre-search at PV nodes without a hash move.
    if (!hash_move.valid && depth >= 4 && beta - alpha >= 2) {
        if (pre_search(depth, alpha, beta, ext) == ABORT_SCORE) return ABORT_SCORE;
    }

    // 14. Move loop.
    int32_t tried = 0, best_index = -1, bound = 0, first_left = ply_list_start[ply];
    for (;;) {
        const int32_t i = pick_next_move(tried, first_left);
        if (i == PICK_NONE) break;
        make_move(i);
        ++tried;
        bool repetition = false;
        if (null_depth == 0) {
            const int32_t n = position_count;
            if (n <= POSITION_HISTORY_SIZE) {
                const int32_t low = n - 15 > 0 ? n - 15 : 0;
                for (int32_t k : {5, 9, 13})
                    if (n - k >= low && position_history[n - 1] == position_history[n - k]) repetition = true;
            }
        }
        int32_t v;
        if (repetition) {
            // The repeated position is not searched: its line ends here, and
            // whatever an earlier search left in its PV row must not follow.
            pv[ply][ply].from = 0;
            v = 0;
        } else if (depth >= 1 || (depth == 0 && own_check == 1)) {
            if (follow_pv == 1) {
                v = -alpha_beta(-beta, -alpha, depth - 1, ext);
            } else {
                v = -alpha_beta(-alpha - 1, -alpha, depth - 1, ext);
                if (v > alpha && v < beta) v = -alpha_beta(-beta, -(v - 1), depth - 1, ext);
            }
        } else {
            v = -quiesce(-beta, -alpha, depth - 1);
        }
        unmake_move(i);
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v <= best) continue;
        best = v;
        best_index = i;
        if (v >= beta) {
            bound = BOUND_LOWER;
            if (depth >= 1) update_pv(i);
            break;
        }
        if (v > alpha) {
            bound = BOUND_EXACT;
            alpha = v;
            if (depth >= 1) update_pv(i);
        } else {
            bound = BOUND_UPPER;
            if (depth >= 1 && v == alpha) update_pv(i);
        }
    }

    // 15. Store, killers, history.  A stalemate (every move lets the king be
    // taken, no check) is not stored: its mated score must not reach either
    // table, and step 16 makes it a draw.
    const bool stalemate = best <= mated_in(ply) && own_check == 0;
    if (best_index >= 0) {
        if (!stalemate) hash_store(best_index, best, depth, bound);
        if (bound == BOUND_LOWER) {
            const MoveEntry& m = move_list[best_index];
            killers[ply][1][0] = killers[ply][0][0];
            killers[ply][1][1] = killers[ply][0][1];
            killers[ply][0][0] = m.from;
            killers[ply][0][1] = m.to;
            if (depth >= 1 && static_cast<uint32_t>(history[ply][m.from][m.to]) <= 1200u)
                history[ply][m.from][m.to] += depth;
        }
    }

    // 16. Stalemate.  The row holds a move that lets the king be taken (or
    // nothing): the stalemated position's line ends here.
    if (stalemate) {
        pv[ply][ply].from = 0;
        forget_main_slot();
        return 0;
    }
    return best;
}
