// Test helper: a search worker of the test's own.
#pragma once

#include "search/engine.h"
#include "search/worker.h"

// The worker of an engine of the test's own (search/engine.h): it decides
// in the engine's game with its settings, hash tables and book, which are
// released with it.
class TestWorker {
  public:
    Worker& operator*() { return engine_.worker(); }
    Worker* operator->() { return &engine_.worker(); }

  private:
    Engine engine_;
};
