#include "search/threads.h"

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "search/hashtable.h"

ThreadSettings thread_settings;

namespace {

// A helper's pawn table holds at most this many entries (1 MiB): with many
// threads the tables would otherwise take gigabytes, and a small table
// catches most of what a search meets.
constexpr size_t HELPER_PAWN_ENTRIES = 16384;

struct Helper {
    std::unique_ptr<Worker> worker = std::make_unique<Worker>();
    std::vector<PawnEntry> pawns;  // its own pawn table
    std::thread thread;
    std::atomic<int64_t> nodes{0};  // posted by the helper while it runs
    int64_t earlier = 0;            // nodes of its runs before this one
};

// The helpers and the decision they work for.  Only the main thread calls
// the functions below; the helpers read their own worker, the stop flag and
// the shared tables.
struct HelperPool {
    std::vector<std::unique_ptr<Helper>> helpers;
    std::unique_ptr<Worker> root;  // the decision's root, copied for every (re)start
    std::atomic<bool> stop{false};
    int32_t active = 0;   // helpers of the current decision
    int32_t counted = 0;  // helpers whose nodes the last decision counts
    bool running = false, paused = false;
};
HelperPool pool;

void launch() {
    pool.stop.store(false);
    set_shared_hash_writers(true);
    for (int32_t k = 0; k < pool.active; ++k) {
        Helper& h = *pool.helpers[k];
        Worker& w = *h.worker;
        w = *pool.root;
        w.pawn_table = h.pawns.data();
        w.pawn_mask = static_cast<uint32_t>(h.pawns.size() - 33);  // entries less the 32 of overhang, less one
        w.empty_table = nullptr;
        w.stop_signal = &pool.stop;
        w.published_nodes = &h.nodes;
        w.nodes_before = h.earlier;
        w.node_count = 0;
        w.poll_countdown = 0;
        w.ponder_move_pending = 0;  // the main worker undoes its ponder move itself
        w.helper_index = k + 1;
        try {
            h.thread = std::thread([&w] { w.helper_search(); });
        } catch (const std::system_error&) {
            // The system gives no more threads: the search runs with those it has.
            pool.active = k;
            break;
        }
    }
    pool.running = true;
    pool.paused = false;
}

void halt() {
    if (!pool.running) return;
    pool.stop.store(true);
    for (int32_t k = 0; k < pool.active; ++k) {
        Helper& h = *pool.helpers[k];
        h.thread.join();
        h.earlier = h.worker->nodes_before + h.worker->node_count;
        h.nodes.store(h.earlier);
    }
    set_shared_hash_writers(false);
    pool.running = false;
}

}  // namespace

int32_t thread_limit() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? THREADS_MAX : std::min<int32_t>(THREADS_MAX, static_cast<int32_t>(2 * hardware));
}

void start_helpers(const Worker& root) {
    stop_helpers();
    pool.counted = 0;
    const int32_t wanted = std::min(thread_settings.threads, thread_limit()) - 1;
    int32_t n = wanted;
    if (n <= 0) return;
    const size_t pawn_entries = std::min(size_t{root.pawn_mask} + 1, HELPER_PAWN_ENTRIES) + 32;
    try {
        if (!pool.root) pool.root = std::make_unique<Worker>();
        *pool.root = root;
        for (int32_t k = 0; k < n; ++k) {
            if (k == static_cast<int32_t>(pool.helpers.size())) pool.helpers.push_back(std::make_unique<Helper>());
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
    for (int32_t k = 0; k < n; ++k) {
        pool.helpers[k]->earlier = 0;
        pool.helpers[k]->nodes.store(0);
    }
    pool.active = n;
    launch();
    pool.counted = pool.active;
}

void pause_helpers() {
    if (!pool.running) return;
    halt();
    pool.paused = true;
}

void resume_helpers() {
    if (pool.paused) launch();
}

void stop_helpers() {
    halt();
    pool.paused = false;
    pool.active = 0;
}

int64_t helper_nodes() {
    int64_t n = 0;
    for (int32_t k = 0; k < pool.counted; ++k) n += pool.helpers[k]->nodes.load(std::memory_order_relaxed);
    return n;
}
