// Opening books "book.dat" and "book.bin": the interface the root decision and
// the start-up use, and the state both readers share.
//
// book_mode picks the reader at start-up: 2 reads "book.bin" (book_bin.h),
// every other value "book.dat" (book_dat.h).  Both leave a chosen root move in
// move_list[0] and count the decisions in a row that found no book move.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/position.h"

// ---- constants ------------------------------------------------------------------
constexpr int BOOK_CANDIDATES = 69;  // capacity of book_candidates

// ---- globals --------------------------------------------------------------------
extern int32_t book_mode;                           // OPENBOOK: 0 no book moves, 2 book.bin, other values book.dat
extern int32_t book_misses;                         // consecutive decisions without a book move
extern char book_path[99];                          // BOOK_PATH: directory of book.bin
extern std::FILE* book_handle;                      // the open book file of either format, nullptr when none
extern MoveEntry book_candidates[BOOK_CANDIDATES];  // moves of the last probe: score = weight, from, to
extern int32_t book_candidate_count;                // used entries of book_candidates

// ---- functions ----------------------------------------------------------------
// Start values: OPENBOOK 1, no book path, no misses.
void reset_book_settings();
// Opens the selected book; 0 on success, -1 when the run must end.  A book
// file that cannot be opened is not fatal: the status text says so, 0 is
// returned and every probe then finds nothing.
int open_book();
// Closes the book file of either format (harmless when none is open).
void close_book();
// Chooses a book move among move_list[0 .. moves_added-1] (the root moves) and
// copies it into move_list[0]; 0 when found, -1 when none.
int probe_book(Position& pos);
// lo + trunc(rand15() / 32767.0 * (hi - lo + 1)); hi + 1 when rand15() is 32767.
int random_range(int lo, int hi);
// Does root move move_list[index] leave the mover's own king unattacked?
// Makes and unmakes the move on the search position (follow_pv kept).
bool book_move_is_legal(Position& pos, int index);
