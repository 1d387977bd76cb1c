// Debug log "velkdeb.txt" and the start-up status text.
//
// Both sit below every subsystem because the search, the hash tables, the
// book and the frame all write to them.  The log has no levels and no
// timestamps: each writer appends its own lines, gated by `debug_enabled`
// where the writer decides so.
#pragma once

#include <cstdint>
#include <cstdio>

// ---- globals --------------------------------------------------------------
extern std::FILE* debug_file;     // open debug log, nullptr when not open
extern int32_t debug_enabled;     // DEBUG setting: log input and search lines
extern char status_message[256];  // start-up / allocation / book messages (never printed)
extern char program_dir[181];     // directory of the program with its trailing '/' ("" = current)

// ---- functions ------------------------------------------------------------
// Opens `dir` + "velkdeb.txt" for appending.  On failure prints one message to
// standard error and leaves `debug_file` null; the run continues without log.
void open_debug_log(const char* dir);
// Closes the log if it is open.
void close_debug_log();
// printf-style append to the log; does nothing when the log is not open.
void debug_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends raw bytes (for texts with their own encoding, like the clear marker).
void debug_write(const char* data, std::size_t size);
// Flushes the log to disk.
void debug_flush();
// A debug build's check of the position model failed after `where`: says
// so with `what` broke on standard error and stops the program.
[[noreturn]] void stop_on_broken_model(const char* where, const char* what);
// printf-style write into `status_message`, always terminated.
void set_status(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
