// The front ends' writer: every line the engine says on standard output
// goes out whole, in one write, and is flushed at once.  A line written in
// pieces can reach a GUI in pieces (a Windows pipe hands each write on as
// it comes), and a GUI that reads a half line as a whole one misreads it.
#pragma once

#include <string>

// Writes `line` and its end with one write and flushes standard output.
void write_line(const std::string& line);
// printf-style: the whole line (without its end) formatted first, then written as write_line does.
void write_linef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
