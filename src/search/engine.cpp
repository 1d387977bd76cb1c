#include "search/engine.h"

#include "search/hashtable.h"

Engine::Engine() : game_(std::make_unique<Game>()), worker_(std::make_unique<Worker>()) {
    worker_->decision.game = game_.get();
    worker_->tables = &tables_;
    worker_->decision.book = &book_;
    worker_->decision.settings = &settings_;
}

Engine::~Engine() { free_hash(*worker_); }
