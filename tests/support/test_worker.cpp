#include "support/test_worker.h"

#include "search/hashtable.h"

TestWorker::TestWorker() : worker_(std::make_unique<Worker>()) {}

TestWorker::~TestWorker() { free_pawn_table(*worker_); }
