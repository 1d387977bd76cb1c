// Why a search returned ABORT_SCORE: the codes the interpreter leaves in
// `abort_reason` and the search and the main loop act on.
#pragma once

#include <cstdint>

constexpr int32_t ABORT_NONE = 0;               // nothing to act on: the search goes on
constexpr int32_t ABORT_RESTART = 1;            // new input: the decision starts again
constexpr int32_t ABORT_MOVE_NOW = 7;           // time is up or "?": play the best move so far
constexpr int32_t ABORT_QUIT = 9;               // QUIT / END: save the game and leave
constexpr int32_t ABORT_NEW_GAME = 10;          // NEW, RESULT, AN, a full record: save, then a fresh game
constexpr int32_t ABORT_MAIN_LOOP = 11;         // sides or settings changed: the main loop decides anew
constexpr int32_t ABORT_NEW_GAME_UNSAVED = 12;  // T <seconds>: a fresh game without saving
constexpr int32_t ABORT_POSITION_LOADED = 13;   // LP: the loaded position starts a game
constexpr int32_t ABORT_EDIT = 44;              // EDIT: the board editor runs
constexpr int32_t ABORT_SET_POSITION = 45;      // FENPOS / setboard: the new position starts a game

// Codes from ABORT_QUIT up leave the decision for the main loop.
inline bool abort_leaves_decision(int32_t reason) { return reason >= ABORT_QUIT; }
