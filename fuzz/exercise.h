// What the engine does with a position a reader has put up: the root list,
// each root move made and taken back, the evaluation.
#pragma once

// Copies the game position to the search board and, when it has exactly one
// king per colour (the only positions the engine searches), generates the
// root moves, makes and unmakes each, evaluates, and checks the position
// model; a broken model aborts.
void fuzz_exercise_game_position();
