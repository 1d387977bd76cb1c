// In-process set-up for frame and records tests: a game position from a FEN
// with its root moves generated the way the search leaves them.
#pragma once

#include <initializer_list>
#include <string>

#include "frame/interpreter.h"
#include "support/test_position.h"

struct Worker;

// An xboard front end as the worker's host while it lives, so that what the
// records report is said in xboard's words; the host before comes back.
class XboardHostFor {
  public:
    explicit XboardHostFor(Worker& worker);
    ~XboardHostFor();
    XboardHostFor(const XboardHostFor&) = delete;
    XboardHostFor& operator=(const XboardHostFor&) = delete;

  private:
    Worker& worker_;
    SearchHost* const previous_;
    XboardFrontEnd xboard_;
};

// Builds the tables once, sets `fen` on the game board, resets the game
// record and the mode flags (force mode on, engine on no side) and fills
// root_moves with the moves of the side to move.
void frame_position(Worker& worker, const std::string& fen);
// root_moves of the current game position.
void generate_game_root_moves(Worker& worker);
// Plays typed coordinate moves ("E2E4", "00") on the game board as the
// interpreter and the main loop do, regenerating the root moves after each.
void play_typed_moves(Worker& worker, std::initializer_list<const char*> moves);

// The .PAR bytes of the initial position with White to move.
std::string initial_par();
