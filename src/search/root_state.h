// What only the worker that decides owns beside its search: the MultiPV
// lines of the decision, the helper threads and the random choices of a
// limited strength.  A worker makes it on first
// use (RootStateHolder in search/worker.h); helpers never have one.
#pragma once

#include <chrono>
#include <random>

#include "search/multipv.h"
#include "search/threads.h"

struct RootState {
    RootLines lines;
    HelperPool helpers;
    std::mt19937 strength_random{
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};  // pick_weaker_line
};
