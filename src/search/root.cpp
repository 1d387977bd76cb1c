#include "search/root.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/debug_assert.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/mating.h"
#include "log/debug_log.h"
#include "search/abort_reason.h"
#include "search/alphabeta.h"
#include "search/hashtable.h"
#include "search/internals.h"
#include "search/mate.h"
#include "search/state.h"
#include "search/thinking.h"
#include "search/timecontrol.h"

namespace {

constexpr int32_t ASPIRATION = 40;          // later iterations start with the window prev +- 40
constexpr int32_t RESEARCH_MARGIN = 250;    // a fail-high is searched again up to 250 above its score
constexpr int32_t WIDE_RESEARCH = 29000;    // above this the re-search window opens to MATE_SCORE at once
constexpr int32_t CLEAR_SCORE = 20000;      // below +-20000 a later move must beat the first by more than 2
constexpr int32_t SETTLED_MATE = 31980;     // a mate within 18 plies ends the deepening after iteration 4
constexpr int32_t SHORT_MATE = mate_in(3);  // a fail-low that turns into a mate this short is not widened

int32_t saved_maxtzeit;              // maxtzeit remembered at the start of the deepening
int32_t previous_endgame_mode = -1;  // endgame_mode of the last decision

inline bool engine_to_move() {
    return (game_side == 1 && computer_white == 1) || (game_side == -1 && computer_black == 1);
}

// Can the side to move capture the opponent's king?
inline bool king_capturable() { return (side == 1 ? white_attacks(black_king_sq) : black_attacks(white_king_sq)) != 0; }

inline int32_t& engine_clock() { return computer_black ? black_clock : white_clock; }

// Generates the root moves at index 0 and sorts them by score, highest first.
void generate_root_list() {
    move_top = 0;
    ply_list_start[0] = 0;
    in_check = (side == 1 ? black_attacks(white_king_sq) : white_attacks(black_king_sq)) ? 1 : 0;
    generate_moves(lookup_hash_move());
    const int n = moves_added;
    ZAZA_ASSERT(n >= 0 && n <= MOVE_LIST_LIMIT);  // fits root_moves, below the scratch entry
    for (int k = 0; k < n; ++k)
        for (int j = k + 1; j < n; ++j)
            if (move_list[j].score > move_list[k].score) {
                move_list[SCRATCH_MOVE_INDEX] = move_list[k];
                move_list[k] = move_list[j];
                move_list[j] = move_list[SCRATCH_MOVE_INDEX];
            }
    move_top = n;
    ply_list_start[1] = n;
}

// Root moves that do not leave the own king attacked.
int legal_root_moves() {
    int legal = 0;
    for (int i = 0; i < ply_list_start[1]; ++i) {
        make_move(i);
        if (!king_capturable()) ++legal;
        unmake_move(i);
    }
    return legal;
}

void set_depth_bounds() {
    if (maxtzeit >= 300) max_depth = 25, min_depth = 8;
    if (maxtzeit < 300) max_depth = 21, min_depth = 7;
    if (maxtzeit < 60) max_depth = 18, min_depth = 6;
    if (maxtzeit < 4) max_depth = 18, min_depth = 5;
    if (maxtzeit < 2) max_depth = 15, min_depth = 4;
    if (maxtzeit < 1) max_depth = 12, min_depth = 3;
}

void print_draw_claims() {
    if (fifty_move_count > 100) std::printf("RESULT 1/2 1/2 {50 move rule}\n");
    if (ponder_search) return;
    const int last = game_move_count < POSITION_HISTORY_SIZE ? game_move_count : POSITION_HISTORY_SIZE;
    for (int i = last - 1; i >= 0; --i) {
        int equal = 0;
        for (int j = 0; j < i; ++j)
            if (position_history[j] == position_history[i]) ++equal;
        if (equal >= 2) std::printf("RESULT 1/2 1/2 {Draw by repetition}\n");
    }
}

// Keeps only the root moves named in search_moves (from, to and promotion
// piece); a restriction that would leave no move is not applied.
void keep_search_moves() {
    if (search_moves_count <= 0) return;
    const int n = ply_list_start[1];
    int kept = 0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < search_moves_count; ++k) {
            const MoveEntry& allowed = search_moves[k];
            const bool promotion = move_list[i].special >= 2 && move_list[i].special <= 5;
            if (allowed.from == move_list[i].from && allowed.to == move_list[i].to &&
                (!promotion || allowed.special == move_list[i].special)) {
                move_list[kept++] = move_list[i];
                break;
            }
        }
    if (kept == 0) return;
    move_top = moves_added = kept;
    ply_list_start[1] = kept;
}

// Root entry i, for writing: inside the root list, which ends below MOVE_LIST_LIMIT.
MoveEntry& root_entry(int i) {
    ZAZA_ASSERT(i >= 0 && i < ply_list_start[1] && ply_list_start[1] <= MOVE_LIST_LIMIT);
    return move_list[i];
}

// Moves root entry i to the front; the entries before it move down one place.
void move_to_front(int i) {
    if (i <= 0) return;
    move_list[SCRATCH_MOVE_INDEX] = root_entry(i);
    std::memmove(&move_list[1], &move_list[0], static_cast<size_t>(i) * sizeof(MoveEntry));
    move_list[0] = move_list[SCRATCH_MOVE_INDEX];
}

// Searches root move i with the window (alpha, beta).
int32_t search_root_move(int i, int32_t alpha, int32_t beta, int32_t iteration) {
    make_move(i);
    threat_extensions[0] = 0;
    const int32_t v = -alpha_beta(-beta, -alpha, iteration - 1, 0);
    unmake_move(i);
    return v;
}

// The first moves of the previous PV become the generators' PV hints.
void load_pv_hints() {
    for (int k = 0; k < MAX_PLY; ++k) {
        pv_move[k][0] = pv[0][k].from;
        pv_move[k][1] = pv[0][k].to;
    }
}

enum class Abort { none, restart, move_now, leave };

// What the root does with a search result that may be an abort.  Every
// abort unwinds: 7 plays the best move so far, 9 and above are the main
// loop's, and the rest (1, and 0 from EASY/HARD) decide again from the start.
Abort classify_abort(int32_t v) {
    if (v != -ABORT_SCORE) return Abort::none;
    if (abort_reason == ABORT_MOVE_NOW) return Abort::move_now;
    if (abort_leaves_decision(abort_reason)) return Abort::leave;
    return Abort::restart;
}

// Waits for the next command: restart after it, or leave for the main loop.
Abort wait_for_command() {
    poll_countdown = 0;
    do infinite_search = INFINITE_WAIT;
    while (poll_search() != ABORT_SCORE);
    return abort_leaves_decision(abort_reason) ? Abort::leave : Abort::restart;
}

}  // namespace

void reset_search_state() {
    previous_endgame_mode = -1;
    last_clear_length = 99;
    previous_score = -1;
}

int32_t computer_denken() {
    allocate_time();

    int32_t best = 0, iteration = 0, first_move_depth = 0;
    bool inside_iteration = false;
restart:
    // 2. Restart point.
    infinite_search = 0;
    book_move_found = 0;
    poll_interval = force_mode ? 20000 : 50000;
    if (hard_limit < 3) poll_interval = 10000;
    if (hard_limit < 2) poll_interval = 5000;
    if (frit_mode && force_mode) poll_interval = 1;
    if (poll_interval_cap > 0 && poll_interval > poll_interval_cap) poll_interval = poll_interval_cap;
    poll_countdown = poll_interval;
    if (analyze_mode) maxtzeit = 30000;
    std::memset(killers, 0, sizeof killers);
    for (int p = 1; p < MAX_PLY; ++p) castled[p] = castled[0];
    iteration_depth = 0;
    opponent_move_time = 0;
    if (ponder_move_pending) {
        forget_made_move(ponder_move);
        ponder_move_pending = 0;
    }

    // 3. The search board from the game.
    std::memcpy(board, game_board, sizeof board);
    rebuild_bitboards();
    node_count = 0;
    sel_depth = 0;
    no_move_flag = 0;
    ply = 0;
    side = game_side;
    position_count = game_move_count;
    // A ponder search moved the root's en-passant target to the predicted
    // move's; a restart works on the game position again.
    root_ep_square = ep_square[0];
    compute_keys();
    // Material and file counts are recomputed after the ponder move below;
    // computing them here keeps the model whole for that move too.
    compute_material();
    count_file_pawns();
    if (side == 0) std::printf("Wrong color  \n");

    // A set-up position without exactly one king per colour cannot be
    // searched: the engine makes no move in it and waits for the next command.
    // The game goes on, so that the GUI can put up another position.
    if (popcount64(white_king_bb) != 1 || popcount64(black_king_bb) != 1) {
        ponder_search = 1;  // every command gets through, as while pondering
        if (wait_for_command() == Abort::leave) return ABORT_SCORE;
        goto restart;
    }

    // 4. Root list of the game position.
    generate_root_list();
    root_move_count = moves_added;
    std::memcpy(root_moves, move_list, sizeof root_moves);

    // 5. Ponder or own move.
    if (!engine_to_move()) {
        timer(OPPONENT_TIMER, TIMER_START);
        if (king_capturable() && !force_mode) return MATE_SCORE;
        if (root_move_count == 0 && !force_mode) {
            no_move_flag = 1;
            return 0;
        }
        int pick = 0;
        for (int i = 0; i < root_move_count; ++i)
            if (move_list[i].from == pv[0][1].from && move_list[i].to == pv[0][1].to) {
                pick = i;
                break;
            }
        if (root_move_count > 0) {
            ponder_move = move_list[pick];
            move_list[0] = ponder_move;
            make_move(0);
            ponder_move_pending = 1;
            root_ep_square = ep_square[1];
        }
        ponder_search = 1;
        side = -game_side;
    } else {
        ponder_search = 0;
        timer(MOVE_TIMER, TIMER_RESUME);
        // The clock report may have arrived after the allocation (while pondering).
        arm_clock_limit();
        if (move_limit_ms() > 0 && poll_countdown > 5000) poll_interval = poll_countdown = 5000;
    }

    // 6. Common part.
    ply = 0;
    if (force_mode) {
        ponder_search = 1;
        timer(MOVE_TIMER, TIMER_READ);
        timer(OPPONENT_TIMER, TIMER_READ);
        infinite_search = INFINITE_WAIT;
    }
    rebuild_bitboards();
    compute_material();
    null_move_allowed = white_piece_count > 0 && black_piece_count > 0 ? 1 : 0;
    count_file_pawns();
    compute_keys();
    mate_mode = 0;
    if (!force_mode) classify_mate_position();
    saved_hash_lo[0] = hash_lo;
    saved_hash_hi[0] = hash_hi;
    saved_pawn_hash_lo[0] = pawn_hash_lo;
    saved_pawn_hash_hi[0] = pawn_hash_hi;

    // 7. Game phase and table clearing.
    endgame_mode = piece_material[0] <= 2700 ? 1 : 0;
    if (mate_mode != 0) endgame_mode = 2;
    bool phase_cleared = false;
    if (endgame_mode != previous_endgame_mode && !force_mode) {
        clear_hash(-100);
        phase_cleared = true;
    }
    previous_endgame_mode = endgame_mode;
    if (!force_mode) {
        if (game_move_count < last_clear_length) {
            clear_hash(-100);
            last_clear_length = game_move_count;
        } else if (!phase_cleared) {
            clear_history();
        }
    }

    // 8. Initial value.
    const int32_t initial = king_capturable() ? MATE_SCORE : evaluate(-MATE_SCORE, MATE_SCORE);
    set_status("Anfangswert Stellung: %d  \n", initial);
    illegal_root = 0;
    if (initial == MATE_SCORE) {
        if (!analyze_mode && !force_mode && !ponder_search) return MATE_SCORE;
        if (ponder_search) {
            infinite_search = INFINITE_WAIT;
            illegal_root = 1;
        }
    }

    // 9. The moves to search.
    generate_root_list();
    keep_search_moves();
    const int32_t count = moves_added;
    if (count == 0 && !ponder_search && !analyze_mode) {
        no_move_flag = 1;
        return 0;
    }
    if (count == 0 || side == 0) infinite_search = INFINITE_WAIT;

    // 10. Opening book.
    if (book_mode > 0 && book_misses < 6 && !analyze_mode && !force_mode) {
        if (probe_book() == 0) {
            if (!ponder_search) {
                engine_clock() -= 1;
                if (!uci_mode) std::printf("Bookmove gefunden\n");
                std::fflush(stdout);
                book_move_found = 1;
                return 0;
            }
            infinite_search = INFINITE_WAIT;
            book_move_found = 1;
        }
    }

    // 11-12. Thinking time and depth bounds.
    if (ponder_miss == 1) maxtzeit = static_cast<int32_t>(maxtzeit * 1.5);
    set_depth_bounds();
    if (analyze_mode) max_depth = 25;
    if (!ponder_search && !analyze_mode && (count == 1 || legal_root_moves() == 1)) {
        min_depth = 4;
        max_depth = 6;
        maxtzeit = 1;
    }

    // 13. Draw claims.
    if (!uci_mode) print_draw_claims();

    // 14. Last preparations.
    queens_at_root = (white_queens | black_queens) ? 1 : 0;
    pv[0][0].from = 0;
    pv[0][0].to = 0;
    best = initial;
    if (ponder_search && (ponder_enabled == 0 || fixed_depth != 0)) infinite_search = INFINITE_WAIT;
    search_id = game_move_count + ponder_search < 255 ? game_move_count + ponder_search : 255;
    saved_maxtzeit = maxtzeit;
    first_move_depth = 0;

    int32_t alpha = -MATE_SCORE, beta = MATE_SCORE, prev = 0;
    for (iteration = 1;; ++iteration) {
        iteration_depth = iteration;
        root_move_index = -1;
        inside_iteration = false;
        if (!force_mode && best > SETTLED_MATE && iteration > 4) {
            if (!ponder_search && !analyze_mode) goto finish;
            if (ponder_search) infinite_search = INFINITE_WAIT;
        }
        if (iteration > max_depth && !ponder_search) goto finish;
        if (iteration > max_depth + 3 && ponder_search && infinite_search == 0) infinite_search = INFINITE_WAIT;
        if (iteration > 29 && infinite_search == 0) infinite_search = INFINITE_WAIT;
        if (fixed_depth != 0 && iteration > fixed_depth) goto finish;
        // The millisecond limit holds below the minimum depth and with a fixed depth too.
        if (infinite_search == 0 && !force_mode && !ponder_search && move_limit_half_used()) goto finish;
        if (depth_limit != 0 && iteration > depth_limit) {
            // A bounded driver: the own move is decided, any other search waits for input.
            if (!ponder_search && !analyze_mode) goto finish;
            infinite_search = INFINITE_WAIT;
        }
        if (infinite_search == 0 && !force_mode && fixed_depth == 0 && iteration >= min_depth && !ponder_search &&
            stop_before_iteration(saved_maxtzeit))
            goto finish;
        if (iteration >= MAX_PLY - 1) {
            // Deeper iterations cannot fit the per-ply stacks; only wait.
            infinite_search = INFINITE_WAIT;
        }

        if (iteration == 1) {
            alpha = -MATE_SCORE;
            beta = MATE_SCORE;
        } else {
            alpha = prev - ASPIRATION;
            beta = prev + ASPIRATION;
        }
        extension_limit = iteration + 9;
        if (infinite_search == INFINITE_WAIT) poll_countdown = 0;
        root_fail_low = 0;
        new_best_count = 0;
        inside_iteration = true;

        for (int i = 0; i < count; ++i) {
            root_move_index = i;
            if (i == 0) {
                load_pv_hints();
                follow_pv = 1;
            } else {
                follow_pv = 0;
            }
            root_new_best = 0;
            null_depth = 0;
            if (status_request == 1 && iteration > 4) {
                std::printf("stat01: %ld %ld %ld %ld %ld\n", static_cast<long>(timer(MOVE_TIMER, TIMER_READ) / 1000),
                            static_cast<long>(node_count), static_cast<long>(iteration),
                            static_cast<long>(count - 1 - i), static_cast<long>(count));
                status_request = 0;
            }
            best_move_backup = pv[0][0];
            pv[0][0].from = 0;
            root_research = 0;
            int32_t v = search_root_move(i, alpha, beta, iteration);

            // Acts on an aborted search: 1 restart, 2 move now, 3 leave, 0 go on.
            auto handle = [&](int32_t result) -> int {
                switch (classify_abort(result)) {
                case Abort::restart: return 1;
                case Abort::move_now: pv[0][0] = best_move_backup; return 2;
                case Abort::leave: return 3;
                case Abort::none: return 0;
                }
                return 0;
            };
            int action = handle(v);
            if (action == 1) goto restart;
            if (action == 2) goto finish;
            if (action == 3) goto aborted;

            if (i == 0) {
                root_research = 1;
                if (v <= alpha) {
                    root_new_best = 1;
                    root_fail_low = 1;
                    alpha = -MATE_SCORE;
                    beta = v;
                    load_pv_hints();
                    follow_pv = 1;
                    v = search_root_move(i, alpha, beta, iteration);
                    action = handle(v);
                    if (action == 1) goto restart;
                    if (action == 2) goto finish;
                    if (action == 3) goto aborted;
                    if (v >= beta && v < SHORT_MATE) {
                        beta = MATE_SCORE;
                        v = search_root_move(i, alpha, beta, iteration);
                        action = handle(v);
                        if (action == 1) goto restart;
                        if (action == 2) goto finish;
                        if (action == 3) goto aborted;
                    }
                } else if (v >= beta) {
                    alpha = v;
                    beta = v > WIDE_RESEARCH ? MATE_SCORE : v + RESEARCH_MARGIN;
                    for (;;) {
                        v = search_root_move(i, alpha, beta, iteration);
                        action = handle(v);
                        if (action == 1) goto restart;
                        if (action == 2) goto finish;
                        if (action == 3) goto aborted;
                        if (!(v >= beta && beta != MATE_SCORE)) break;
                        beta = MATE_SCORE;
                    }
                }
                root_research = 0;
                if (std::abs(v) < CLEAR_SCORE) {
                    alpha = v + 2;
                    beta = v + 3;
                } else {
                    alpha = v;
                    beta = v + 1;
                }
                root_entry(i).score = static_cast<int16_t>(alpha);
                best = alpha;
                update_pv(0);
                best_move_backup = pv[0][0];
                first_move_depth = iteration;
                if (post_mode) print_pv(best);
                continue;
            }

            if (v <= alpha) continue;
            ++new_best_count;
            root_new_best = 1;
            if (post_mode) print_root_move(v, i);
            const int32_t old_alpha = alpha;
            alpha = v;
            beta = alpha > WIDE_RESEARCH ? MATE_SCORE : v + RESEARCH_MARGIN;
            root_research = 1;
            int32_t r;
            for (;;) {
                r = search_root_move(i, alpha, beta, iteration);
                action = handle(r);
                if (action == 1) goto restart;
                if (action == 2) goto finish;
                if (action == 3) goto aborted;
                if (!(r >= beta && beta != MATE_SCORE)) break;
                beta = MATE_SCORE;
            }
            root_research = 0;
            if (r <= old_alpha) {
                if (post_mode) print_root_move(old_alpha, 0);
                continue;
            }
            alpha = r;
            beta = r + 1;
            root_entry(i).score = static_cast<int16_t>(r);
            best = r;
            update_pv(i);
            best_move_backup = pv[0][0];
            if (post_mode) print_pv(best);
            move_to_front(i);
        }
        prev = alpha;
    }

finish:
    root_research = 0;
    if (analyze_mode || ponder_search) {
        // Only the engine's own search plays a move: a finished analysis, or a
        // ponder search stopped by a depth set meanwhile, waits for input.
        if (wait_for_command() == Abort::leave) return ABORT_SCORE;
        goto restart;
    }
    charge_clock();
    iteration_depth = inside_iteration ? iteration : iteration - 1;
    if (post_mode) print_pv(best);
    if (whisper_mode) whisper_pv(best);
    log_move(best, first_move_depth);  // "Rest:" shows the time before this move is charged
    charge_time_left();
    if (ponder_move_pending) {
        forget_made_move(ponder_move);
        ponder_move_pending = 0;
    }
    return best;

aborted:
    root_research = 0;
    if (ponder_move_pending) {
        forget_made_move(ponder_move);
        ponder_move_pending = 0;
    }
    return ABORT_SCORE;
}
