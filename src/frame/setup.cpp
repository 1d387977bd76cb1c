#include "frame/setup.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/fen.h"
#include "board/notation.h"
#include "board/position.h"
#include "frame/console.h"
#include "frame/output.h"
#include "search/state.h"

namespace {

constexpr int EDIT_LINE_LIMIT = 6;

// One edit line: upper-cased, '#'..'Z' kept, at most six characters (later
// ones overwrite the sixth); five blanks when nothing was typed.
void read_edit_line(char* line) {
    std::memset(line, 0, EDIT_LINE_LIMIT + 1);
    std::memset(line, ' ', 5);
    int i = 0;
    for (;;) {
        int c = read_char();
        if (c == INPUT_ENDED) {  // ends the edit, as "." does
            line[0] = '.';
            break;
        }
        if (c == 10 || c == 13) break;
        if (c == 9 && i > 0) break;
        if (c > 96) c -= 32;
        if (c < '#' || c > 'Z') continue;
        line[i] = static_cast<char>(c);
        if (++i >= EDIT_LINE_LIMIT) i = EDIT_LINE_LIMIT - 1;
    }
}

void find_kings(Worker& worker) {
    for (int s = 21; s <= 98; ++s) {
        if (worker.game().board[s] == 6) worker.white_king_sq = s;
        if (worker.game().board[s] == -6) worker.black_king_sq = s;
    }
}

}  // namespace

void edit_position(Worker& worker) {
    worker.game().side = 0;
    int colour = 1;
    char line[EDIT_LINE_LIMIT + 1];
    for (;;) {
        read_edit_line(line);
        if (worker.settings().frit_mode) write_linef("echo %s", line);
        if (line[0] == 'C') {
            colour = -colour;
        } else if (line[0] == '#') {
            for (int s = 0; s < 120; ++s)
                if (worker.game().board[s] != OFF_BOARD) worker.game().board[s] = 0;
        } else if (std::strncmp(line, "EXIT", 4) == 0 || line[0] == '.') {
            break;
        } else if (line[1] >= 'A' && line[1] <= 'H' && line[2] >= '1' && line[2] <= '8') {
            const int square = 21 + (line[1] - 'A') + 10 * (line[2] - '1');
            if (line[0] == 'X')
                worker.game().board[square] = 0;
            else if (const int piece = piece_type_of_letter(line[0]))
                worker.game().board[square] = static_cast<int8_t>(piece * colour);
        }
    }
    for (int s = 21; s <= 98; ++s) worker.game().moved_count[s] = 0;
    settle_set_up_castling(worker.game());
    if (worker.game().board[25] != 6) worker.game().moved_count[25] = 1;
    if (worker.game().board[95] != -6) worker.game().moved_count[95] = 1;
    worker.game().side = colour;
    find_kings(worker);
    worker.game().ep_square = worker.root_ep_square = 0;
    // A new game starts on the position: the moves before it are no part of it.
    worker.game().move_count = 0;
    worker.game().first_move_number = 1;
    worker.game().fifty_move_count = 0;
}

bool read_fen_line(FenLine& read) {
    char line[FEN_BUFFER_SIZE + 1];
    std::memset(line, ' ', FEN_BUFFER_SIZE);
    line[FEN_BUFFER_SIZE] = 0;
    int length = 0;
    bool too_long = false;
    for (;;) {
        const int c = read_char();
        if (c == INPUT_ENDED) return false;  // no position: the front end quits next
        if (c == 13 || c == 27) break;
        if (c == 10) {
            if (length > 0 || too_long) break;  // a line feed alone ends a line too, once it holds something
            continue;
        }
        if (c < 32 || c > 127) continue;
        if (length == FEN_BUFFER_SIZE) {
            too_long = true;  // read on to the line end, keep nothing
            continue;
        }
        line[length++] = static_cast<char>(c);
    }
    if (too_long) {
        write_linef("Error (FEN line too long): more than %d characters", FEN_BUFFER_SIZE);
        return false;
    }
    std::memcpy(read.text, line, sizeof read.text);
    read.length = length;
    return true;
}

void set_position_from_fen(Worker& worker, const char* text, int length) {
    worker.game().move_count = 0;
    worker.game().first_move_number = 1;
    worker.game().fifty_move_count = 0;
    for (int s = 0; s < 120; ++s) {
        const bool border = s / 10 < 2 || s / 10 > 9 || s % 10 == 0 || s % 10 == 9;
        worker.game().board[s] = border ? OFF_BOARD : 0;
    }
    static const char letters[] = "PNBRQKpnbrqk";
    int base = 91, offset = 0, colour = 1;
    int k = 0;
    bool side_read = false;
    for (; k < length && text[k] != 0; ++k) {
        const char c = text[k];
        if (c == ' ') {
            colour = k + 1 < length && text[k + 1] == 'w' ? 1 : -1;
            if (k + 1 >= length) colour = 1;  // nothing after the blank: no side field
            side_read = k + 1 < length;
            k += 2;
            break;
        }
        const char* hit = std::strchr(letters, c);
        if (hit && c != 0) {
            const int index = static_cast<int>(hit - letters);
            const int code = index < 6 ? index + 1 : -(index - 5);
            if (offset <= 7) worker.game().board[base + offset] = static_cast<int8_t>(code);  // beyond h: lost
            ++offset;
        } else if (c >= '1' && c <= '8') {
            offset += c - '0';
        } else if (c == '/') {
            base -= 10;
            offset = 0;
        } else {
            continue;
        }
        if (base < 21) break;  // White to move
    }
    // The castling field after the side: K, Q, k and q grant the rights,
    // anything else grants none.  Without the field nobody may castle.
    static const char right_letters[] = "KQkq";
    bool rights[4] = {false, false, false, false};
    if (side_read) {
        while (k < length && text[k] == ' ') ++k;
        for (; k < length && text[k] != ' ' && text[k] != 0; ++k)
            if (const char* right = std::strchr(right_letters, text[k])) rights[right - right_letters] = true;
    }
    set_castling_rights(worker.game(), rights[0], rights[1], rights[2], rights[3]);
    settle_set_up_castling(worker.game());
    worker.game().ep_square = 0;
    find_kings(worker);
    worker.game().side = colour;
}
