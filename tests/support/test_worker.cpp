/*
 * Sets up a FEN in the worker's own game.
 */
#include "support/test_worker.h"

#include "support/test_position.h"

void set_up(Worker& w, const std::string& fen) { set_up(w, w.game(), fen); }
