/*
 * Routes opening and probing to the book.bin reader when mode is 2 and to the book.dat reader
 * otherwise. open_book closes any earlier file first, so a reopen never leaves a handle behind.
 */
#include "book/book.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/random.h"
#include "book/book_bin.h"
#include "book/book_dat.h"

Book::~Book() { close_book(); }

void Book::reset_book_settings() {
    mode = 1;
    misses = 0;
    path[0] = 0;
}

int Book::open_book() {
    close_book();
    if (mode == 2) return open_bin_book();
    return open_dat_book();
}

void Book::close_book() {
    if (handle) std::fclose(handle);
    handle = nullptr;
}

int Book::probe_book(Position& pos) {
    if (mode == 2) return probe_bin_book(pos);
    return probe_dat_book(pos);
}

int Book::random_range(int lo, int hi) { return lo + static_cast<int>(random.next() / 32767.0 * (hi - lo + 1)); }

bool book_move_is_legal(Position& pos, int index) {
    const int32_t saved_follow_pv = pos.follow_pv;  // unmake clears it
    pos.make_move(index);
    // make_move has already flipped side, so -pos.side is the side that just moved, whose king
    // must not be attacked.
    const bool legal = pos.king_attacked(-pos.side) == 0;
    pos.unmake_move(index);
    pos.follow_pv = saved_follow_pv;
    return legal;
}
