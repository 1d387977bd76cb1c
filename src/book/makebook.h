// Building a "book.dat" from a PGN file of games: every position of the
// first plies of each game gets a record for the move played there, weighted
// by the results the move brought its side.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Settings of one build.
struct MakebookOptions {
    int plies = 20;     // half-moves taken from the start of each game
    int min_games = 1;  // a move played in fewer games gets no record
    int max_loss = 50;  // a move whose side lost more than this percentage of its games gets weight -1
};

// What a build read and wrote.
struct MakebookStats {
    int64_t games = 0;      // games found in the file
    int64_t used = 0;       // games whose moves went into the book
    int64_t malformed = 0;  // games skipped: broken PGN, bad FEN, unknown or illegal move
    int64_t no_result = 0;  // games skipped: result "*" or none
    int64_t records = 0;    // records written
    int64_t banned = 0;     // of them with weight -1
};

// ---- functions ----------------------------------------------------------------
// Book weight in White's view of a move for `side` (+1 / -1) that brought its
// side `wins`, `draws` and `losses`: -1 when it lost too often, else 4 per win
// plus 2 per draw (at most 32766; always even, so a Black weight is never the
// banned -1), negated for Black.
int16_t makebook_weight(int side, int64_t wins, int64_t draws, int64_t losses, const MakebookOptions& options);
// Reads the games of `pgn_path` and writes the sorted book to `book_path_out`.
// Skipped games are reported one line each on `messages` (may be null).
// Returns 0, or -1 when a file cannot be read or written (`error` says which).
// Changes the game and search positions.
int build_book(const std::string& pgn_path, const std::string& book_path_out, const MakebookOptions& options,
               MakebookStats* stats, std::FILE* messages, std::string* error);
