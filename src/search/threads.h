// The helper threads of the parallel search.  With Threads N, N - 1 helpers
// search the root position the main worker has set up, each on its own copy
// with its own ordering tables, stacks and pawn table; they share the hash
// tables (and the tablebase files) with the main worker and reach its search
// only through them.  The main worker alone keeps the clock, reads input,
// prints and decides the move, as with one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/worker.h"

constexpr int32_t THREADS_MIN = 1, THREADS_MAX = 256;

struct ThreadSettings {
    int32_t threads = 1;  // search threads, the main one included
};

// The most threads a search runs here: twice the machine's hardware
// threads (THREADS_MAX when unknown).  Beyond that the threads mostly wait
// for a core, and the main thread with them: with 256 threads on 2 cores a
// `stop` took seconds to answer.
int32_t thread_limit();

// The helpers of the worker that decides (its root state): a pool of
// threads made as a search first needs them and kept until the worker ends;
// between searches they wait.  Only the main thread calls the functions
// below; the helpers read their own worker, the stop flag and the shared
// tables.
struct Helper;
struct HelperPool {
    std::vector<std::unique_ptr<Helper>> helpers;
    std::unique_ptr<Worker> root;  // the decision's root, copied for every (re)start
    std::atomic<bool> stop{false};
    int32_t active = 0;   // helpers of the current decision
    int32_t counted = 0;  // helpers whose nodes the last decision counts
    bool running = false, paused = false;

    HelperPool();
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;
    ~HelperPool();  // stops running helpers
};

// Starts the helpers of the decision on copies of `root` (the main worker
// with its root set up), when the setting asks for more than one thread.
void start_helpers(Worker& root);
// While the main worker runs the interpreter or waits for input, the
// helpers stop and wait; resume_helpers starts them again on the decision's
// root, copying back only what their searches changed (the board, the
// principal variation and the killers: their history counters stay theirs).
void pause_helpers(Worker& main);
void resume_helpers(Worker& main);
// Ends the helpers of the decision (joined when it returns).
void stop_helpers(Worker& main);
// Nodes the helpers of the last decision of `main` searched.
int64_t helper_nodes(const Worker& main);
// Tablebase hits of the helpers in the last deepening, once they are stopped.
int64_t helper_tb_hits(const Worker& main);
// Nodes of the whole search: the main worker's and its helpers'.
inline int64_t search_nodes(const Worker& main) { return main.node_count + helper_nodes(main); }
