// Opening books "book.dat" and "book.bin".
#pragma once

#include <cstdint>

// ---- globals --------------------------------------------------------------------
extern int32_t book_mode;     // OPENBOOK: 0 no book moves, 2 book.bin, other values book.dat
extern int32_t book_misses;   // consecutive decisions without a book move
extern char book_path[99];    // BOOK_PATH: directory of book.bin

// ---- functions ----------------------------------------------------------------
// Opens the selected book; 0 on success, -1 when the run must end.
int open_book();
void close_book();
// Chooses a book move among move_list[0 .. moves_added-1] (the root moves) and
// copies it into move_list[0]; 0 when found, -1 when none.
int probe_book();
// lo + trunc(rand15() / 32767.0 * (hi - lo + 1)).
int random_range(int lo, int hi);
