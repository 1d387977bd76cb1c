// The outer control: one game after another until a quit command.
#pragma once

#include <cstdint>
#include <cstdio>

class Engine;

// ---- globals --------------------------------------------------------------------
extern std::FILE* pending_game_file;  // LG: the opened record, replayed by the main loop
extern int32_t pending_game_force;    // force_mode at the time LG was typed (for the replay's echoes)

// ---- functions ----------------------------------------------------------------
// Start-up steps inside the loop (settings, configuration, tables, book,
// tablebases), then the games.  Returns 0 after quit, -1 when a table
// allocation or the book opener fails (the process then exits with 1).
int main_loop(Engine& engine);
// The quit path for end of input and SIGTERM: saves the record (unless in
// frit mode), frees the tables, shuts down and exits with status 0.
[[noreturn]] void end_of_input();
// When set, end_of_input calls it first; an in-process driver leaves the run
// from there (it must not return to the reader).
extern void (*end_of_input_hook)();
