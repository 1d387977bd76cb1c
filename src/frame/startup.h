// Start-up, configuration and shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "log/debug_log.h"  // program_dir, status_message

struct Worker;
struct Book;

constexpr int CONFIG_READ_LIMIT = 2900;  // bytes read from velkch.ini
constexpr int CONFIG_SCAN_LIMIT = 2200;  // an '@' at or beyond this offset is ignored

// What the configuration said beyond the settings it sets.
struct ConfigNotes {
    int32_t mausan_value = 0;       // MAUSAN: read and cleared again, no effect
    bool debug_configured = false;  // velkch.ini sets DEBUG: the UCI mode keeps its value
};

// ---- globals --------------------------------------------------------------------
inline constexpr char version_text[] = "V03.05w";

// ---- functions ----------------------------------------------------------------
// The whole program: developer subcommands when argv[1] names one, else the
// engine's start-up, game loop and shutdown.  Returns the exit status.
int engine_main(int argc, char** argv);
// program_dir from the running executable (argv0 as fallback): its directory
// with its trailing separator; empty (the current directory) when there is none or
// it does not fit the buffer.
void find_program_dir(const char* argv0);
// The configuration file: program_dir + "velkch.ini" when it is there and the
// directory is writable; else the user's own ($XDG_CONFIG_HOME or ~/.config,
// %APPDATA% on Windows, + "zazadiziv/velkch.ini") when it exists; else the one
// next to the program (which may be missing).
std::string config_path();
// Reads config_path() and sets the settings it names; a missing file keeps
// every default and leaves its message in status_message.
ConfigNotes read_config(Worker& worker);
// Parses configuration text (what read_config read from the file).
ConfigNotes parse_config(Worker& worker, const char* bytes, int count);
// Every setting and mode back to its start value, subsystem by subsystem
// (what the engine has before velkch.ini is read; the front ends' own state
// is theirs to reset).
void reset_engine_state(Worker& worker);
// The same without a worker: the process's debug-log switch (the settings'
// and the pawn table's start values belong to the engine that has them).
void reset_engine_settings();
// Seeds the book's random generator from the clock's milliseconds x 60.
void seed_random(Book& book);
// `text` as a plain decimal number ("3.5", "-1", ".25"): a sign, digits and
// at most one point, with at least one digit and nothing else; 0 for any
// other text ("nan", "inf", "0x1p3", "1e3", "2.5x").
double plain_decimal(const char* text);
// The RESIGN setting's internal threshold (pawns x 1000, clamped to int32)
// for the plain decimal `text`; 0 for any other text.
int32_t resign_threshold_from(const char* text);
// Notes the end of the run and closes the debug log (when DEBUG is 1); the
// caller closes its engine's book first.
void shutdown_engine();
