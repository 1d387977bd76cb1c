#include "records/game_result.h"

#include <cstring>
#include <memory>
#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "book/san.h"

namespace {

constexpr const char* WHITE_WINS = "1-0";
constexpr const char* BLACK_WINS = "0-1";
constexpr const char* DRAWN = "1/2-1/2";
constexpr const char* UNFINISHED = "*";

const char* win_for(int32_t colour) { return colour == 1 ? WHITE_WINS : BLACK_WINS; }

// Mate or stalemate on the game position; nullptr when the side to move has
// a move (or the position has not one king per colour, where nothing is decided).
const char* board_result(const Game& game) {
    int white_kings = 0, black_kings = 0;
    for (int s = 21; s <= 98; ++s) {
        white_kings += game.board[s] == 6;
        black_kings += game.board[s] == -6;
    }
    if (white_kings != 1 || black_kings != 1) return nullptr;
    // The game position on a board of its own: a search may hold its board.
    const auto board = std::make_unique<Position>();
    board->setup_search_position(game);
    if (generate_legal_root_moves(*board, nullptr) > 0) return nullptr;
    return board->king_attacked(game.side) ? win_for(-game.side) : DRAWN;
}

}  // namespace

void reset_game_result(Game& game) {
    game.gui_result.clear();
    game.resigned_side = 0;
    game.draw_claimed = 0;
}

void note_result_command(Game& game, const char* raw_line) {
    const char* p = raw_line;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t') ++p;  // the command word
    while (*p == ' ' || *p == '\t') ++p;
    const std::size_t length = std::strcspn(p, " \t\r\n");
    const std::string word(p, length);
    for (const char* token : {WHITE_WINS, BLACK_WINS, DRAWN, UNFINISHED})
        if (word == token) game.gui_result = word;
}

void note_resignation(Game& game, int32_t colour) { game.resigned_side = colour; }

const char* game_result(const Game& game) {
    if (!game.gui_result.empty()) return game.gui_result.c_str();
    if (const char* decided = board_result(game)) return decided;
    if (game.resigned_side != 0) return win_for(-game.resigned_side);
    if (game.draw_claimed) return DRAWN;
    return UNFINISHED;
}
