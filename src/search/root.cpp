#include "search/root.h"

#include <cstdio>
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
#include "log/debug_log.h"
#include "search/abort_reason.h"
#include "search/alphabeta.h"
#include "search/hashtable.h"
#include "search/internals.h"
#include "search/mate.h"
#include "search/mate_goal.h"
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
constexpr int32_t FIFTY_MOVE_PLIES = 100;   // the fifty-move claim is made above this many half-moves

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

// The draw claims of the engine's own decision, before its move: they speak
// of the position on the board, which the opponent's move has just made.
void print_draw_claims() {
    if (ponder_search || analyze_mode || force_mode) return;
    const bool fifty = fifty_move_count > FIFTY_MOVE_PLIES, repetition = game_position_occurred_three_times();
    if (fifty) std::printf("RESULT 1/2 1/2 {50 move rule}\n");
    if (repetition) std::printf("RESULT 1/2 1/2 {Draw by repetition}\n");
    if (fifty || repetition) draw_claimed = 1;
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

// The first moves of the previous PV become the generators' PV hints.
void load_pv_hints() {
    for (int k = 0; k < MAX_PLY; ++k) {
        pv_move[k][0] = pv[0][k].from;
        pv_move[k][1] = pv[0][k].to;
    }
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
void reset_for_decision() {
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
    forget_ponder_move();
}

// The search board from the game.
void set_up_search_board() {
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
}

// Only a position with one king per colour can be searched.
bool one_king_each() { return popcount64(white_king_bb) == 1 && popcount64(black_king_bb) == 1; }

// Waits for the next command: decide again after it, or leave for the main loop.
Next wait_for_command() {
    poll_countdown = 0;
    do infinite_search = INFINITE_WAIT;
    while (poll_search() != ABORT_SCORE);
    return abort_leaves_decision(abort_reason) ? Next::leave : Next::restart;
}

// The root list of the game position, copied into root_moves.
void list_game_root_moves() {
    generate_root_list();
    root_move_count = moves_added;
    std::memcpy(root_moves, move_list, sizeof root_moves);
}

// On the opponent's time: makes the predicted reply (the previous PV's
// second move, else the first root move) and searches the engine's answer.
// A result when there is nothing to ponder on: MATE_SCORE when the king can
// be taken, 0 with no_move_flag when the opponent has no move.
std::optional<int32_t> start_pondering() {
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
    return std::nullopt;
}

// On the engine's own move: its clock runs.
void start_own_move() {
    ponder_search = 0;
    timer(MOVE_TIMER, TIMER_RESUME);
    // The clock report may have arrived after the allocation (while pondering).
    arm_clock_limit();
    if (move_limit_ms() > 0 && poll_countdown > 5000) poll_interval = poll_countdown = 5000;
}

// The search position's counts, keys and mate classification at ply 0.
void set_up_root_position() {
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
}

// The game phase; the tables are cleared when it changes or when moves
// were taken back, the history otherwise.
void clear_tables_for_phase() {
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
}

// The initial value of the position: MATE_SCORE when the king can be taken.
int32_t initial_value() {
    const int32_t initial = king_capturable() ? MATE_SCORE : evaluate(-MATE_SCORE, MATE_SCORE);
    set_status("Anfangswert Stellung: %d  \n", initial);
    illegal_root = 0;
    return initial;
}

// An illegal root ends the engine's own decision at once; analysis and
// force mode go on, and a ponder search only waits (with illegal_root).
bool illegal_root_goes_on() {
    if (!analyze_mode && !force_mode && !ponder_search) return false;
    if (ponder_search) {
        infinite_search = INFINITE_WAIT;
        illegal_root = 1;
    }
    return true;
}

// The moves to search, with a searchmoves restriction.  False when the
// engine's own decision has no move (no_move_flag); elsewhere the search
// without a move only waits.
bool list_moves_to_search(Decision& d) {
    generate_root_list();
    keep_search_moves();
    d.count = moves_added;
    if (d.count == 0 && !ponder_search && !analyze_mode) {
        no_move_flag = 1;
        return false;
    }
    if (d.count == 0 || side == 0) infinite_search = INFINITE_WAIT;
    return true;
}

// The opening book: true when its move is the engine's decision.  A book
// move found while pondering makes the ponder search wait.
bool book_move_played() {
    if (book_mode <= 0 || book_misses >= 6 || analyze_mode || force_mode) return false;
    if (probe_book() != 0) return false;
    if (!ponder_search) {
        engine_clock() -= 1;
        if (!uci_mode) std::printf("Bookmove gefunden\n");
        std::fflush(stdout);
        book_move_found = 1;
        return true;
    }
    infinite_search = INFINITE_WAIT;
    book_move_found = 1;
    return false;
}

// Thinking time after a ponder miss and the depth bounds; a single legal
// move is searched shallow.
void set_depth_limits(int32_t count) {
    if (ponder_miss == 1) maxtzeit = static_cast<int32_t>(maxtzeit * 1.5);
    set_depth_bounds();
    if (analyze_mode) max_depth = 25;
    if (!ponder_search && !analyze_mode && (count == 1 || legal_root_moves() == 1)) {
        min_depth = 4;
        max_depth = 6;
        maxtzeit = 1;
    }
}

// The last preparations: the best score starts as the initial value.
void start_deepening(Decision& d, int32_t initial) {
    queens_at_root = (white_queens | black_queens) ? 1 : 0;
    pv[0][0].from = 0;
    pv[0][0].to = 0;
    d.best = initial;
    if (ponder_search && (ponder_enabled == 0 || fixed_depth != 0)) infinite_search = INFINITE_WAIT;
    search_id = game_move_count + ponder_search < 255 ? game_move_count + ponder_search : 255;
    d.start_maxtzeit = maxtzeit;
    d.first_move_depth = 0;
}

// ---- iterative deepening ----------------------------------------------------------

// The stop tests at the start of an iteration, in their order: true ends
// the deepening.  Some only turn the search into a wait for input.
bool deepening_ends(const Decision& d) {
    const int32_t iteration = d.iteration;
    if (!force_mode && d.best > SETTLED_MATE && iteration > 4) {
        if (!ponder_search && !analyze_mode) return true;
        if (ponder_search) infinite_search = INFINITE_WAIT;
    }
    if (iteration > max_depth && !ponder_search) return true;
    if (iteration > max_depth + 3 && ponder_search && infinite_search == 0) infinite_search = INFINITE_WAIT;
    if (iteration > 29 && infinite_search == 0) infinite_search = INFINITE_WAIT;
    if (fixed_depth != 0 && iteration > fixed_depth) return true;
    // The millisecond limit holds below the minimum depth and with a fixed depth too.
    if (infinite_search == 0 && !force_mode && !ponder_search && move_limit_half_used()) return true;
    if (depth_limit != 0 && iteration > depth_limit) {
        // A bounded driver: the own move is decided, any other search waits for input.
        if (!ponder_search && !analyze_mode) return true;
        infinite_search = INFINITE_WAIT;
    }
    if (infinite_search == 0 && !force_mode && fixed_depth == 0 && iteration >= min_depth && !ponder_search &&
        stop_before_iteration(d.start_maxtzeit))
        return true;
    if (iteration >= MAX_PLY - 1) {
        // Deeper iterations cannot fit the per-ply stacks; only wait.
        infinite_search = INFINITE_WAIT;
    }
    return false;
}

// The window of an iteration: full at first, then prev +- ASPIRATION.
void open_iteration(Decision& d, int32_t prev) {
    if (d.iteration == 1) {
        d.alpha = -MATE_SCORE;
        d.beta = MATE_SCORE;
    } else {
        d.alpha = prev - ASPIRATION;
        d.beta = prev + ASPIRATION;
    }
    extension_limit = d.iteration + 9;
    if (infinite_search == INFINITE_WAIT) poll_countdown = 0;
    root_fail_low = 0;
    new_best_count = 0;
    d.inside_iteration = true;
}

// Before root move i: the PV hints for the first move, the per-move flags,
// a requested status line, and the backup of the best move so far.
void begin_root_move(int i, const Decision& d) {
    root_move_index = i;
    if (i == 0) {
        load_pv_hints();
        follow_pv = 1;
    } else {
        follow_pv = 0;
    }
    root_new_best = 0;
    null_depth = 0;
    if (status_request == 1 && d.iteration > 4) {
        std::printf("stat01: %ld %ld %ld %ld %ld\n", static_cast<long>(timer(MOVE_TIMER, TIMER_READ) / 1000),
                    static_cast<long>(node_count), static_cast<long>(d.iteration), static_cast<long>(d.count - 1 - i),
                    static_cast<long>(d.count));
        status_request = 0;
    }
    best_move_backup = pv[0][0];
    pv[0][0].from = 0;
    root_research = 0;
}

// What an aborted root search asks for: "move now" keeps the best completed
// move, codes from ABORT_QUIT up are the main loop's, and the rest
// (ABORT_RESTART, and ABORT_NONE from EASY/HARD) decide again.
Next dispatch_abort(int32_t v) {
    if (v != -ABORT_SCORE) return Next::go_on;
    if (abort_reason == ABORT_MOVE_NOW) {
        pv[0][0] = best_move_backup;
        return Next::finish;
    }
    return abort_leaves_decision(abort_reason) ? Next::leave : Next::restart;
}

// Searches root move i with the decision's window into `v`, and dispatches
// an abort.
Next search_root_move(int i, const Decision& d, int32_t& v) {
    make_move(i);
    threat_extensions[0] = 0;
    v = -alpha_beta(-d.beta, -d.alpha, d.iteration - 1, 0);
    unmake_move(i);
    return dispatch_abort(v);
}

// The first move failed low at v: again with (-MATE_SCORE, v) along the old
// PV, and with the full window when that fails high below a short mate.
Next widen_fail_low(Decision& d, int32_t& v) {
    root_new_best = 1;
    root_fail_low = 1;
    d.alpha = -MATE_SCORE;
    d.beta = v;
    load_pv_hints();
    follow_pv = 1;
    if (const Next next = search_root_move(0, d, v); next != Next::go_on) return next;
    if (v < d.beta || v >= SHORT_MATE) return Next::go_on;
    d.beta = MATE_SCORE;
    return search_root_move(0, d, v);
}

// Root move i failed high at v: again up to v + RESEARCH_MARGIN (at once to
// MATE_SCORE above WIDE_RESEARCH), then with beta = MATE_SCORE while it still
// fails high.  The window stays the last one searched.
Next widen_fail_high(int i, Decision& d, int32_t& v) {
    d.alpha = v;
    d.beta = v > WIDE_RESEARCH ? MATE_SCORE : v + RESEARCH_MARGIN;
    root_research = 1;
    for (;;) {
        if (const Next next = search_root_move(i, d, v); next != Next::go_on) return next;
        if (v < d.beta || d.beta == MATE_SCORE) return Next::go_on;
        d.beta = MATE_SCORE;
    }
}

// Root move i is the best so far with `score`: its score field, the best
// score, the PV and its backup, and the line shown.
void record_best(int i, int32_t score, Decision& d) {
    root_entry(i).score = static_cast<int16_t>(score);
    d.best = score;
    update_pv(i);
    best_move_backup = pv[0][0];
    if (post_mode) print_pv(d.best);
    note_root_score(score);
}

// The first root move, searched until its score is exact; it sets the null
// window that the other moves must beat.
Next search_first_move(Decision& d) {
    int32_t v = 0;
    if (const Next next = search_root_move(0, d, v); next != Next::go_on) return next;
    root_research = 1;
    if (v <= d.alpha) {
        if (const Next next = widen_fail_low(d, v); next != Next::go_on) return next;
    } else if (v >= d.beta) {
        if (const Next next = widen_fail_high(0, d, v); next != Next::go_on) return next;
    }
    root_research = 0;
    if (std::abs(v) < CLEAR_SCORE) {
        d.alpha = v + 2;
        d.beta = v + 3;
    } else {
        d.alpha = v;
        d.beta = v + 1;
    }
    d.first_move_depth = d.iteration;
    record_best(0, d.alpha, d);
    return Next::go_on;
}

// A later root move, against the current window: one that fails high is
// searched again with a wider window and, when it still beats the old
// alpha, becomes the best move at the front of the list.
Next search_later_move(int i, Decision& d) {
    int32_t v = 0;
    if (const Next next = search_root_move(i, d, v); next != Next::go_on) return next;
    if (v <= d.alpha) return Next::go_on;
    ++new_best_count;
    root_new_best = 1;
    if (post_mode) print_root_move(v, i);
    const int32_t old_alpha = d.alpha;
    if (const Next next = widen_fail_high(i, d, v); next != Next::go_on) return next;
    root_research = 0;
    if (v <= old_alpha) {
        // Not taken: the window of the re-search stays for the next moves.
        if (post_mode) print_root_move(old_alpha, 0);
        return Next::go_on;
    }
    d.alpha = v;
    d.beta = v + 1;
    record_best(i, v, d);
    move_to_front(i);
    return Next::go_on;
}

// One iteration over the root moves in list order.
Next search_iteration(Decision& d) {
    for (int i = 0; i < d.count; ++i) {
        begin_root_move(i, d);
        const Next next = i == 0 ? search_first_move(d) : search_later_move(i, d);
        if (next != Next::go_on) return next;
    }
    return Next::go_on;
}

// Iterative deepening until a stop test finishes it or an abort asks for
// a restart, the best move now, or the main loop.
Next deepen(Decision& d) {
    int32_t prev = 0;  // the lower bound the last iteration left
    for (d.iteration = 1;; ++d.iteration) {
        iteration_depth = d.iteration;
        root_move_index = -1;
        d.inside_iteration = false;
        if (deepening_ends(d)) return Next::finish;
        open_iteration(d, prev);
        if (const Next next = search_iteration(d); next != Next::go_on) return next;
        prev = d.alpha;
    }
}

// ---- the end of a decision -----------------------------------------------------

// The engine's own decision is made: the clocks are charged, the final line,
// the whisper and the log record written.
int32_t finish_decision(const Decision& d) {
    charge_clock();
    iteration_depth = d.inside_iteration ? d.iteration : d.iteration - 1;
    if (post_mode) print_pv(d.best);
    if (whisper_mode) whisper_pv(d.best);
    log_move(d.best, d.first_move_depth);  // "Rest:" shows the time before this move is charged
    charge_time_left();
    forget_ponder_move();
    return d.best;
}

}  // namespace

void reset_search_state() {
    previous_endgame_mode = -1;
    last_clear_length = 99;
    previous_score = -1;
}

int32_t computer_denken() {
    allocate_time();
    Decision d;
    for (;;) {  // the restart point: new input or a ponder miss decides again from here
        reset_for_decision();
        set_up_search_board();
        if (!one_king_each()) {
            // No move in a set-up position without one king per colour: wait
            // for the next command, so that the GUI can put up another one.
            ponder_search = 1;  // every command gets through, as while pondering
            if (wait_for_command() == Next::leave) return ABORT_SCORE;
            continue;
        }
        list_game_root_moves();
        if (!engine_to_move()) {
            if (const std::optional<int32_t> result = start_pondering()) return *result;
        } else {
            start_own_move();
        }
        set_up_root_position();
        clear_tables_for_phase();
        const int32_t initial = initial_value();
        if (initial == MATE_SCORE && !illegal_root_goes_on()) return MATE_SCORE;
        if (!list_moves_to_search(d)) return 0;
        if (book_move_played()) return 0;
        set_depth_limits(d.count);
        if (!uci_mode) print_draw_claims();
        start_deepening(d, initial);

        const Next next = deepen(d);
        if (next == Next::restart) continue;  // root_research stays as the abort left it
        root_research = 0;
        if (next == Next::leave) {
            forget_ponder_move();
            return ABORT_SCORE;
        }
        if (analyze_mode || ponder_search) {
            // Only the engine's own search plays a move: a finished analysis,
            // or a ponder search stopped by a depth set meanwhile, waits.
            if (wait_for_command() == Next::leave) return ABORT_SCORE;
            continue;
        }
        return finish_decision(d);
    }
}
