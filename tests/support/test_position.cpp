#include "support/test_position.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/movegen.h"
#include "board/ordering.h"

void setup_test_position(const std::string& fen) {
    std::string error;
    ASSERT_TRUE(set_position_from_full_fen(fen, &error)) << fen << ": " << error;
}

void generate_root_moves() {
    follow_pv = 0;
    root_research = 0;
    std::memset(killers, 0, sizeof killers);
    move_top = 0;
    ply_list_start[0] = 0;
    in_check = king_attacked(side) == 1 ? 1 : 0;
    generate_moves();
    ply_list_start[1] = move_top;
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
