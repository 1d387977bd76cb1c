// An engine: it owns the settings, the game, the hash tables, the book and
// the search worker that decides its moves, and through it the decision's
// MultiPV lines and helper threads.  The worker's decisions are made in the
// engine's game with its settings, tables and book.  The program runs one
// (engine_main); bench and the tests make their own.  Both front ends
// (xboard's interpreter and the UCI loop) work on its worker, which they are
// handed; the search hands it back to them when it calls the interpreter
// from inside a search.
#pragma once

#include <memory>

#include "book/book.h"
#include "search/hashtable.h"
#include "search/state.h"
#include "search/worker.h"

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

  private:
    Settings settings_;               // the modes, time settings and search options
    HashTables tables_;               // the main and second-level hash tables, shared by the workers
    Book book_;                       // the opening book
    std::unique_ptr<Game> game_;      // the game the engine plays or analyses (0.6 MB: on the heap)
    std::unique_ptr<Worker> worker_;  // 2.4 MB: on the heap
};
