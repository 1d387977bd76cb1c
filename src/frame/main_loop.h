// The outer control: one game after another until a quit command.
#pragma once

#include <cstdint>
#include <cstdio>

class Engine;
class XboardFrontEnd;

// ---- functions ----------------------------------------------------------------
// Start-up steps inside the loop (settings, configuration, tables, book,
// tablebases), then the games.  Returns 0 after quit, -1 when a table
// allocation or the book opener fails (the process then exits with 1).
// The end of input (and SIGTERM) reaches it as the command "quit".  `xboard`
// is the front end whose commands it runs; it is also the decisions' host
// unless the caller installed another.
int main_loop(Engine& engine, XboardFrontEnd& xboard);
