// An engine: it owns the settings, the game, the hash tables, the book, the
// table files and the search worker that decides its moves, and through it
// the decision's MultiPV lines and helper threads.  The worker's decisions
// are made in the engine's game with its settings, tables, table files and
// book.  The program runs one (engine_main); bench and the tests make their
// own.
//
// The front ends drive it through a small interface: a new game, one
// decision as a request asks (decide), and the engine's rest between
// decisions (stand_by).  The xboard front end's commands are the engine's
// modes themselves (force, analyze, the sides, sd): its main loop runs the
// decision in them, and its interpreter changes them while a search runs.
// The search reaches the front end that runs it through the host it
// installs on the worker (search/host.h).
#pragma once

#include <memory>

#include "book/book.h"
#include "search/hashtable.h"
#include "search/state.h"
#include "search/worker.h"
#include "tablebase/tbfiles.h"

// What a front end asks one decision for.
// The clocks of a decision as UCI's go gives them, in milliseconds.  Unset,
// the decision keeps the time settings the xboard modes gave (level, time).
struct GoClock {
    bool set = false;
    bool none = false;               // no clock for the engine's side, or a fixed movetime: the search ends by
                                     // depth, nodes, movetime or stop
    int64_t own = 0, increment = 0;  // the engine's side's time and increment
    int64_t white = 0, black = 0;    // both clocks (0 or less: not given)
    int64_t moves_to_go = 0;         // 0 = none
};

struct DecisionRequest {
    enum Purpose : uint8_t {
        PLAY,     // the best move for the side to move of the game
        ANALYSE,  // think on the side to move until stopped, and play nothing
    };
    Purpose purpose = PLAY;
    int32_t depth = 0;          // deepest iteration; 0 = as the clock allows
    int32_t depth_ceiling = 0;  // how deep a fixed depth or an analysis may go (at most DEEPEST_ITERATION);
                                // 0 = the xboard modes' bounds (25 plies)
    bool ponder = false;        // the game stands before the opponent's predicted move (the worker's
                                // decision.predicted_reply): the engine plays the side not to move and
                                // thinks on its time
    bool book = true;           // a book move may decide (not under a root restriction or a mate search,
                                // which the book knows nothing of)
    GoClock clock = {};         // UCI's clocks, when set
};

// The engine between decisions: it plays neither side, moves on its own in
// no position (force mode), analyses nothing and has no fixed depth.
void stand_by(Settings& s);
// One decision in the worker's game for its side to move (the other side
// when it ponders), as `request` asks, in the settings' clock and search
// options.  Returns the decision's score, or ABORT_SCORE with the worker's
// abort_reason set; the chosen move stands in move_list[0].  The modes stay
// the decision's: a front end that rests between decisions stands by.
int32_t decide(Worker& w, const DecisionRequest& request);

// What a front end's host tells a running decision (the search is suspended
// in the host's interpret).
// The decision ends as the engine's own: an analysis or a ponder search no
// longer waits on.  True when it only waited: its move stands in
// move_list[0] already and the front end leaves the decision itself.
bool end_as_own_decision(Worker& w);
// Whether the running decision only waits for input: its search has ended
// (an analysis or a ponder search that is through, or a move that waits to
// be let go).
bool decision_only_waits(const Worker& w);
// What a ponder hit does to the running decision.
enum class PonderHit : uint8_t {
    SEARCH_ON,     // the search pondered on that very move and goes on as the engine's own
    PLAY_NOW,      // its search is through: its move is played (ABORT_MOVE_NOW)
    DECIDE_AGAIN,  // it must decide again on the position reached (ABORT_RESTART)
};
// The predicted move `move` was played on the game: the decision goes on
// as the engine's own search, its clock restarted.
PonderHit ponder_hit(Worker& w, const MoveEntry& move);
// Whether the running ponder search's move is played as it stands when the
// opponent plays the move it pondered on: a limited strength's ponder search
// that has spent its node budget and only waits (its next search would see
// more than the budget allows).  Asked before the hit ends the pondering.
bool ponder_move_ready(const Worker& w);

class Engine {
  public:
    Engine();
    ~Engine();  // releases the hash tables
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Worker& worker() { return *worker_; }
    Game& game() { return *game_; }
    HashTables& tables() { return tables_; }
    Book& book() { return book_; }
    Settings& settings() { return settings_; }
    TablebaseFiles& tablebases() { return tablebases_; }

    // A new game: the hash tables are emptied, and the search forgets the
    // last game (its scores, phase and predicted replies) and the book its
    // misses.  The position is the caller's to set.
    void new_game();
    void stand_by() { ::stand_by(settings_); }
    int32_t decide(const DecisionRequest& request) { return ::decide(*worker_, request); }

  private:
    Settings settings_;               // the modes, time settings and search options
    HashTables tables_;               // the main and second-level hash tables, shared by the workers
    Book book_;                       // the opening book
    TablebaseFiles tablebases_;       // the registered table files and their read cache, shared by the workers
    std::unique_ptr<Game> game_;      // the game the engine plays or analyses (0.6 MB: on the heap)
    std::unique_ptr<Worker> worker_;  // 5.4 MB: on the heap
};
