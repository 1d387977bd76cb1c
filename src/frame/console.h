// The input/output channel on standard input and output.
//
// Input is never read ahead: the search asks input_available() and the
// interpreter then reads a whole line with read_char(), which blocks.  End of
// input and SIGTERM end the engine the way the quit command does.
#pragma once

#include <cstdint>

// ---- globals --------------------------------------------------------------------
extern int32_t pipe_input;  // 1 when standard input is a pipe or a file, 0 for a terminal

// ---- functions ----------------------------------------------------------------
// Unbuffered standard streams, SIGINT and SIGPIPE ignored, SIGTERM noted for
// a clean end.  Called once at start-up.
void init_console();
// Number of bytes waiting on standard input, 0 when none; nothing is read.
// At end of input, or after SIGTERM, it reports 1 so that the reader runs
// and ends the engine.
unsigned input_available();
// Waits until standard input has something to read (or ends, or SIGTERM came),
// at most `ms` milliseconds; nothing is read.
void wait_for_input(int ms);
// Reads one byte (blocking, never spinning) as a signed value (128..255
// become negative).  At end of input or after SIGTERM it does not return:
// the engine ends as after the quit command, with exit status 0.
int read_char();
// Discards keys typed ahead on a terminal; nothing on a pipe or a file.
void drain_console();
// Waits for one key press on a terminal (unechoed); returns at once on a pipe.
void wait_for_key();
// drain_console, then waits until the wall clock's whole seconds have
// advanced by two.  Prints nothing.
void confirmation_pause();
