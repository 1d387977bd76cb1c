#include "support/test_position.h"

#include <gtest/gtest.h>

#include "board/ordering.h"

void setup_test_position(const std::string& fen) {
    static bool tables = false;
    if (!tables) {
        init_all_tables();
        tables = true;
    }
    std::string error;
    ASSERT_TRUE(set_position_from_full_fen(fen, &error)) << fen << ": " << error;
}

std::string coord_text(const MoveEntry& m) {
    std::string s;
    s += static_cast<char>('a' + m.from % 10 - 1);
    s += static_cast<char>('1' + m.from / 10 - 2);
    s += static_cast<char>('a' + m.to % 10 - 1);
    s += static_cast<char>('1' + m.to / 10 - 2);
    if (is_promotion(m.special)) s += "..nbrq"[m.special];
    return s;
}

std::vector<std::string> move_texts(int begin, int end) {
    std::vector<std::string> out;
    for (int i = begin; i < end; ++i) out.push_back(coord_text(move_list[i]));
    return out;
}
