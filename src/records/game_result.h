// The result of the game being recorded, as the record writes it: what the
// GUI said with its result command, else a mate or stalemate on the board,
// else the engine's own resignation or draw claim, else unfinished.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- functions ----------------------------------------------------------------
// A new game: nothing known yet.
void reset_game_result(Game& game);
// The result command ("result 1-0 {White mates}", the line as typed): its
// first word after the command, when that is a PGN result ("1-0", "0-1",
// "1/2-1/2" or "*"), stands for the game; anything else is ignored.
void note_result_command(Game& game, const char* raw_line);
// The engine resigned the game it plays with `colour` (+1 White, -1 Black).
void note_resignation(Game& game, int32_t colour);
// The result token: "1-0", "0-1", "1/2-1/2" or "*".  Looks for mate and
// stalemate on the game position (rebuilding the search position), so it
// must run outside a search.
const char* game_result(const Game& game);
