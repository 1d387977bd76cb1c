// A search worker: one search position with its evaluation state, its move
// ordering, its principal variations and everything the node search and the
// root iteration write.  The hash tables, the tablebases, the book and the
// settings are shared and live elsewhere.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/movegen.h"
#include "board/ordering.h"
#include "eval/evaluate.h"

struct RootState;
struct Worker;
struct HashTables;
class TablebaseFiles;
struct Book;
struct Settings;
class SearchHost;

// The root state of a worker that decides (search/root_state.h), made on
// first use.  Copying a worker (a helper is a copy of the main worker)
// leaves the copy's holder as it was: a root state has one owner.
class RootStateHolder {
  public:
    RootStateHolder() = default;
    RootStateHolder(const RootStateHolder&) {}
    RootStateHolder& operator=(const RootStateHolder&) { return *this; }
    ~RootStateHolder();
    RootState& get();
    const RootState* find() const { return state_; }  // null when never made

  private:
    RootState* state_ = nullptr;  // owned
};

// What the frame and the root decision tell each other about the engine's
// decisions: the thinking time of the one in hand, why a search stopped,
// the predicted move, what the frame reads when a decision returns, and
// what the next decision remembers of the last.  The main worker's only: a
// helper's copy is never read.
struct DecisionState {
    int32_t maxtzeit = 1;                // target thinking time of this decision (seconds)
    int32_t hard_limit = 20000;          // hard limit of this decision (seconds)
    int32_t abort_reason = 0;            // why the last search returned ABORT_SCORE
    int32_t ponder_search = 0;           // the running search ponders on a predicted move
    int32_t infinite_search = 0;         // 0 or INFINITE_WAIT (search/state.h): the search only waits for input
    int32_t status_request = 0;          // "." in frit mode: the search reports its status at the next poll
    int32_t opponent_move_time = 0;      // seconds the opponent took for its last move
    int32_t move_entered = 0;            // a typed move was recognised in this interpreter call
    MoveEntry ponder_move{};             // predicted opponent move
    MoveEntry predicted_reply{};         // the reply expected to the engine's last move (from 0: none);
                                         // the next ponder search ponders on it
    int32_t no_move_flag = 0;            // the decision found no legal move
    int32_t ponder_miss = 0;             // the opponent did not play the predicted move
    int32_t book_move_found = 0;         // the decision played a book move
    int32_t last_clear_length = 99;      // game length at the last table clear
    int32_t previous_score = -1;         // remembered score of the previous search (-1 = none)
    int32_t previous_endgame_mode = -1;  // endgame_mode of the last decision
    int64_t nodes_retired = 0;           // nodes counted before the counters were last reset
    int64_t figures_start = 0;           // the node total when the thinking figures started
    Game* game = nullptr;                // the game the decisions are made in (its owner's)
    Book* book = nullptr;                // the opening book the decisions consult (its owner's)
    Settings* settings = nullptr;        // the modes and options they follow (its owner's; helpers read it)

    // The front end that runs the decisions (search/host.h), installed by
    // the frame.  Null: no input ever waits and a wait is a plain sleep.
    SearchHost* host = nullptr;
};

struct Worker : Evaluation, OrderingHints {
    // ---- the root ----
    MoveEntry root_moves[MOVE_LIST_LIMIT];  // copy of the whole root list after generation
    int32_t root_move_count = 0;            // number of root moves
    MoveEntry pv[MAX_PLY][MAX_PLY];         // triangular principal-variation table
    MoveEntry best_move_backup{};           // pv[0][0] before each root move
    int32_t root_move_index = -1;           // root move being searched (-1 before the first)
    int32_t iteration_depth = 0;            // depth of the running iteration
    int32_t illegal_root = 0;               // the root position lets the king be taken
    int32_t root_fail_low = 0;              // the first root move failed low in this iteration
    int32_t root_new_best = 0;              // the root move being searched is re-searched as a new best
    int32_t new_best_count = 0;             // best-move changes in this iteration
    int32_t queens_at_root = 0;             // a queen stood on the board at the root
    int32_t null_move_allowed = 0;          // both sides have pieces at the root
    int32_t min_depth = 0, max_depth = 0;
    int32_t extension_limit = 9;      // deepest ply (ply + depth) that extensions reach
    int32_t ply_cap = 35;             // the node search evaluates from this ply on (ply_cap_for the iteration)
    bool root_move_scored = false;    // a root move of this deepening has a score: the clock may end it
    int32_t ponder_move_pending = 0;  // the root's ponder move is made and its moved_count not yet undone

    // ---- the node search ----
    int32_t poll_interval = 20000, poll_countdown = 20000;  // nodes between input polls, nodes to the next
    int64_t node_count = 0;                                 // nodes of the current search
    int64_t tb_hits = 0;                                    // tablebase probes that found a value
    int32_t sel_depth = 0;                                  // deepest ply a node was entered at
    int32_t null_depth = 0;                                 // null moves on the current path
    int32_t threat_extensions[MAX_PLY] = {};
    int32_t pre_search_scores[MAX_PLY][MOVE_LIST_SIZE];  // move scores saved by pre_search

    // ---- hash table use ----
    HashTables* tables = nullptr;             // the engine's shared tables (search/hashtable.h)
    TablebaseFiles* tablebases = nullptr;     // the engine's table files (tablebase/tbfiles.h)
    int32_t probe_alpha = 0, probe_beta = 0;  // window left by the last hash_probe
    int32_t hash_new_entries = 0;             // stores into empty main slots
    int32_t hash_moved_entries = 0;           // entries moved to the second table
    int32_t hash_collisions = 0;              // stores with both slots occupied
    int32_t second_hits = 0;                  // probe answers from the second table

    // ---- a helper of the parallel search (search/threads.h) ----
    // Set on a helper only: the main worker's searches never see them.
    const std::atomic<bool>* stop_signal = nullptr;   // the helper stops when it turns true
    std::atomic<int64_t>* published_nodes = nullptr;  // where the helper's node count is posted
    int64_t nodes_before = 0;                         // the helper's nodes in earlier runs of the decision
    int32_t helper_index = 0;                         // 1 .. threads - 1

    // ---- the decision ----
    DecisionState decision;
    Game& game() const { return *decision.game; }              // the game the decisions are made in
    Book& book() const { return *decision.book; }              // the book they consult
    Settings& settings() const { return *decision.settings; }  // the modes and options they follow
    RootStateHolder root_state;                                // MultiPV lines and helpers (the main worker's only)

    // ---- alphabeta.cpp ----
    // Score of the node reached by the move just made, from the side to
    // move's view; ABORT_SCORE when the thinking must stop (abort_reason says why).
    int32_t alpha_beta(int32_t alpha, int32_t beta, int32_t depth, int32_t ext);
    // The poll at the top of every node: clock tests and input handling.
    // 0 to go on, ABORT_SCORE to unwind.
    int32_t poll_search();
    // Node entry shared by the full-width and the quiescence search: clears
    // the node's PV row; true when the previous move left its king en prise
    // (the node then scores MATE_SCORE - ply); otherwise sets in_check and
    // `own_check` and counts the node.
    bool king_en_prise_at_entry(int32_t* own_check);
    // Bare minor pieces without pawns, deep enough in the tree: a draw.
    bool pawnless_draw(int32_t own_check);
    // Picks the best remaining move of the node's range (full scan for the
    // first ten picks, then list order); PICK_NONE when none is left.
    // `first_left` starts at the range's first entry and is kept by the
    // caller between picks: the scans begin there.
    int32_t pick_next_move(int32_t tried, int32_t& first_left);
    // Copies move_list[index] and the child's line into this ply's PV row.
    void update_pv(int32_t index);
    // Searches every move of a PV node 3 plies shallower to find the move to
    // try first; 0 or ABORT_SCORE.
    int32_t pre_search(int32_t depth, int32_t alpha, int32_t beta, int32_t ext);
    // The root's ponder move is made on the search board and never unmade:
    // once it is given up, its moved_count changes are undone (nothing when
    // none is made).
    void forget_ponder_move();

    // ---- quiesce.cpp ----
    int32_t quiesce(int32_t alpha, int32_t beta, int32_t depth);

    // ---- hashtable.cpp: this worker's probes and stores ----
    // The best move stored for this position in the main or the second table
    // (entries with a lower or exact bound), for the generators' ordering.
    HashMove lookup_hash_move();
    // Probe: a score that settles the node, or NO_HIT (9999); sets
    // probe_alpha / probe_beta (an upper bound can lower beta).
    int32_t hash_probe(int32_t alpha, int32_t beta, int32_t depth);
    // Stores move_list[index] with its score, depth and bound type.
    void hash_store(int32_t index, int32_t score, int32_t depth, int32_t type);
    // Marks the current position's main slot empty (type 0).
    void forget_main_slot();
    // All history counters to 0.
    void clear_history();
    // Resets the hash and pawn statistics counters.
    void reset_hash_stats();
    // Starts loading the pawn-table slot of the current position, which the
    // evaluation reads later in the node: the load overlaps the node's work.
    void prefetch_pawn_slot() const {
        if (pawn_table) __builtin_prefetch(&pawn_table[(pawn_hash_lo ^ side_key(side)) & pawn_mask]);
    }

    // ---- thinking.cpp ----
    // The PV, root move i and the whisper line, as thinking reports to the host.
    void show_pv(int32_t score);
    void show_root_move(int32_t score, int32_t i);
    void whisper_pv(int32_t score);
    void log_move(int32_t score, int32_t depth);

    // ---- shown_line.cpp ----
    // How many moves of pv[0] a GUI may be shown (see shown_line.h).
    int shown_line_length(int limit);
    // The reply expected to move_list[0], the move chosen at the root (see shown_line.h).
    MoveEntry expected_reply(bool line_known);

    // ---- helper_search.cpp ----
    // A helper's iterative deepening over the root list it was handed, until
    // stop_signal; its results reach the main search through the hash tables.
    void helper_search();
    // One root search of a helper with the window (alpha, beta); ABORT_SCORE
    // when stopped.
    int32_t helper_root_search(int32_t count, int32_t depth, int32_t alpha, int32_t beta);

    // ---- root.cpp ----
    // The first moves of pv[0] become the generators' PV hints.
    void load_pv_hints();
    // Moves root entry i to the front; the entries before it move down one place.
    void move_to_front(int i);
    // The engine's decision in the game position: book, tablebases or the
    // iterative deepening; returns the score (ABORT_SCORE when aborted).
    int32_t computer_denken();
    void reset_search_state();
};
