// `zazadiziv eval "<FEN>"`, `zazadiziv eval bench [count]` and `zazadiziv eval walk [walks]`.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"

// ---- functions ----------------------------------------------------------------
// Developer tool: evaluates a FEN and prints the score with its parts, or
// with "bench" measures evaluations per second over fixed positions, or with
// "walk" prints a checksum of the evaluations along random walks from them
// (two builds with the same evaluation print the same checksum).
// Returns the process exit status.
int eval_tool(int argc, char** argv);
// Sets endgame_mode and the mate classification of `e` the way the root
// decision does before a search.
void set_eval_modes_like_root(Evaluation& e);
