/*
 * Converts between mailbox square indices and two-character coordinate text, maps upper-case piece
 * letters to piece types, and builds move text from a MoveEntry's squares; uci_move_text builds on
 * square_pair_text, which builds on square_text.
 */
#include "board/notation.h"

#include <cstdint>

void square_text(int square, char* text) {
    // Narrowing to int8_t wraps values above 127 to negatives, so they fall into the "--" range
    // too.
    const int s = static_cast<int8_t>(square);
    if (s < 21 || s > 98) {
        text[0] = text[1] = '-';
    } else {
        text[0] = static_cast<char>('A' + s % 10 - 1);
        // Square 35 gives 'A' + 5 - 1 = 'E' and '1' + 3 - 2 = '2', so "E2".
        text[1] = static_cast<char>('1' + s / 10 - 2);
    }
    text[2] = 0;
}

int text_square(const char* text) {
    if (text[0] < 'A' || text[0] > 'H' || text[1] < '1' || text[1] > '8') return -1;
    // "E2" gives 21 + 4 + 10 * 1 = 35, the inverse of square_text.
    return 21 + (text[0] - 'A') + 10 * (text[1] - '1');
}

int piece_type_of_letter(char c) {
    switch (c) {
    case 'P': return 1;
    case 'N': return 2;
    case 'B': return 3;
    case 'R': return 4;
    case 'Q': return 5;
    case 'K': return 6;
    default: return 0;
    }
}

std::string square_pair_text(const MoveEntry& m, const char* separator) {
    char from[3], to[3];
    square_text(m.from, from);
    square_text(m.to, to);
    return std::string(from) + separator + to;
}

std::string uci_move_text(const MoveEntry& m) {
    std::string text = square_pair_text(m, "");
    for (char& c : text)
        if (c >= 'A' && c <= 'H') c = static_cast<char>(c - 'A' + 'a');
    static const char promotion_letters[6] = {0, 0, 'n', 'b', 'r', 'q'};
    // Castling codes (65, 66) fall outside 2..5, so they get no suffix.
    if (m.special >= 2 && m.special <= 5) text += promotion_letters[m.special];
    return text;
}
