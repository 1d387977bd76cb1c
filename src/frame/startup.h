// Start-up, configuration and shutdown.
#pragma once

#include <cstdint>

#include "records/log/debug_log.h"  // program_dir, status_message

// ---- globals --------------------------------------------------------------------
extern const char* const version_text;  // "V03.05w"

// ---- functions ----------------------------------------------------------------
// The whole program: developer subcommands when argv[1] names one, else the
// engine's start-up, game loop and shutdown.  Returns the exit status.
int engine_main(int argc, char** argv);
