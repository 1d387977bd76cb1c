/*
 * Turns FEN text into engine positions, and engine moves back into coordinate text, for the tests.
 * A refused FEN fails the test but still leaves the initial position set up. The engine's squares
 * run ten to a rank, with a1 at 21, and coord_text undoes that numbering.
 */
#include "support/test_position.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/movegen.h"
#include "board/ordering.h"

void set_up(Position& p, Game& game, const std::string& fen) {
    std::string error;
    if (p.set_position_from_full_fen(game, fen, &error)) return;
    ADD_FAILURE() << fen << ": " << error;
    // The rest of the test then runs on a sound position, never on an empty one.
    p.set_position_from_full_fen(game, START_FEN, &error);
}

void set_up(Position& p, const std::string& fen) {
    // The game is freed when this call returns.
    const auto game = std::make_unique<Game>();
    set_up(p, *game, fen);
}

std::unique_ptr<Position> position_from_fen(const std::string& fen) {
    auto p = std::make_unique<Position>();
    set_up(*p, fen);
    return p;
}

void generate_root_moves(Position& p) {
    p.move_top = 0;
    p.ply_list_start[0] = 0;
    p.in_check = p.king_attacked(p.side) == 1 ? 1 : 0;
    p.generate_moves(nullptr);
    p.ply_list_start[1] = p.move_top;
}

std::string coord_text(const MoveEntry& m) {
    std::string s;
    s += static_cast<char>('a' + m.from % 10 - 1);
    // The file comes from from % 10 - 1 and the rank from from / 10 - 2, so e4 at 55 gives 'e' and
    // '4'.
    s += static_cast<char>('1' + m.from / 10 - 2);
    s += static_cast<char>('a' + m.to % 10 - 1);
    s += static_cast<char>('1' + m.to / 10 - 2);
    if (is_promotion(m.special)) s += "..nbrq"[m.special];
    return s;
}

std::vector<std::string> move_texts(const Position& p, int begin, int end) {
    std::vector<std::string> out;
    for (int i = begin; i < end; ++i) out.push_back(coord_text(p.move_list[i]));
    return out;
}

int find_move(const Position& p, const std::string& text, int begin, int end) {
    // The first matching entry wins.
    for (int i = begin; i < end; ++i)
        if (coord_text(p.move_list[i]) == text) return i;
    return -1;
}
