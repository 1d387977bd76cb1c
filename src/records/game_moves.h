// The game record and the moves of the game: recognising a typed move among
// the root moves, announcing a move to the interface, making a move on the
// game board with its record text, and taking it back.
//
// Everything here works on the game (the worker's game(): its board, side and record) and
// never disturbs the search position, because the interpreter plays the
// opponent's move while a ponder search is running.
#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"
#include "search/worker.h"

// ---- functions ----------------------------------------------------------------
// A new record on the game position: empties all slots (squares 0, texts
// empty), keeps the castling counters of the position as it stands (the
// typed first move may come while a search moves them along its line) and
// forgets the result; the count is not touched.  Must run outside a search.
void clear_game_record(Game& game);

// Recognises the typed move in the 21-character blank-padded line among
// root_moves.  Accepted: the move is copied to move_list[ENTERED_MOVE_INDEX]
// (promotion piece from the typed letter: Q, R, B, N, none for a queen) and
// true is returned.  Rejected: false; a well-formed but illegal move, and a
// promotion with a letter that names no such piece ("e7e8k"), are reported
// to the worker's host as refused (the first 9 characters typed) and leave
// the line; a malformed one is reported nowhere and blanks the line.
bool parse_move(Worker& w, char* line);

// Reports move_list[index] to the worker's host as played (the engine's own
// move: xboard's "move e2e4") or echoed (echo_only, analysis: "echo e2e4");
// nothing in force mode.
void announce_move(Worker& w, int index, bool echo_only);

// Makes move_list[index] on the game board and records it with its text,
// keys and counters, without a word to the interface.  The text is numbered from
// the game's first_move_number: "N. " before a White move, "N... " before a Black move
// that opens the record.  The record's first move also notes the position
// before it as record_start_fen.  Refuses (returns false, changes nothing)
// when the entry is not a move of the side to move on the game board, and
// when the record is full (it holds the longest game the fifty-move rule
// allows), then with a note to the host and no result.
bool record_game_move(Worker& w, int index);
// record_game_move, then announce_move: the engine's own move (the side it
// plays) as "move", any other as an echo.
bool play_game_move(Worker& w, int index);

// Takes back the game's moves[move_count - 1] on the game board.  The caller
// makes sure move_count > 0; the entry stays in its slot for a redo.
void take_back_game_move(Worker& w);
