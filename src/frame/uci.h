// The UCI front end: a second way to drive the same search, evaluation,
// books and tables, chosen when the first line of the run is "uci".
//
// Between searches it reads commands itself; during a search it is the
// search's input hook, so isready, stop, ponderhit and quit act at once and
// every other command waits until the search has given its bestmove.  It
// keeps no game of its own: no records, no resignation, no draw claims.
#pragma once

struct Worker;

// ---- functions ----------------------------------------------------------------
// Answers the handshake and runs UCI commands until quit.  The caller frees
// the tables afterwards.
void uci_loop(Worker& worker);
