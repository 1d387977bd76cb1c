// What a search asks of the front end that runs it, and what it tells it.
// The front end (the xboard interpreter or the UCI loop) installs itself on
// the worker that decides; the search calls it at its polls and while it
// waits, and passes the worker, so that the commands read meanwhile act on
// the worker that runs the search.  The search reaches the interpreter only
// through here.
//
// The search and the records say nothing themselves: they report what
// happened (a thinking line, a move, a draw claim, a note) as plain data,
// and each front end writes it in its protocol's words, or leaves out what
// its protocol has no words for.  A worker without a host (bench, the tests
// that search on their own) says nothing.
#pragma once

#include <cstdint>

#include "board/position.h"

struct Worker;

// One line of the search's thinking.
struct ThinkingReport {
    enum Kind : uint8_t {
        LINE,       // the principal variation, when it changes and at the end of the decision
        ROOT_MOVE,  // a root move that beat the best so far (or failed to, in its re-search): one move
        WHISPER,    // the decision's line, to be whispered to the chess server's observers
    };
    Kind kind = LINE;
    int32_t depth = 0;     // the iteration
    int32_t seldepth = 0;  // the deepest ply reached, at least `depth`
    int32_t score = 0;     // for the side to move at the root, mate scores as the search keeps them
    int64_t nodes = 0;     // nodes since the thinking figures started (the helpers' included)
    int32_t ms = 0;        // milliseconds since the thinking figures started
    int32_t hashfull = 0;  // the main table's use in permill
    int64_t tb_hits = 0;   // tablebase hits of the main worker and the helpers' finished runs
    int32_t multipv = 0;   // the line's number among several (1 = best), 0 when one line is shown
    // The ponder move in front of the line (the opponent's predicted move
    // the search made on its board), null when it searches the game position.
    const MoveEntry* ponder_move = nullptr;
    const MoveEntry* moves = nullptr;  // the line's moves, each legal after the ones before it
    int32_t move_count = 0;
};

// A draw the engine claims before it decides, on its own move.
struct DrawClaim {
    bool fifty_moves = false;  // fifty moves without capture or pawn move
    bool repetition = false;   // the position occurred three times
};

// A status line the user asked for during the search.
struct SearchStatus {
    int32_t seconds = 0;     // thinking time of the move so far
    int64_t nodes = 0;       // nodes of the running search
    int32_t depth = 0;       // the iteration
    int32_t moves_left = 0;  // root moves still to search in it
    int32_t moves_total = 0;
};

// The time a decision allocated on the clock, in seconds.
struct TimeAllocation {
    int32_t target = 0;     // thinking time aimed at
    int32_t increment = 0;  // the clock's increment
    int32_t time_left = 0;  // the engine's clock
};

// Fixed events of a decision.
enum class SearchNote : uint8_t {
    NO_SIDE_TO_MOVE,  // the game position has no side to move
    BOOK_MOVE,        // the book decides the engine's move
};

// What the records tell about a move.
struct MoveReport {
    enum Kind : uint8_t {
        PLAYED,   // the engine's own move, played on the game
        ECHOED,   // a move played on the game for the other side, or in analysis
        REFUSED,  // a typed move that is no legal move here (`text` as typed)
    };
    Kind kind = PLAYED;
    const char* text = "";  // coordinates as the GUI reads them ("e7e8Q"); REFUSED: the typed text
};

class SearchHost {
  public:
    // ---- input ----
    // Number of waiting input bytes (0 = none), or nonzero when the front
    // end wants the search suspended for another reason (a limit it keeps).
    virtual unsigned input_available(Worker& w) = 0;
    // Whether a line of input waits, and nothing else (no limit is checked,
    // nothing changes): cheap enough to ask every LINE_CHECK_NODES nodes
    // between the polls, so that a command is answered at once on a slow
    // machine too.  A host without input says no.
    virtual bool line_waiting() { return false; }
    // Waits up to `ms` milliseconds for input to arrive (returns at once
    // when some waits).
    virtual void wait_for_input(int ms) = 0;
    // Reads and acts on the waiting input while the search is suspended;
    // returns 0 to go on or ABORT_SCORE with the worker's abort_reason set.
    virtual int32_t interpret(Worker& w) = 0;

    // ---- what the protocol shows ----
    // Whether the thinking lines are shown now (the GUI may switch them).
    virtual bool shows_thinking(Worker& w) = 0;
    // The most moves of a line shown.
    virtual int32_t longest_line() = 0;
    // Whether the thinking figures count from each start of a decision
    // (true), or from where the front end started them (start_thinking_figures).
    virtual bool figures_start_with_decision() = 0;
    // Whether the engine claims draws by the fifty-move rule and by repetition.
    virtual bool claims_draws() = 0;

    // ---- reports ----
    virtual void report_thinking(Worker& w, const ThinkingReport& report) = 0;
    virtual void report_draw_claim(Worker& w, const DrawClaim& claim) = 0;
    virtual void report_status(Worker& w, const SearchStatus& status) = 0;
    virtual void report_time_allocation(const TimeAllocation& allocation) = 0;
    virtual void report_note(Worker& w, SearchNote note) = 0;
    virtual void report_move(Worker& w, const MoveReport& move) = 0;
    // A note for the user (a table file given up, a game record that cannot
    // be kept); may come from a helper thread.
    virtual void report_info(const char* text) = 0;

  protected:
    ~SearchHost() = default;
};
