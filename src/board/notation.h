// Text forms of squares and moves.
#pragma once

#include <string>

#include "board/position.h"

// ---- functions ----------------------------------------------------------------
// Two characters and a terminator: 'A' + file - 1 and '1' + rank; "--" for a
// square below 21 or above 98 (taken as a signed 8-bit value).
void square_text(int square, char* text);
// 'A'..'H' then '1'..'8' (upper case) to a square; -1 for anything else.
int text_square(const char* text);
// Piece type of an upper-case letter: P 1, N 2, B 3, R 4, Q 5, K 6; else 0.
int piece_type_of_letter(char c);
// The move's two squares as square_text writes them, with `separator`
// between them ("E2-E4", "E2E4" with "").
std::string square_pair_text(const MoveEntry& m, const char* separator);
// Coordinate form of a move for UCI: "e2e4", castling as the king's move
// ("e1g1"), a promotion with the piece in lower case ("e7e8q").
std::string uci_move_text(const MoveEntry& m);
