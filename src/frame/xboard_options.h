// The engine settings xboard's Engine Settings dialog shows: declared with
// `feature option="..."` after `protover 2`, changed with `option NAME=VALUE`,
// and the hash size through `memory N`.  Each is a view of the same setting
// as the configuration file and the UCI options.
#pragma once

#include <cstdint>

struct Worker;
struct Book;
struct Settings;

// ---- functions ----------------------------------------------------------------
// Prints one `feature option="..."` line per setting, with the current values
// as the defaults shown.
void print_xboard_option_features(Book& book, Settings& s);
// Handles `option NAME[=VALUE]` and `memory N` (`raw` is the line as typed):
// true when the line was one of them.  A refused value is answered with a
// `telluser` line and changes nothing.
bool xboard_option_command(Worker& worker, const char* raw);
