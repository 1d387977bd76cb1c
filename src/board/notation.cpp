#include "board/notation.h"

#include <cstdint>

void square_text(int square, char* text) {
    const int s = static_cast<int8_t>(square);
    if (s < 21 || s > 98) {
        text[0] = text[1] = '-';
    } else {
        text[0] = static_cast<char>('A' + s % 10 - 1);
        text[1] = static_cast<char>('1' + s / 10 - 2);
    }
    text[2] = 0;
}

int text_square(const char* text) {
    if (text[0] < 'A' || text[0] > 'H' || text[1] < '1' || text[1] > '8') return -1;
    return 21 + (text[0] - 'A') + 10 * (text[1] - '1');
}
