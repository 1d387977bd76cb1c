// Text forms of squares.
#pragma once

// ---- functions ----------------------------------------------------------------
// Two characters and a terminator: 'A' + file - 1 and '1' + rank; "--" for a
// square below 21 or above 98 (taken as a signed 8-bit value).
void square_text(int square, char* text);
// 'A'..'H' then '1'..'8' (upper case) to a square; -1 for anything else.
int text_square(const char* text);
