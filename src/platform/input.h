// The process's standard input, read by a thread of its own.
//
// One reader thread reads standard input (a GUI's pipe, a file or a person's
// terminal or console) and keeps whole lines, each without its end ("\n" or
// "\r\n"), until the engine takes them.  Nothing asks the system whether
// bytes wait: the engine asks this queue, and waits on its condition, so the
// same code serves pipes that cannot be peeked (Wine's) and consoles that
// hand over a line only when Enter is pressed.  The reader starts on first
// use; at the end of input (or when the process is asked to terminate) it
// notes the end and stops.  It never ends the process itself.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Unbuffered standard output, interrupt and broken-pipe signals ignored,
// a termination request noted as the end of input.  Called once at start-up.
void init_process();

// Bytes of whole lines waiting to be taken (their ends not counted, each
// line at least 1); 0 when none.  After the end of input it is 1 when no
// line is left, so that a reader runs and meets the end.  Never blocks.
std::size_t input_waiting();
// Waits until a line waits or the input has ended, at most `ms` milliseconds.
void wait_for_input(int ms);
// The next line, waiting for it; false at the end of input, when none is left.
bool next_input_line(std::string& line);

// True when standard input is a person's terminal or console.
bool input_is_terminal();
// Throws away the lines typed ahead at a terminal; nothing on a pipe or a file.
void discard_typed_ahead();
// At a terminal: waits for one key press (unechoed where the terminal allows
// it, else for a line); returns at once on a pipe or a file.
void wait_for_key();

// For in-process drivers that swap the descriptor of standard input: waits
// until a started reader has met the end of its input, then forgets it, so
// that the next use reads the descriptor anew.
void reset_input();

}  // namespace platform
