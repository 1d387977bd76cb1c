// `zazadiziv eval "<FEN>"` and `zazadiziv eval bench [count]`.
#pragma once

#include <cstdint>

// ---- functions ----------------------------------------------------------------
// Developer tool: evaluates a FEN and prints the score with its parts, or
// with "bench" measures evaluations per second over fixed positions.
// Returns the process exit status.
int eval_tool(int argc, char** argv);
// Sets endgame_mode and the mate classification of the search position the
// way the root decision does before a search.
void set_eval_modes_like_root();
