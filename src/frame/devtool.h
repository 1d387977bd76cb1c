// Developer subcommands: perft, eval, bench, makebook, tbgen.  They never
// write files except where the tool's purpose is to write one.
#pragma once

// ---- functions ----------------------------------------------------------------
// Runs the subcommand named by argv[1]; returns its exit status, or -1 when
// argv[1] names no subcommand.
int run_dev_tool(int argc, char** argv);
