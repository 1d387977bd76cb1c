// Test helpers: set up positions and list moves in coordinate form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"

// The initial position.
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sets up `fen` as the position of `game` and on `p`; when it is refused, a
// test failure and the initial position.
void set_up(Position& p, Game& game, const std::string& fen);
// The same in a game that is dropped afterwards.
void set_up(Position& p, const std::string& fen);
// The same in the worker's game (support/test_worker.cpp).
struct Worker;
void set_up(Worker& w, const std::string& fen);
// A position of its own, on the heap (it is large), set up from `fen`.
std::unique_ptr<Position> position_from_fen(const std::string& fen);
// Generates the side to move's moves of `p` at move_list[0..move_top) as the
// root does: ply_list_start[0] = 0 and [1] = move_top, in_check from the
// position, no PV, killer or history hints.
void generate_root_moves(Position& p);
// Board index of a square name ("e4").
inline int square_of(const char* name) { return 21 + (name[0] - 'a') + 10 * (name[1] - '1'); }
// "e2e4" (plus promotion letter) of a move entry.
std::string coord_text(const MoveEntry& m);
// The entries [begin, end) of the move list of `p` as texts.
std::vector<std::string> move_texts(const Position& p, int begin, int end);
// The index in p.move_list[begin, end) of the move `text` ("e2e4"), -1 when absent.
int find_move(const Position& p, const std::string& text, int begin, int end);
