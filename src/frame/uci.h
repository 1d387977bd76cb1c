// The UCI front end: a second way to drive the same search, evaluation,
// books and tables, chosen when the first line of the run is "uci".
//
// Between searches it reads commands itself; during a search it is the
// search's host, so isready, stop, ponderhit and quit act at once and
// every other command waits until the search has given its bestmove.  It
// keeps no game of its own: no records, no resignation, no draw claims.
#pragma once

class Engine;

// ---- functions ----------------------------------------------------------------
// Answers the handshake and runs UCI commands on `engine` until quit.  The
// caller frees the tables afterwards.
void uci_loop(Engine& engine);
