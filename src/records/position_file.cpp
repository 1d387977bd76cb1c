/*
 * Saves and restores a bare board as a 66-byte position file. save_position writes a side byte,
 * then one letter per square, mapping each of the 64 squares through square_of onto the 10-wide
 * mailbox board. load_position reads the same layout back: it first fills all 120 board entries
 * with OFF_BOARD, then places the 64 squares and rebuilds the game counters from the board alone.
 * Both build their path with position_file_path, so names that share their first eight characters
 * (or the part before a blank) share a file.
 */
#include "records/position_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "board/position.h"
#include "search/worker.h"

namespace {

// Both tables are indexed by the size of the piece code, and index 0 is the blank of an empty
// square. code_of_letter gives +t for a white letter, -t for a black one and 0 for any other byte,
// so an unknown letter loads as an empty square.
constexpr char WHITE_LETTERS[7] = {' ', 'B', 'P', 'L', 'T', 'D', 'K'};  // by piece type
constexpr char BLACK_LETTERS[7] = {' ', 'b', 'p', 'l', 't', 'd', 'k'};

int8_t code_of_letter(char c) {
    for (int t = 1; t <= 6; ++t) {
        if (c == WHITE_LETTERS[t]) return static_cast<int8_t>(t);
        if (c == BLACK_LETTERS[t]) return static_cast<int8_t>(-t);
    }
    return 0;
}

// For example, k = 0 gives 21 (a1), k = 7 gives 28 (h1) and k = 63 gives 21 + 7 + 70 = 98 (h8).
inline int square_of(int k) { return 21 + k % 8 + 10 * (k / 8); }  // k = 0 (a1) .. 63 (h8)

}  // namespace

void position_file_path(const char* name, char* path, int size) {
    char cut[9] = "";
    int n = 0;
    // At most eight characters are kept. The longest path, "./sav/" plus 8 characters plus ".PAR"
    // and its terminator, needs 19 bytes, well inside the callers' 32.
    while (n < 8 && name[n] != 0 && name[n] != ' ') {
        cut[n] = name[n];
        ++n;
    }
    cut[n] = 0;
    std::snprintf(path, static_cast<std::size_t>(size), "./sav/%s.PAR", cut);
}

int save_position(const Game& game, const char* name) {
    char path[32];
    position_file_path(name, path, sizeof path);
    std::error_code ignored;
    std::filesystem::create_directory("sav", ignored);  // no harm when it exists
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return -1;
    char bytes[PAR_FILE_SIZE];
    // A side of 1 writes 'W'; any other value writes 'S'.
    bytes[0] = game.side == 1 ? 'W' : 'S';
    for (int k = 0; k < 64; ++k) {
        const int code = game.board[square_of(k)];
        char letter = ' ';
        if (code >= 1 && code <= 6) letter = WHITE_LETTERS[code];
        if (code <= -1 && code >= -6) letter = BLACK_LETTERS[-code];
        bytes[1 + k] = letter;
    }
    bytes[65] = '.';
    const bool written = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    return std::fclose(f) == 0 && written ? 0 : -1;
}

int load_position(Worker& w, const char* name) {
    char path[32];
    position_file_path(name, path, sizeof path);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    // Only the side byte and the 64 squares are read; the closing '.' is neither read nor checked.
    char bytes[65];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (got < sizeof bytes) return -1;  // a truncated file is refused whole

    for (int s = 0; s < 120; ++s) w.game().board[s] = OFF_BOARD;
    for (int k = 0; k < 64; ++k) {
        const int s = square_of(k);
        w.game().board[s] = code_of_letter(bytes[1 + k]);
    }
    // Any first byte other than 'W' gives Black the move.
    w.game().side = bytes[0] == 'W' ? 1 : -1;
    w.game().castled = {0, 0};
    w.game().move_count = 0;
    w.game().first_move_number = 1;
    w.game().fifty_move_count = 0;
    // An empty square counts as already moved, so a rook missing from its corner rules out
    // castling on that side. The border squares hold OFF_BOARD, not 0, so they get 0.
    for (int s = 21; s <= 98; ++s) w.game().moved_count[s] = w.game().board[s] == 0 ? 1 : 0;
    // With no white king on square 25 (e1), castling counts as done and e1 as moved.
    if (w.game().board[25] != 6) {
        w.game().castled.white = 1;
        w.game().moved_count[25] = 1;
    }
    if (w.game().board[95] != -6) {
        w.game().castled.black = 1;
        w.game().moved_count[95] = 1;
    }
    w.game().ep_square = 0;
    return 0;
}
