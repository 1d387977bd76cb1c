#include "support/test_worker.h"

#include "search/hashtable.h"
#include "support/test_position.h"

TestWorker::TestWorker() : game_(std::make_unique<Game>()), worker_(std::make_unique<Worker>()) {
    worker_->decision.game = game_.get();
    worker_->tables = &tables_;
    worker_->decision.book = &book_;
    worker_->decision.settings = &settings_;
}

void set_up(Worker& w, const std::string& fen) { set_up(w, w.game(), fen); }

TestWorker::~TestWorker() { free_hash(*worker_); }
