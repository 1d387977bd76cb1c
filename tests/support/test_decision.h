// Test helper: a decision of the engine at a fixed depth, as the search tests run it.
#pragma once

#include <cstdint>

struct Worker;

// A fixed-depth decision of `w` for the side to move of `fen`: the tables made anew
// at the tests' small size and cleared, no book, no pondering, no output.
// Returns the decision's score; the search state stays as the decision left it.
int32_t decide(Worker& w, const char* fen, int depth);
