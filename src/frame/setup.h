// Putting an arbitrary position on the game board: the edit mode (EDIT) and
// one line of Forsyth-Edwards Notation (FENPOS).
#pragma once

#include <cstdint>

struct Worker;

constexpr int FEN_BUFFER_SIZE = 100;  // longer than any FEN: 71 placement characters and the fields

// The FENPOS line as read.
struct FenLine {
    char text[FEN_BUFFER_SIZE + 1] = {};  // blank padded
    int32_t length = 0;                   // characters stored in text
};

// ---- functions ----------------------------------------------------------------
// Reads edit lines ('#', 'C', 'Pe2', 'Xe2', ...) until "EXIT" or '.', then
// derives castling state from the kings' squares; the side to move is the
// colour selected last.  The game record starts again from 0, at move 1
// with the half-move clock at 0.
void edit_position(Worker& worker);
// Reads one line into `line`.  The line ends at carriage return, Escape,
// or a line feed after at least one stored character.  A line longer than
// FEN_BUFFER_SIZE is read to its end, refused with an error message and
// leaves `line` as it was (false).
bool read_fen_line(FenLine& line);
// Places the first `length` characters of `text` (placement, side and
// castling field) on the game board; en passant and clocks are not read
// (the game starts at move 1 with the half-move clock at 0).
void set_position_from_fen(Worker& worker, const char* text, int length);
