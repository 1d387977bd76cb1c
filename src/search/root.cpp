#include "search/root.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "board/debug_assert.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/repetition.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/mating.h"
#include "search/abort_reason.h"
#include "search/alphabeta.h"
#include "search/hashtable.h"
#include "search/host.h"
#include "search/mate.h"
#include "search/mate_goal.h"
#include "search/multipv.h"
#include "search/root_state.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/syzygy_search.h"
#include "search/thinking.h"
#include "search/threads.h"
#include "search/timecontrol.h"

namespace {

constexpr int32_t ASPIRATION = 40;          // later iterations start with the window prev +- 40
constexpr int32_t RESEARCH_MARGIN = 250;    // a fail-high is searched again up to 250 above its score
constexpr int32_t WIDE_RESEARCH = 29000;    // above this the re-search window opens to MATE_SCORE at once
constexpr int32_t CLEAR_SCORE = 20000;      // below +-20000 a later move must beat the first by more than 2
constexpr int32_t SETTLED_MATE = 31980;     // a mate within 18 plies ends the deepening after iteration 4
constexpr int32_t SHORT_MATE = mate_in(3);  // a fail-low that turns into a mate this short is not widened
constexpr int32_t FIFTY_MOVE_PLIES = 100;   // the fifty-move claim is made above this many half-moves

inline bool engine_to_move(const Game& game, const Settings& s) {
    return (game.side == 1 && s.computer_white == 1) || (game.side == -1 && s.computer_black == 1);
}

// Can the side to move capture the opponent's king?
inline bool king_capturable(Worker& w) {
    return (w.side == 1 ? w.white_attacks(w.black_king_sq) : w.black_attacks(w.white_king_sq)) != 0;
}

inline int32_t& engine_clock(Settings& s) { return s.computer_black ? s.black_clock : s.white_clock; }

// Whether the host shows the thinking lines now.
inline bool thinking_shown(Worker& w) { return w.decision.host && w.decision.host->shows_thinking(w); }

// Generates the root moves at index 0 and sorts them by score, highest first.
void generate_root_list(Worker& w) {
    w.move_top = 0;
    w.ply_list_start[0] = 0;
    w.in_check = (w.side == 1 ? w.black_attacks(w.white_king_sq) : w.white_attacks(w.black_king_sq)) ? 1 : 0;
    w.generate_moves(&w, w.lookup_hash_move());
    const int n = w.moves_added;
    ZAZA_ASSERT(n >= 0 && n <= MOVE_LIST_LIMIT);  // fits w.root_moves, below the scratch entry
    for (int k = 0; k < n; ++k)
        for (int j = k + 1; j < n; ++j)
            if (w.move_list[j].score > w.move_list[k].score) {
                w.move_list[SCRATCH_MOVE_INDEX] = w.move_list[k];
                w.move_list[k] = w.move_list[j];
                w.move_list[j] = w.move_list[SCRATCH_MOVE_INDEX];
            }
    w.move_top = n;
    w.ply_list_start[1] = n;
}

// Root moves that do not leave the own king attacked.
int legal_root_moves(Worker& w) {
    int legal = 0;
    for (int i = 0; i < w.ply_list_start[1]; ++i) {
        w.make_move(i);
        if (!king_capturable(w)) ++legal;
        w.unmake_move(i);
    }
    return legal;
}

void set_depth_bounds(Worker& w) {
    if (w.decision.maxtzeit >= 300) w.max_depth = 25, w.min_depth = 8;
    if (w.decision.maxtzeit < 300) w.max_depth = 21, w.min_depth = 7;
    if (w.decision.maxtzeit < 60) w.max_depth = 18, w.min_depth = 6;
    if (w.decision.maxtzeit < 4) w.max_depth = 18, w.min_depth = 5;
    if (w.decision.maxtzeit < 2) w.max_depth = 15, w.min_depth = 4;
    if (w.decision.maxtzeit < 1) w.max_depth = 12, w.min_depth = 3;
}

// Keeps only the root moves named in search_moves (from, to and promotion
// piece); a restriction that would leave no move is not applied.
void keep_search_moves(Worker& w) {
    if (w.settings().search_moves_count <= 0) return;
    const int n = w.ply_list_start[1];
    int kept = 0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < w.settings().search_moves_count; ++k) {
            const MoveEntry& allowed = w.settings().search_moves[k];
            const bool promotion = w.move_list[i].special >= 2 && w.move_list[i].special <= 5;
            if (allowed.from == w.move_list[i].from && allowed.to == w.move_list[i].to &&
                (!promotion || allowed.special == w.move_list[i].special)) {
                w.move_list[kept++] = w.move_list[i];
                break;
            }
        }
    if (kept == 0) return;
    w.move_top = w.moves_added = kept;
    w.ply_list_start[1] = kept;
}

// Root entry i, for writing: inside the root list, which ends below MOVE_LIST_LIMIT.
MoveEntry& root_entry(Worker& w, int i) {
    ZAZA_ASSERT(i >= 0 && i < w.ply_list_start[1] && w.ply_list_start[1] <= MOVE_LIST_LIMIT);
    return w.move_list[i];
}

// What the decision does after a step.
enum class Next {
    go_on,    // the step's result stands
    restart,  // decide again from the start (new input, a ponder miss)
    finish,   // stop thinking: the best move so far is the decision
    leave,    // return ABORT_SCORE: the main loop acts on abort_reason
};

// The values one decision carries from step to step.
struct Decision {
    int32_t count = 0;                               // root moves to search
    int32_t best = 0;                                // best score so far
    int32_t iteration = 0;                           // the running iteration
    int32_t first_move_depth = 0;                    // iteration in which the first move was last completed
    bool inside_iteration = false;                   // the thinking stopped inside an iteration, not between two
    int32_t alpha = -MATE_SCORE, beta = MATE_SCORE;  // the window of the next root search
    int32_t start_maxtzeit = 0;                      // maxtzeit when the deepening began
};

// ---- the start of a decision ----------------------------------------------------

// The restart point: search flags, poll interval, killers and castling
// flags for a new decision; a ponder move still made is forgotten.
void reset_for_decision(Worker& w) {
    w.decision.infinite_search = 0;
    w.decision.book_move_found = 0;
    w.poll_interval = w.settings().force_mode ? 20000 : 50000;
    if (w.decision.hard_limit < 3) w.poll_interval = 10000;
    if (w.decision.hard_limit < 2) w.poll_interval = 5000;
    if (w.settings().frit_mode && w.settings().force_mode) w.poll_interval = 1;
    if (w.settings().poll_interval_cap > 0 && w.poll_interval > w.settings().poll_interval_cap)
        w.poll_interval = w.settings().poll_interval_cap;
    w.poll_interval = strength_poll_interval(w.settings(), w.poll_interval);
    w.poll_countdown = w.poll_interval;
    if (w.settings().analyze_mode) w.decision.maxtzeit = 30000;
    std::memset(w.killers, 0, sizeof w.killers);
    for (int p = 1; p < MAX_PLY; ++p) w.castled[p] = w.castled[0];
    w.iteration_depth = 0;
    w.decision.opponent_move_time = 0;
    w.forget_ponder_move();
}

// The search board from the game.
void set_up_search_board(Worker& w) {
    std::memcpy(w.board, w.game().board, sizeof w.board);
    w.copy_game_state(w.game());
    w.rebuild_bitboards();
    w.decision.nodes_retired += w.node_count;  // the thinking figures keep them
    w.node_count = 0;
    w.sel_depth = 0;
    w.decision.no_move_flag = 0;
    w.ply = 0;
    w.side = w.game().side;
    w.position_count = w.game().move_count;
    // A ponder search moved the root's en-passant target to the predicted
    // move's; a restart works on the game position again.
    w.root_ep_square = w.ep_square[0];
    w.compute_keys();
    // Material and file counts are recomputed after the ponder move below;
    // computing them here keeps the model whole for that move too.
    w.compute_material();
    w.count_file_pawns();
    if (w.side == 0 && w.decision.host) w.decision.host->report_note(w, SearchNote::NO_SIDE_TO_MOVE);
}

// Only a position with one king per colour can be searched.
bool one_king_each(Worker& w) { return popcount64(w.white_king_bb) == 1 && popcount64(w.black_king_bb) == 1; }

// Waits for the next command: decide again after it, play the move found
// (a ponder hit that lets a search through its budget play), or leave for
// the main loop.
Next wait_for_command(Worker& w) {
    w.poll_countdown = 0;
    do w.decision.infinite_search = INFINITE_WAIT;
    while (w.poll_search() != ABORT_SCORE);
    if (w.decision.abort_reason == ABORT_MOVE_NOW) return Next::finish;
    return abort_leaves_decision(w.decision.abort_reason) ? Next::leave : Next::restart;
}

// The root list of the game position, copied into root_moves.
void list_game_root_moves(Worker& w) {
    generate_root_list(w);
    w.root_move_count = w.moves_added;
    std::memcpy(w.root_moves, w.move_list, sizeof w.root_moves);
}

// The root move the predicted reply names (the same move, else the first
// with its squares); 0, the first root move, when none does.
int predicted_root_move(const Worker& w) {
    const MoveEntry& predicted = w.decision.predicted_reply;
    int pick = -1;
    for (int i = 0; i < w.root_move_count && predicted.from != 0; ++i) {
        if (same_move(w.move_list[i], predicted)) return i;
        if (pick < 0 && w.move_list[i].from == predicted.from && w.move_list[i].to == predicted.to) pick = i;
    }
    return pick < 0 ? 0 : pick;
}

// On the opponent's time: makes the predicted reply (the one the last
// decision expected, else the first root move) and searches the engine's
// answer.  A result when there is nothing to ponder on: MATE_SCORE when the
// king can be taken, 0 with no_move_flag when the opponent has no move.
std::optional<int32_t> start_pondering(Worker& w) {
    timer(w.settings().time_control, OPPONENT_TIMER, TIMER_START);
    if (king_capturable(w) && !w.settings().force_mode) return MATE_SCORE;
    if (w.root_move_count == 0 && !w.settings().force_mode) {
        w.decision.no_move_flag = 1;
        return 0;
    }
    const int pick = predicted_root_move(w);
    if (w.root_move_count > 0) {
        w.decision.ponder_move = w.move_list[pick];
        w.move_list[0] = w.decision.ponder_move;
        w.make_move(0);
        w.ponder_move_pending = 1;
        w.root_ep_square = w.ep_square[1];
    }
    w.decision.ponder_search = 1;
    w.side = -w.game().side;
    return std::nullopt;
}

// On the engine's own move: its clock runs, and the reply expected to its
// last move is history.
void start_own_move(Worker& w) {
    w.decision.ponder_search = 0;
    w.decision.predicted_reply = MoveEntry{};
    timer(w.settings().time_control, MOVE_TIMER, TIMER_RESUME);
    // The clock report may have arrived after the allocation (while pondering).
    arm_clock_limit(w.settings());
    if (move_limit_ms(w.settings().time_control) > 0 && w.poll_countdown > 5000)
        w.poll_interval = w.poll_countdown = 5000;
}

// The search position's counts, keys and mate classification at ply 0.
void set_up_root_position(Worker& w) {
    w.ply = 0;
    if (w.settings().force_mode) {
        w.decision.ponder_search = 1;
        timer(w.settings().time_control, MOVE_TIMER, TIMER_READ);
        timer(w.settings().time_control, OPPONENT_TIMER, TIMER_READ);
        w.decision.infinite_search = INFINITE_WAIT;
    }
    w.rebuild_bitboards();
    w.compute_material();
    w.null_move_allowed = w.white_piece_count > 0 && w.black_piece_count > 0 ? 1 : 0;
    w.count_file_pawns();
    w.compute_keys();
    w.mate_mode = 0;
    if (!w.settings().force_mode) w.classify_mate_position();
    w.saved_hash_lo[0] = w.hash_lo;
    w.saved_hash_hi[0] = w.hash_hi;
    w.saved_pawn_hash_lo[0] = w.pawn_hash_lo;
    w.saved_pawn_hash_hi[0] = w.pawn_hash_hi;
}

// The game phase; the tables are cleared when it changes or when moves
// were taken back, the history otherwise.
void clear_tables_for_phase(Worker& w) {
    w.select_phase();
    bool phase_cleared = false;
    if (w.endgame_mode != w.decision.previous_endgame_mode && !w.settings().force_mode) {
        clear_hash(w, -100);
        phase_cleared = true;
    }
    w.decision.previous_endgame_mode = w.endgame_mode;
    if (!w.settings().force_mode) {
        if (w.game().move_count < w.decision.last_clear_length) {
            clear_hash(w, -100);
            w.decision.last_clear_length = w.game().move_count;
        } else if (!phase_cleared) {
            w.clear_history();
        }
    }
}

// The initial value of the position: MATE_SCORE when the king can be taken.
int32_t initial_value(Worker& w) {
    const int32_t initial = king_capturable(w) ? MATE_SCORE : w.evaluate(-MATE_SCORE, MATE_SCORE);
    w.illegal_root = 0;
    return initial;
}

// An illegal root ends the engine's own decision at once; analysis and
// force mode go on, and a ponder search only waits (with illegal_root).
bool illegal_root_goes_on(Worker& w) {
    if (!w.settings().analyze_mode && !w.settings().force_mode && !w.decision.ponder_search) return false;
    if (w.decision.ponder_search) {
        w.decision.infinite_search = INFINITE_WAIT;
        w.illegal_root = 1;
    }
    return true;
}

// The moves to search, with a searchmoves restriction.  False when the
// engine's own decision has no move (no_move_flag); elsewhere the search
// without a move only waits.
bool list_moves_to_search(Worker& w, Decision& d) {
    generate_root_list(w);
    keep_search_moves(w);
    keep_table_root_moves(w);
    d.count = w.moves_added;
    if (d.count == 0 && !w.decision.ponder_search && !w.settings().analyze_mode) {
        w.decision.no_move_flag = 1;
        return false;
    }
    if (d.count == 0 || w.side == 0) w.decision.infinite_search = INFINITE_WAIT;
    return true;
}

// The opening book: true when its move is the engine's decision.  A book
// move found while pondering makes the ponder search wait.
bool book_move_played(Worker& w) {
    if (w.settings().book_barred || w.book().mode <= 0 || w.book().misses >= 6 || w.settings().analyze_mode ||
        w.settings().force_mode)
        return false;
    if (w.book().probe_book(w) != 0) return false;
    if (!w.decision.ponder_search) {
        engine_clock(w.settings()) -= 1;
        if (w.decision.host) w.decision.host->report_note(w, SearchNote::BOOK_MOVE);
        w.decision.book_move_found = 1;
        return true;
    }
    w.decision.infinite_search = INFINITE_WAIT;
    w.decision.book_move_found = 1;
    return false;
}

// Thinking time after a ponder miss and the depth bounds; a single legal
// move is searched shallow.
void set_depth_limits(Worker& w, int32_t count) {
    if (w.decision.ponder_miss == 1) w.decision.maxtzeit = static_cast<int32_t>(w.decision.maxtzeit * 1.5);
    set_depth_bounds(w);
    if (w.settings().analyze_mode) w.max_depth = 25;
    // A front end may let an analysis or a fixed depth go deeper (UCI).
    if (w.settings().depth_ceiling > 0 && (w.settings().analyze_mode || w.settings().fixed_depth > 0))
        w.max_depth = w.settings().depth_ceiling;
    if (!w.decision.ponder_search && !w.settings().analyze_mode && (count == 1 || legal_root_moves(w) == 1)) {
        w.min_depth = 4;
        w.max_depth = 6;
        w.decision.maxtzeit = 1;
    }
}

// The last preparations: the best score starts as the initial value.
void start_deepening(Worker& w, Decision& d, int32_t initial) {
    w.queens_at_root = (w.white_queens | w.black_queens) ? 1 : 0;
    w.pv[0][0].from = 0;
    w.pv[0][0].to = 0;
    d.best = initial;
    if (w.decision.ponder_search && (w.settings().ponder_enabled == 0 || w.settings().fixed_depth != 0))
        w.decision.infinite_search = INFINITE_WAIT;
    w.tables->search_id =
        w.game().move_count + w.decision.ponder_search < 255 ? w.game().move_count + w.decision.ponder_search : 255;
    d.start_maxtzeit = w.decision.maxtzeit;
    d.first_move_depth = 0;
    w.root_move_scored = false;
    // Several lines: those asked for, and those a limited strength chooses among.
    const int32_t shown = w.settings().multi_pv_settings.lines;
    const int32_t searched =
        strength_limited(w.settings()) && !w.settings().analyze_mode ? std::max(shown, STRENGTH_LINES) : shown;
    start_root_lines(w, searched, shown, searched > 1 ? legal_root_moves(w) : 1);
    // Helper threads join the deepening; a limited strength plays by its
    // node budget alone, and a search that only waits needs none.
    if (!strength_limited(w.settings()) && w.decision.infinite_search != INFINITE_WAIT) start_helpers(w);
}

// ---- iterative deepening ----------------------------------------------------------

// The stop tests at the start of an iteration, in their order: true ends
// the deepening.  Some only turn the search into a wait for input.
bool deepening_ends(Worker& w, const Decision& d) {
    const int32_t iteration = d.iteration;
    if (!w.settings().force_mode && d.best > SETTLED_MATE && iteration > 4) {
        if (!w.decision.ponder_search && !w.settings().analyze_mode) return true;
        if (w.decision.ponder_search) w.decision.infinite_search = INFINITE_WAIT;
    }
    if (iteration > w.max_depth && !w.decision.ponder_search) return true;
    if (iteration > w.max_depth + 3 && w.decision.ponder_search && w.decision.infinite_search == 0)
        w.decision.infinite_search = INFINITE_WAIT;
    const int32_t deepest = w.settings().depth_ceiling > 0 ? w.settings().depth_ceiling : 29;
    if (iteration > deepest && w.decision.infinite_search == 0) w.decision.infinite_search = INFINITE_WAIT;
    if (w.settings().fixed_depth != 0 && iteration > w.settings().fixed_depth) return true;
    // The millisecond limit holds below the minimum depth and with a fixed depth too.
    if (w.decision.infinite_search == 0 && !w.settings().force_mode && !w.decision.ponder_search &&
        move_limit_half_used(w))
        return true;
    // A limited strength starts no iteration after half its node budget.
    if (iteration > 1 && strength_budget_used(w.settings(), w.node_count, 1)) return true;
    if (w.settings().depth_limit != 0 && iteration > w.settings().depth_limit) {
        // A bounded driver: the own move is decided, any other search waits for input.
        if (!w.decision.ponder_search && !w.settings().analyze_mode) return true;
        w.decision.infinite_search = INFINITE_WAIT;
    }
    if (w.decision.infinite_search == 0 && !w.settings().force_mode && w.settings().fixed_depth == 0 &&
        iteration >= w.min_depth && !w.decision.ponder_search && stop_before_iteration(w, d.start_maxtzeit))
        return true;
    if (iteration >= MAX_PLY - 1) {
        // Deeper iterations cannot fit the per-w.ply stacks; only wait.
        w.decision.infinite_search = INFINITE_WAIT;
    }
    return false;
}

// The window of an iteration: full at first, then prev +- ASPIRATION.
void open_iteration(Worker& w, Decision& d, int32_t prev) {
    if (d.iteration == 1) {
        d.alpha = -MATE_SCORE;
        d.beta = MATE_SCORE;
    } else {
        d.alpha = prev - ASPIRATION;
        d.beta = prev + ASPIRATION;
    }
    w.extension_limit = d.iteration + 9;
    w.ply_cap = ply_cap_for(d.iteration);
    if (w.decision.infinite_search == INFINITE_WAIT) w.poll_countdown = 0;
    w.root_fail_low = 0;
    w.new_best_count = 0;
    d.inside_iteration = true;
}

// Before root move i: the PV hints for the first move, the per-move flags,
// a requested status line, and the backup of the best move so far.
void begin_root_move(Worker& w, int i, const Decision& d) {
    w.root_move_index = i;
    if (i == 0) {
        w.load_pv_hints();
        w.follow_pv = 1;
    } else {
        w.follow_pv = 0;
    }
    w.root_new_best = 0;
    w.null_depth = 0;
    if (w.decision.status_request == 1 && d.iteration > 4) {
        const SearchStatus status{timer(w.settings().time_control, MOVE_TIMER, TIMER_READ) / 1000, w.node_count,
                                  d.iteration, d.count - 1 - i, d.count};
        if (w.decision.host) w.decision.host->report_status(w, status);
        w.decision.status_request = 0;
    }
    w.best_move_backup = w.pv[0][0];
    w.pv[0][0].from = 0;
    w.root_research = 0;
}

// What an aborted root search asks for: "move now" keeps the best completed
// move, codes from ABORT_QUIT up are the main loop's, and the rest
// (ABORT_RESTART, and ABORT_NONE from EASY/HARD) decide again.
Next dispatch_abort(Worker& w, int32_t v) {
    if (v != -ABORT_SCORE) return Next::go_on;
    if (w.decision.abort_reason == ABORT_MOVE_NOW) {
        w.pv[0][0] = w.best_move_backup;
        return Next::finish;
    }
    return abort_leaves_decision(w.decision.abort_reason) ? Next::leave : Next::restart;
}

// Searches root move i with the decision's window into `v`, and dispatches
// an abort.
Next search_root_move(Worker& w, int i, const Decision& d, int32_t& v) {
    w.make_move(i);
    w.threat_extensions[0] = 0;
    v = -w.alpha_beta(-d.beta, -d.alpha, d.iteration - 1, 0);
    w.unmake_move(i);
    return dispatch_abort(w, v);
}

// The first move failed low at v: again with (-MATE_SCORE, v) along the old
// PV, and with the full window when that fails high below a short mate.
Next widen_fail_low(Worker& w, Decision& d, int32_t& v) {
    w.root_new_best = 1;
    w.root_fail_low = 1;
    d.alpha = -MATE_SCORE;
    d.beta = v;
    w.load_pv_hints();
    w.follow_pv = 1;
    if (const Next next = search_root_move(w, 0, d, v); next != Next::go_on) return next;
    if (v < d.beta || v >= SHORT_MATE) return Next::go_on;
    d.beta = MATE_SCORE;
    return search_root_move(w, 0, d, v);
}

// Root move i failed high at v: again up to v + RESEARCH_MARGIN (at once to
// MATE_SCORE above WIDE_RESEARCH), then with beta = MATE_SCORE while it still
// fails high.  The window stays the last one searched.
Next widen_fail_high(Worker& w, int i, Decision& d, int32_t& v) {
    d.alpha = v;
    d.beta = v > WIDE_RESEARCH ? MATE_SCORE : v + RESEARCH_MARGIN;
    w.root_research = 1;
    for (;;) {
        if (const Next next = search_root_move(w, i, d, v); next != Next::go_on) return next;
        if (v < d.beta || d.beta == MATE_SCORE) return Next::go_on;
        d.beta = MATE_SCORE;
    }
}

// Root move i is the best so far with `score`: its score field, the best
// score, the PV and its backup, and the line shown.
void record_best(Worker& w, int i, int32_t score, Decision& d) {
    root_entry(w, i).score = static_cast<int16_t>(score);
    d.best = score;
    w.update_pv(i);
    w.best_move_backup = w.pv[0][0];
    w.root_move_scored = true;
    if (thinking_shown(w) && root_lines_searched(w) == 1) w.show_pv(d.best);
    note_root_score(w.settings().mate_goal, score);
}

// The first root move, searched until its score is exact; it sets the null
// window that the other moves must beat.
Next search_first_move(Worker& w, Decision& d) {
    int32_t v = 0;
    if (const Next next = search_root_move(w, 0, d, v); next != Next::go_on) return next;
    w.root_research = 1;
    if (v <= d.alpha) {
        if (const Next next = widen_fail_low(w, d, v); next != Next::go_on) return next;
    } else if (v >= d.beta) {
        if (const Next next = widen_fail_high(w, 0, d, v); next != Next::go_on) return next;
    }
    w.root_research = 0;
    if (std::abs(v) < CLEAR_SCORE) {
        d.alpha = v + 2;
        d.beta = v + 3;
    } else {
        d.alpha = v;
        d.beta = v + 1;
    }
    d.first_move_depth = d.iteration;
    record_best(w, 0, d.alpha, d);
    return Next::go_on;
}

// A later root move, against the current window: one that fails high is
// searched again with a wider window and, when it still beats the old
// alpha, becomes the best move at the front of the list.
Next search_later_move(Worker& w, int i, Decision& d) {
    int32_t v = 0;
    if (const Next next = search_root_move(w, i, d, v); next != Next::go_on) return next;
    if (v <= d.alpha) return Next::go_on;
    ++w.new_best_count;
    w.root_new_best = 1;
    if (thinking_shown(w) && root_lines_searched(w) == 1) w.show_root_move(v, i);
    const int32_t old_alpha = d.alpha;
    if (const Next next = widen_fail_high(w, i, d, v); next != Next::go_on) return next;
    w.root_research = 0;
    if (v <= old_alpha) {
        // Not taken: the window of the re-search stays for the next moves.
        if (thinking_shown(w) && root_lines_searched(w) == 1) w.show_root_move(old_alpha, 0);
        return Next::go_on;
    }
    d.alpha = v;
    d.beta = v + 1;
    record_best(w, i, v, d);
    w.move_to_front(i);
    return Next::go_on;
}

// One iteration over the root moves in list order.
Next search_iteration(Worker& w, Decision& d) {
    for (int i = 0; i < d.count; ++i) {
        begin_root_move(w, i, d);
        const Next next = i == 0 ? search_first_move(w, d) : search_later_move(w, i, d);
        if (next != Next::go_on) return next;
    }
    return Next::go_on;
}

// One iteration of several lines: line j is an iteration of the single-line
// search over the root moves the lines before it left.  The lines are shown
// together, best first, once all are searched; an abort leaves the first
// line, when it is searched, as the best move.
Next search_lines(Worker& w, Decision& d) {
    const int32_t count = d.count, searched = root_lines_searched(w);
    int32_t first_score = d.best;
    for (int32_t j = 0; j < searched; ++j) {
        int32_t bound = 0;
        if (j > 0) {
            const bool known = prepare_root_line(w, j, count - j, &bound);
            d.alpha = known ? bound - ASPIRATION : -MATE_SCORE;
            d.beta = known ? bound + ASPIRATION : MATE_SCORE;
        }
        d.count = count - j;
        const Next next = search_iteration(w, d);
        d.count = count;
        if (next != Next::go_on) {
            // The best move so far is at the front; the searches after it
            // cleared the first entry of its line.
            restore_root_lines(w, count, j);
            if (j > 0) d.best = first_score;
            w.pv[0][0] = w.move_list[0];
            return next;
        }
        keep_root_line(w, j, count - j, d.best, d.alpha);
        if (j == 0) first_score = d.best;
    }
    finish_root_lines(w, count);
    d.best = first_line_score(w);
    d.alpha = first_line_bound(w);
    if (thinking_shown(w)) show_root_lines(w);
    return Next::go_on;
}

// Iterative deepening until a stop test finishes it or an abort asks for
// a restart, the best move now, or the main loop.
Next deepen(Worker& w, Decision& d) {
    int32_t prev = 0;  // the lower bound the last iteration left
    for (d.iteration = 1;; ++d.iteration) {
        w.iteration_depth = d.iteration;
        w.root_move_index = -1;
        d.inside_iteration = false;
        // A depth that never runs is reported by nobody: not when the
        // deepening ends before it, nor when it only waits for input.
        if (deepening_ends(w, d)) {
            w.iteration_depth = d.iteration - 1;
            return Next::finish;
        }
        if (w.decision.infinite_search == INFINITE_WAIT) w.iteration_depth = d.iteration - 1;
        open_iteration(w, d, prev);
        const Next next = root_lines_searched(w) > 1 ? search_lines(w, d) : search_iteration(w, d);
        if (next != Next::go_on) return next;
        prev = d.alpha;
    }
}

// ---- the end of a decision -----------------------------------------------------

// A limited strength plays one of the last complete iteration's lines,
// chosen by their scores and the Elo set.
void choose_weaker_move(Worker& w, Decision& d) {
    if (!strength_limited(w.settings()) || complete_root_line_count(w) < 2) return;
    const int32_t line = pick_weaker_line(w.settings(), w.root_state.get().strength_random, complete_root_lines(w),
                                          complete_root_line_count(w));
    if (line > 0) d.best = choose_root_line(w, line, w.ply_list_start[1]);
}

// The reply expected to the move the search chose, from its line when the
// line is this decision's (its first move was searched to the end once).
void expect_reply(Worker& w, const Decision& d) {
    w.decision.predicted_reply = w.expected_reply(d.first_move_depth > 0);
}

// The engine's own decision is made: the clocks are charged, the final line,
// the whisper and the log record written.
int32_t finish_decision(Worker& w, const Decision& d) {
    expect_reply(w, d);
    charge_clock(w.settings());
    w.iteration_depth = d.inside_iteration ? d.iteration : d.iteration - 1;
    if (thinking_shown(w)) show_first_line(w, d.best);
    if (w.settings().whisper_mode) w.whisper_pv(d.best);
    w.log_move(d.best, d.first_move_depth);  // "Rest:" shows the time before this move is charged
    charge_time_left(w.settings());
    w.forget_ponder_move();
    return d.best;
}

}  // namespace

void claim_draw(Worker& w) {
    const Settings& s = w.settings();
    SearchHost* host = w.decision.host;
    if (w.decision.ponder_search || s.analyze_mode || s.force_mode || (host && !host->claims_draws())) return;
    Game& game = w.game();
    const DrawClaim claim{game.fifty_move_count > FIFTY_MOVE_PLIES, game_position_occurred_three_times(game)};
    if (!claim.fifty_moves && !claim.repetition) return;
    if (host) host->report_draw_claim(w, claim);
    game.draw_claimed = 1;
}

void Worker::move_to_front(int i) {
    if (i <= 0) return;
    move_list[SCRATCH_MOVE_INDEX] = root_entry(*this, i);
    std::memmove(&move_list[1], &move_list[0], static_cast<size_t>(i) * sizeof(MoveEntry));
    move_list[0] = move_list[SCRATCH_MOVE_INDEX];
}

void Worker::load_pv_hints() {
    for (int k = 0; k < MAX_PLY; ++k) {
        pv_move[k][0] = pv[0][k].from;
        pv_move[k][1] = pv[0][k].to;
    }
}

void Worker::reset_search_state() {
    decision.previous_endgame_mode = -1;
    decision.last_clear_length = 99;
    decision.previous_score = -1;
}

int32_t Worker::computer_denken() {
    allocate_time(decision);
    Decision d;
    for (;;) {  // the restart point: new input or a ponder miss decides again from here
        // The xboard mode's figures start with each search; UCI's run from go.
        if (!decision.host || decision.host->figures_start_with_decision()) start_thinking_figures(*this);
        reset_for_decision(*this);
        set_up_search_board(*this);
        if (!one_king_each(*this)) {
            // No move in a set-up position without one king per colour: wait
            // for the next command, so that the GUI can put up another one.
            decision.ponder_search = 1;  // every command gets through, as while pondering
            if (wait_for_command(*this) == Next::leave) return ABORT_SCORE;
            continue;
        }
        list_game_root_moves(*this);
        if (!engine_to_move(game(), settings())) {
            if (const std::optional<int32_t> result = start_pondering(*this)) return *result;
        } else {
            start_own_move(*this);
        }
        set_up_root_position(*this);
        clear_tables_for_phase(*this);
        const int32_t initial = initial_value(*this);
        if (initial == MATE_SCORE && !illegal_root_goes_on(*this)) return MATE_SCORE;
        if (!list_moves_to_search(*this, d)) return 0;
        // The claims come before the book: a book move is a decision too.
        claim_draw(*this);
        if (book_move_played(*this)) {
            decision.predicted_reply = expected_reply(false);  // the book has no line: the table may know one
            return 0;
        }
        set_depth_limits(*this, d.count);
        start_deepening(*this, d, initial);

        const Next next = deepen(*this, d);
        stop_helpers(*this);
        if (next == Next::restart) continue;  // root_research stays as the abort left it
        root_research = 0;
        if (next == Next::leave) {
            forget_ponder_move();
            return ABORT_SCORE;
        }
        if (settings().analyze_mode || decision.ponder_search) {
            // Only the engine's own search plays a move: a finished analysis,
            // or a ponder search stopped by a depth set meanwhile or by its
            // node budget, waits.  A front end that lets it go plays its move.
            expect_reply(*this, d);
            const Next after = wait_for_command(*this);
            if (after == Next::leave) return ABORT_SCORE;
            if (after == Next::restart) continue;
        }
        choose_weaker_move(*this, d);
        return finish_decision(*this, d);
    }
}
