#include "platform/input.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/reader.h"

namespace platform {

namespace {

// The lines read and not yet taken, and the reader's state; one per process.
// Made once and never destroyed: the reader may still block in a read when
// the program returns from main.
struct LineQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> lines;
    std::string partial;                  // bytes after the last line end
    std::atomic<std::size_t> waiting{0};  // what input_waiting reports, read without the lock
    bool started = false;
    bool ended = false;        // the reader met the end of input; the lines left stay
    bool reader_done = false;  // the reader thread returned
    bool key_wanted = false;   // wait_for_key waits for the next byte at a terminal
    bool key_came = false;

    void publish() {
        std::size_t n = 0;
        for (const std::string& l : lines) n += l.size() > 0 ? l.size() : 1;
        waiting.store(n > 0 ? n : (ended ? 1 : 0), std::memory_order_release);
    }
};

LineQueue& queue() {
    static LineQueue* q = new LineQueue;
    return *q;
}

void take_bytes(LineQueue& q, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (q.key_wanted) {
            q.key_wanted = false;
            q.key_came = true;
            continue;
        }
        if (c != '\n') {
            q.partial += c;
            continue;
        }
        if (!q.partial.empty() && q.partial.back() == '\r') q.partial.pop_back();
        q.lines.push_back(std::move(q.partial));
        q.partial.clear();
    }
}

void read_until_end() {
    LineQueue& q = queue();
    char buffer[4096];
    for (;;) {
        const long got = read_standard_input(buffer, sizeof buffer);
        std::lock_guard<std::mutex> lock(q.mutex);
        if (got > 0) {
            take_bytes(q, buffer, static_cast<std::size_t>(got));
        } else {
            if (got < 0) q.lines.clear();  // asked to terminate: what waits is not acted on
            // A last line without its end is a line too.
            if (got == 0 && !q.partial.empty()) {
                if (q.partial.back() == '\r') q.partial.pop_back();
                q.lines.push_back(std::move(q.partial));
            }
            q.partial.clear();
            q.ended = true;
            q.reader_done = true;
        }
        q.publish();
        q.changed.notify_all();
        if (got <= 0) return;
    }
}

// Starts the reader on first use; the caller holds the mutex.
void start_reader(LineQueue& q) {
    if (q.started) return;
    q.started = true;
    std::thread(read_until_end).detach();
}

}  // namespace

std::size_t input_waiting() {
    LineQueue& q = queue();
    const std::size_t n = q.waiting.load(std::memory_order_acquire);
    if (n > 0) return n;
    std::lock_guard<std::mutex> lock(q.mutex);
    start_reader(q);
    return q.waiting.load(std::memory_order_acquire);
}

void wait_for_input(int ms) {
    LineQueue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    start_reader(q);
    q.changed.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), [&q] { return !q.lines.empty() || q.ended; });
}

bool next_input_line(std::string& line) {
    LineQueue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    start_reader(q);
    q.changed.wait(lock, [&q] { return !q.lines.empty() || q.ended; });
    if (q.lines.empty()) return false;
    line = std::move(q.lines.front());
    q.lines.pop_front();
    q.publish();
    return true;
}

void discard_typed_ahead() {
    if (!input_is_terminal()) return;
    discard_terminal_input();
    LineQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.lines.clear();
    q.publish();
}

void wait_for_key() {
    if (!input_is_terminal()) return;
    LineQueue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    start_reader(q);
    if (q.ended) return;
    if (!single_keys_begin()) {
        // No key-by-key mode: a line (Enter) counts as the key.
        q.changed.wait(lock, [&q] { return !q.lines.empty() || q.ended; });
        if (!q.lines.empty()) q.lines.pop_front();
        q.publish();
        return;
    }
    q.key_came = false;
    q.key_wanted = true;
    q.changed.wait(lock, [&q] { return q.key_came || q.ended; });
    q.key_wanted = false;
    single_keys_end();
}

void reset_input() {
    LineQueue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    if (q.started) q.changed.wait(lock, [&q] { return q.reader_done; });
    q.lines.clear();
    q.partial.clear();
    q.started = q.ended = q.reader_done = q.key_wanted = q.key_came = false;
    q.publish();
}

}  // namespace platform
