// Putting an arbitrary position on the game board: the edit mode (EDIT) and
// one line of Forsyth-Edwards Notation (FENPOS).
#pragma once

#include <cstdint>

constexpr int FEN_BUFFER_SIZE = 50;

// ---- globals --------------------------------------------------------------------
extern char fen_buffer[FEN_BUFFER_SIZE + 1];  // the FENPOS line, blank padded
extern int32_t fen_length;                    // characters stored in fen_buffer (at most 50)

// ---- functions ----------------------------------------------------------------
// Reads edit lines ('#', 'C', 'Pe2', 'Xe2', ...) until "EXIT" or '.', then
// derives castling state from the kings' squares; the side to move is the
// colour selected last.
void edit_position();
// Reads one line into fen_buffer.  The line ends at carriage return, Escape,
// or a line feed after at least one stored character.
void read_fen_line();
// Places the first `length` characters of `text` (placement and side only)
// on the game board; castling, en passant and clocks are not read.
void set_position_from_fen(const char* text, int length);
