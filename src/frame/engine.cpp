/*
 * Engine owns a Worker and frees its hash table on destruction.
 */
#include "frame/engine.h"

#include "search/hashtable.h"

Engine::Engine() : worker_(std::make_unique<Worker>()) {}

Engine::~Engine() { free_hash(*worker_); }
