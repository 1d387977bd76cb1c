// What a search asks of the front end that runs it.  The front end (the
// xboard interpreter or the UCI loop) installs itself on the worker that
// decides; the search calls it at its polls and while it waits, and passes
// the worker, so that the commands read meanwhile act on the worker that
// runs the search.  The search reaches the interpreter only through here.
#pragma once

#include <cstdint>

struct Worker;

class SearchHost {
  public:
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

  protected:
    ~SearchHost() = default;
};
