// Test helpers: set up positions and list moves in coordinate form.
#pragma once

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"

// The initial position.
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sets up `fen` (game and search position).
void setup_test_position(const std::string& fen);
// Generates the side to move's moves on the search position at
// move_list[0..move_top) as the root does: ply_list_start[0] = 0 and [1] =
// move_top, in_check from the position, no PV, killer or re-search hints.
void generate_root_moves();
// Board index of a square name ("e4").
inline int square_of(const char* name) { return 21 + (name[0] - 'a') + 10 * (name[1] - '1'); }
// "e2e4" (plus promotion letter) of a move entry.
std::string coord_text(const MoveEntry& m);
// The entries [begin, end) of move_list as texts.
std::vector<std::string> move_texts(int begin, int end);
