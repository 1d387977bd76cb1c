#include "book/book.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/random.h"
#include "book/book_bin.h"
#include "book/book_dat.h"

int32_t book_mode;
int32_t book_misses;
char book_path[99];
std::FILE* book_handle = nullptr;
MoveEntry book_candidates[BOOK_CANDIDATES];
int32_t book_candidate_count = 0;

void reset_book_settings() {
    book_mode = 1;
    book_misses = 0;
    book_path[0] = 0;
}

int open_book() {
    close_book();
    if (book_mode == 2) return open_bin_book();
    return open_dat_book();
}

void close_book() {
    if (book_handle) std::fclose(book_handle);
    book_handle = nullptr;
}

int probe_book(Position& pos) {
    if (book_mode == 2) return probe_bin_book(pos);
    return probe_dat_book(pos);
}

int random_range(int lo, int hi) { return lo + static_cast<int>(rand15() / 32767.0 * (hi - lo + 1)); }

bool book_move_is_legal(Position& pos, int index) {
    const int32_t saved_follow_pv = pos.follow_pv;  // unmake clears it
    pos.make_move(index);
    const bool legal = pos.king_attacked(-pos.side) == 0;
    pos.unmake_move(index);
    pos.follow_pv = saved_follow_pv;
    return legal;
}
