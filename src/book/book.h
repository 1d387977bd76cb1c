// Opening books "book.dat" and "book.bin": the interface the root decision and
// the start-up use, and the state both readers share.
//
// Book::mode picks the reader at start-up: 2 reads "book.bin" (book_bin.h),
// every other value "book.dat" (book_dat.h).  Both leave a chosen root move in
// move_list[0] and count the decisions in a row that found no book move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "board/position.h"
#include "board/random.h"
#include "book/book_bin.h"
#include "book/book_dat.h"

// ---- constants ------------------------------------------------------------------
constexpr int BOOK_CANDIDATES = 69;  // capacity of Book::candidates

// ---- the book -------------------------------------------------------------------
// The opening book of one engine: its settings, the open file of either
// format, what the last probe found and the generator of its random choices.
// Only the deciding worker probes it.
struct Book {
    int32_t mode = 1;             // OPENBOOK: 0 no book moves, 2 book.bin, other values book.dat
    int32_t configured_mode = 1;  // OPENBOOK as the configuration left it (the format UCI's OwnBook switches on)
    int32_t misses = 0;           // consecutive decisions without a book move
    char path[99] = {};           // BOOK_PATH: directory of book.bin
    std::FILE* handle = nullptr;  // the open book file of either format, nullptr when none
    MoveEntry candidates[BOOK_CANDIDATES];  // moves of the last probe: score = weight, from, to
    int32_t candidate_count = 0;            // used entries of candidates
    BinRecord bucket[BIN_BUCKET_LIMIT];     // book.bin: records of the last bucket loaded
    int32_t bucket_count = 0;               // used entries of bucket
    Rand15 random;                          // the random choices among equal moves

    Book() = default;
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    ~Book();  // closes the file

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
    // lo + trunc(next() / 32767.0 * (hi - lo + 1)) of `random`; hi + 1 when it gives 32767.
    int random_range(int lo, int hi);

    // ---- book.bin (book_bin.cpp) ----
    // Writes the open message and opens path + "book.bin" into handle (a
    // missing separator after path is added).  Always 0: without the file
    // every probe finds an empty bucket.
    int open_bin_book();
    // Loads the bucket of `key` into bucket (at most BIN_BUCKET_LIMIT records)
    // and returns the count; 0 for an empty bucket and for any failed seek or
    // read, including offsets outside the file and cut-off buckets.
    int load_bin_bucket(uint64_t key);
    // The book.bin probe behind probe_book(): 0 with the chosen root move in
    // move_list[0]; -1 otherwise (counting a miss only when the bucket had
    // records but no root move led into one).
    int probe_bin_book(Position& pos);

    // ---- book.dat (book_dat.cpp) ----
    // Writes the open message and opens program_dir + "book.dat" into handle.
    // Always 0: without the file the engine plays without book moves, and the
    // status text carries the failure message instead.
    int open_dat_book();
    // Whole records in the open file; 0 without a file or when its length
    // cannot be found.
    int64_t dat_record_count();
    // Collects into candidates the playable moves stored for `key` with the
    // side to move of `pos` (weight turned into the mover's view, -1 records
    // left out, at most BOOK_CANDIDATES); returns their number.  A failed read
    // ends the search as if the key were absent.
    int collect_book_moves(Position& pos, uint32_t key);
    // The book.dat probe behind probe_book(): 0 with the chosen root move in
    // move_list[0]; -1 otherwise (counting a miss when no candidate exists).
    int probe_dat_book(Position& pos);

  private:
    // Reads `size` bytes at `offset` of the open book; false unless all arrive.
    bool read_at(uint64_t offset, void* out, std::size_t size);
    // Reads record `index` of the open book.dat; false on a seek or read error.
    bool read_record(int64_t index, BookRecord* record);
    // Index of any record with `key` (binary search, unsigned order), -1 when
    // none is found or a read fails.  An unsorted file only misses keys.
    int64_t find_key(uint32_t key);
};

// ---- functions ----------------------------------------------------------------
// Does root move move_list[index] leave the mover's own king unattacked?
// Makes and unmakes the move on the search position (follow_pv kept).
bool book_move_is_legal(Position& pos, int index);
