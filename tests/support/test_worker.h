// Test helper: a search worker of the test's own.
#pragma once

#include <memory>

#include "book/book.h"
#include "search/hashtable.h"
#include "search/state.h"
#include "search/worker.h"

// A worker on the heap (it is large) with settings, a game, hash tables and a book of its own,
// in which its decisions are made; the tables allocate_hash gives it are
// released with it.
class TestWorker {
  public:
    TestWorker();
    ~TestWorker();
    TestWorker(const TestWorker&) = delete;
    TestWorker& operator=(const TestWorker&) = delete;

    Worker& operator*() { return *worker_; }
    Worker* operator->() { return worker_.get(); }

  private:
    HashTables tables_;
    Book book_;
    Settings settings_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Worker> worker_;
};
