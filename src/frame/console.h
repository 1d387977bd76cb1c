// The input/output channel on standard input and output.
//
// The platform's reader thread reads standard input line by line; the
// readers here take the current line byte by byte (each line ends in '\n',
// whatever ended it in the input), so that the interpreter, the edit mode
// and the FEN and file-name dialogues read as on a terminal.  The search asks
// input_available() whether a line waits and waits for one on the reader's
// condition, never on a file descriptor.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Unbuffered standard output, SIGINT and SIGPIPE ignored, SIGTERM noted as
// the end of input.  Called once at start-up.
void init_console();
// Number of bytes waiting (the rest of the current line, then whole lines),
// 0 when none; nothing is read.  At the end of input it reports 1 so that
// the reader runs and meets it.
unsigned input_available();
// Waits until a line waits (or the input ends), at most `ms` milliseconds.
void wait_for_input(int ms);
// What read_char gives at the end of input (no byte has this value).
constexpr int INPUT_ENDED = 256;
// The next byte of the current line, waiting for a line when none is left,
// as a signed value (128..255 become negative); INPUT_ENDED, at every call,
// once the input has ended.  The dialogues that read this way (the edit mode,
// a FEN, a file name) end there, and the front end's next command is "quit".
int read_char();
// The same for a front end reading its commands: when the input ends, it
// hands over the line "quit" (again at every read), so that the front end
// ends the way the command ends it: the game is saved, the process ends
// with status 0.
int read_command_char();
// Discards lines typed ahead at a terminal; nothing on a pipe or a file.
void drain_console();
// Waits for one key press at a terminal; returns at once on a pipe.
void wait_for_key();
// drain_console, then waits until the wall clock's whole seconds have
// advanced by two.  Prints nothing.
void confirmation_pause();
// For in-process drivers that put another input on standard input: forgets
// the current line and the reader of the input before.
void reset_console_input();
