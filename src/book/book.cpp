// Placeholder until the book readers land: no book moves.
#include "book/book.h"

#include "board/random.h"

int32_t book_mode = 1;
int32_t book_misses = 0;
char book_path[99] = "";

int open_book() { return 0; }
void close_book() {}
int probe_book() {
    ++book_misses;
    return -1;
}
int random_range(int lo, int hi) { return lo + static_cast<int>(rand15() / 32767.0 * (hi - lo + 1)); }
