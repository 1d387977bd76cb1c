#include "search/threads.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "search/hashtable.h"
#include "search/root_state.h"
#include "search/state.h"

// A helper's pawn table holds at most this many entries (1 MiB): with many
// threads the tables would otherwise take gigabytes, and a small table
// catches most of what a search meets.
constexpr size_t HELPER_PAWN_ENTRIES = 16384;

// A helper: its worker and its thread, made once and kept for the engine's
// life.  Between searches the thread waits for an order; the main thread
// sets the worker up while the thread waits and reads its counters once it
// waits again, so the two never touch the worker at the same time.
struct Helper {
    std::unique_ptr<Worker> worker = std::make_unique<Worker>();
    std::vector<PawnEntry> pawns;   // its own pawn table
    std::atomic<int64_t> nodes{0};  // posted by the helper while it runs
    int64_t earlier = 0;            // nodes of its runs before this one
    int64_t tb_hits = 0;            // tablebase hits of its finished runs

    std::mutex mutex;
    std::condition_variable changed;
    bool searching = false;  // ordered to search, until the search returns
    bool ending = false;     // ordered to end the thread
    std::thread thread;      // started last: it reads the members above

    Helper() : thread([this] { serve(); }) {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        changed.notify_one();
        thread.join();
    }

    // The thread: waits for an order, searches, reports that it waits again.
    void serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return searching || ending; });
            if (ending) return;
            lock.unlock();
            worker->helper_search();
            lock.lock();
            searching = false;
            changed.notify_one();
        }
    }
    void start_search() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            searching = true;
        }
        changed.notify_one();
    }
    void wait_until_idle() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !searching; });
    }
};

namespace {

// What a helper's search changes and a new run starts from: the board with
// its evaluation state (the root list included), the principal variation it
// follows first and the killer moves.  The rest of the worker was copied when
// the decision started; its history counters stay the helper's own.
void return_to_root(Worker& w, const Worker& root) {
    static_cast<Evaluation&>(w) = root;
    std::copy(std::begin(root.pv[0]), std::end(root.pv[0]), std::begin(w.pv[0]));
    std::copy(&root.pv_move[0][0], &root.pv_move[0][0] + sizeof root.pv_move, &w.pv_move[0][0]);
    std::copy(&root.killers[0][0][0], &root.killers[0][0][0] + sizeof root.killers / sizeof(int32_t),
              &w.killers[0][0][0]);
    w.root_research = root.root_research;
}

// Starts the active helpers on the decision's root: the whole worker copied
// at the decision's start (`whole`), only what a search changes on a resume.
void launch(HelperPool& pool, bool whole) {
    pool.stop.store(false);
    set_shared_hash_writers(*pool.root->tables, true);
    for (int32_t k = 0; k < pool.active; ++k) {
        Helper& h = *pool.helpers[k];
        Worker& w = *h.worker;
        if (whole)
            w = *pool.root;
        else
            return_to_root(w, *pool.root);
        w.pawn_table = h.pawns.data();
        w.pawn_mask = static_cast<uint32_t>(h.pawns.size() - 33);  // entries less the 32 of overhang, less one
        w.empty_table = nullptr;
        w.stop_signal = &pool.stop;
        w.published_nodes = &h.nodes;
        w.nodes_before = h.earlier;
        w.node_count = 0;
        w.tb_hits = 0;
        w.poll_countdown = 0;
        w.ponder_move_pending = 0;  // the main worker undoes its ponder move itself
        w.helper_index = k + 1;
        h.start_search();
    }
    pool.running = true;
    pool.paused = false;
}

void halt(HelperPool& pool) {
    if (!pool.running) return;
    pool.stop.store(true);
    for (int32_t k = 0; k < pool.active; ++k) {
        Helper& h = *pool.helpers[k];
        h.wait_until_idle();
        h.earlier = h.worker->nodes_before + h.worker->node_count;
        h.nodes.store(h.earlier);
        h.tb_hits += h.worker->tb_hits;
    }
    set_shared_hash_writers(*pool.root->tables, false);
    pool.running = false;
}

}  // namespace

HelperPool::HelperPool() = default;

HelperPool::~HelperPool() { halt(*this); }

int32_t thread_limit() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? THREADS_MAX : std::min<int32_t>(THREADS_MAX, static_cast<int32_t>(2 * hardware));
}

void start_helpers(Worker& root) {
    HelperPool& pool = root.root_state.get().helpers;
    stop_helpers(root);
    root.decision.nodes_retired += helper_nodes(root);  // the thinking figures keep them
    pool.counted = 0;
    int32_t wanted = std::min(root.settings().thread_settings.threads, thread_limit()) - 1;
    int32_t n = wanted;
    if (n <= 0) return;
    const size_t pawn_entries = std::min(size_t{root.pawn_mask} + 1, HELPER_PAWN_ENTRIES) + 32;
    try {
        if (!pool.root) pool.root = std::make_unique<Worker>();
        *pool.root = root;
        for (int32_t k = 0; k < n; ++k) {
            if (k == static_cast<int32_t>(pool.helpers.size())) {
                try {
                    pool.helpers.push_back(std::make_unique<Helper>());
                } catch (const std::system_error&) {
                    // The system gives no more threads: the search runs with those it has.
                    n = wanted = k;
                    break;
                }
            }
            Helper& h = *pool.helpers[k];
            if (h.pawns.size() != pawn_entries) h.pawns.assign(pawn_entries, PawnEntry{});
        }
    } catch (const std::bad_alloc&) {
        // No memory for more helpers: as many as are complete search.
        n = 0;
        if (pool.root)
            while (n < static_cast<int32_t>(pool.helpers.size()) && n < wanted &&
                   pool.helpers[n]->pawns.size() == pawn_entries)
                ++n;
        if (!pool.root || n == 0) return;
    }
    if (n == 0) return;
    for (int32_t k = 0; k < n; ++k) {
        pool.helpers[k]->earlier = 0;
        pool.helpers[k]->nodes.store(0);
        pool.helpers[k]->tb_hits = 0;
    }
    pool.active = n;
    launch(pool, true);
    pool.counted = pool.active;
}

void pause_helpers(Worker& main) {
    HelperPool& pool = main.root_state.get().helpers;
    if (!pool.running) return;
    halt(pool);
    pool.paused = true;
}

void resume_helpers(Worker& main) {
    HelperPool& pool = main.root_state.get().helpers;
    if (pool.paused) launch(pool, false);
}

void stop_helpers(Worker& main) {
    HelperPool& pool = main.root_state.get().helpers;
    halt(pool);
    pool.paused = false;
    pool.active = 0;
}

namespace {

// The sum of `count` over the helpers the last decision of `main` counts.
template <typename Count>
int64_t sum_over_helpers(const Worker& main, Count count) {
    const RootState* state = main.root_state.find();
    if (!state) return 0;
    const HelperPool& pool = state->helpers;
    int64_t n = 0;
    for (int32_t k = 0; k < pool.counted; ++k) n += count(*pool.helpers[k]);
    return n;
}

}  // namespace

int64_t helper_tb_hits(const Worker& main) {
    return sum_over_helpers(main, [](const Helper& h) { return h.tb_hits; });
}

int64_t helper_nodes(const Worker& main) {
    return sum_over_helpers(main, [](const Helper& h) { return h.nodes.load(std::memory_order_relaxed); });
}
