/*
 * Creates a worker's root state on first get() and deletes it with its holder.
 */
#include "search/worker.h"

#include "search/root_state.h"

RootStateHolder::~RootStateHolder() { delete state_; }

RootState& RootStateHolder::get() {
    // Allocated only once; later calls return the same state.
    if (!state_) state_ = new RootState;
    return *state_;
}
