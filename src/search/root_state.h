// What only the worker that decides owns beside its search: the MultiPV
// lines of the decision and the helper threads.  A worker makes it on first
// use (RootStateHolder in search/worker.h); helpers never have one.
#pragma once

#include "search/multipv.h"
#include "search/threads.h"

struct RootState {
    RootLines lines;
    HelperPool helpers;
};
