// What the line reader (input.cpp) needs from the system; each system's file
// in this folder defines these.  Internal to the platform folder.
#pragma once

namespace platform {

// Reads what standard input has, at most `size` bytes, blocking until there
// is something: the count read, 0 at the end of input, -1 when the process
// was asked to terminate.
long read_standard_input(char* buffer, unsigned long size);
// Throws away what was typed at the terminal and not yet read.
void discard_terminal_input();
// Switches the terminal to single unechoed keys; false when it cannot.
bool single_keys_begin();
// Restores the terminal as it was before single_keys_begin.
void single_keys_end();

}  // namespace platform
