#include "board/repetition.h"

#include <cstdint>
#include <initializer_list>

namespace {

constexpr int A1 = 21, E1 = 25, H1 = 28, A8 = 91, E8 = 95, H8 = 98;
constexpr int PAWN = 1;
constexpr int OCCURRENCES_FOR_A_DRAW = 3;

// The castling state of a game position: the move counts of the kings' and
// rooks' home squares and the castled flags.
struct CastlingState {
    int moves[120] = {};
    int32_t castled_white = 0, castled_black = 0;

    // The four rights (White king side, queen side, Black king side, queen
    // side) as bits, with the men of the game board now.
    unsigned rights(const int8_t* board) const {
        const bool r[4] = {castling_right(board, E1, H1, 1, castled_white, moves[E1], moves[H1]),
                           castling_right(board, E1, A1, 1, castled_white, moves[E1], moves[A1]),
                           castling_right(board, E8, H8, -1, castled_black, moves[E8], moves[H8]),
                           castling_right(board, E8, A8, -1, castled_black, moves[E8], moves[A8])};
        unsigned bits = 0;
        for (int k = 0; k < 4; ++k)
            if (r[k]) bits |= 1u << k;
        return bits;
    }
    // The state before `p.move` was played: its counts as the game moves made them.
    void take_back(const GamePosition& p) {
        const MoveEntry& m = p.move;
        --moves[m.from];
        if (m.captured != 0 && is_rook_corner(m.to)) --moves[m.to];
        if (m.special == SPECIAL_CASTLE_KING || m.special == SPECIAL_CASTLE_QUEEN)
            (p.side == 1 ? castled_white : castled_black) = 0;
    }
};

// The en-passant target of the game position when a pawn of the side to move
// stands on a square from which it takes there; else 0.
uint8_t capturable_ep_target(const Game& game) {
    const int target = game.ep_square;
    if (target < A1 || target > H8) return 0;
    // White takes on the sixth rank from the fifth, Black on the third from the fourth.
    const int left = game.side == 1 ? target - 11 : target + 9;
    const int right = game.side == 1 ? target - 9 : target + 11;
    const int pawn = game.side * PAWN;
    return game.board[left] == pawn || game.board[right] == pawn ? static_cast<uint8_t>(target) : 0;
}

GamePosition game_position(const Game& game) {
    GamePosition p;
    for (int s = A1; s <= H8; ++s) {
        const int c = game.board[s];
        if (c != 0 && c >= -6 && c <= 6) p.men ^= zob_pair(s, c);
    }
    p.side = static_cast<int8_t>(game.side);
    p.ep_target = capturable_ep_target(game);
    return p;
}

bool on_board(int square) { return square >= A1 && square <= H8; }

}  // namespace

void note_game_position(Game& game, int n, const MoveEntry& m, bool irreversible) {
    if (n < 0 || n >= MAX_GAME_PLIES || !on_board(m.from) || !on_board(m.to)) return;
    game.played_from[n] = game_position(game);
    game.played_from[n].irreversible = irreversible;
    game.played_from[n].move = m;
    game.played_from[n].halfmoves = static_cast<uint16_t>(game.fifty_move_count);
}

bool game_position_occurred_three_times(const Game& game) {
    const GamePosition now = game_position(game);
    CastlingState state;
    for (int s : {A1, E1, H1, A8, E8, H8}) state.moves[s] = game.moved_count[s];
    state.castled_white = game.castled.white;
    state.castled_black = game.castled.black;
    const unsigned rights_now = state.rights(game.board);
    const int n = game.move_count < MAX_GAME_PLIES ? game.move_count : MAX_GAME_PLIES;
    int occurrences = 1;
    for (int k = n - 1; k >= 0 && !game.played_from[k].irreversible; --k) {
        state.take_back(game.played_from[k]);
        if (game.played_from[k].same_as(now) && state.rights(game.board) == rights_now &&
            ++occurrences >= OCCURRENCES_FOR_A_DRAW)
            return true;
    }
    return false;
}
