/*
 * Builds the search Position's derived state from its mailbox board: bitboards, king squares,
 * piece counts, key halves, material and per-file pawn counts. setup_search_position copies the
 * game board and state, then runs rebuild_bitboards, compute_keys, compute_material and
 * count_file_pawns in turn; all of them read board, and compute_material also reads side, so both
 * must be set before them. set_initial_position fills a Game with the starting position and seeds
 * material[0] and piece_material[0] directly.
 */
#include "board/position.h"

#include <cstring>

void Position::set_initial_position(Game& game) {
    static const int8_t back[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    game.side = 1;
    game.move_count = 0;
    game.first_move_number = 1;
    for (int s = 0; s < 120; ++s) {
        // Rows 0, 1, 10 and 11 and columns 0 and 9 form the border, so 20 is OFF_BOARD and 21 is
        // a1.
        bool border = s / 10 < 2 || s / 10 > 9 || s % 10 == 0 || s % 10 == 9;
        game.board[s] = border ? OFF_BOARD : 0;
    }
    for (int f = 0; f < 8; ++f) {
        // back[4] is 6, so square 25 gets the white king, matching white_king_sq below.
        game.board[21 + f] = back[f];
        game.board[31 + f] = 1;
        game.board[81 + f] = -1;
        game.board[91 + f] = static_cast<int8_t>(-back[f]);
    }
    white_king_sq = 25;
    black_king_sq = 95;
    game.castled = {0, 0};
    for (int s = 21; s <= 98; ++s) game.moved_count[s] = 0;
    game.ep_square = 0;
    copy_game_state(game);
    material[0] = 0;
    // Both colours' knights, bishops and rooks plus two queens: 4 * (325 + 350 + 500) + 2 * 1070 =
    // 6840.
    piece_material[0] = 4 * (piece_value[2] + piece_value[3] + piece_value[4]) + 2 * piece_value[5];
    game.fifty_move_count = 0;
}

void Position::rebuild_bitboards() {
    white_pawns = white_knights = white_bishops = white_rooks = white_queens = white_king_bb = 0;
    black_pawns = black_knights = black_bishops = black_rooks = black_queens = black_king_bb = 0;
    white_piece_count = black_piece_count = 0;
    Bitboard* white_sets[7] = {nullptr,      &white_pawns,  &white_knights, &white_bishops,
                               &white_rooks, &white_queens, &white_king_bb};
    Bitboard* black_sets[7] = {nullptr,      &black_pawns,  &black_knights, &black_bishops,
                               &black_rooks, &black_queens, &black_king_bb};
    // The loop runs to 119, so border cells are met and skipped by the OFF_BOARD test.
    for (int s = 21; s < 120; ++s) {
        int c = board[s];
        if (c == 0 || c == OFF_BOARD) continue;
        if (c > 0 && c <= 6) {
            *white_sets[c] |= square_bit[s];
            // Only codes 2..5 count as pieces; pawns and kings are left out.
            if (c >= 2 && c <= 5) ++white_piece_count;
            if (c == 6) white_king_sq = s;
        } else if (c < 0 && c >= -6) {
            *black_sets[-c] |= square_bit[s];
            if (c <= -2 && c >= -5) ++black_piece_count;
            if (c == -6) black_king_sq = s;
        }
    }
    white_pieces = white_pawns | white_knights | white_bishops | white_rooks | white_queens | white_king_bb;
    black_pieces = black_pawns | black_knights | black_bishops | black_rooks | black_queens | black_king_bb;
    occupied = white_pieces | black_pieces;
}

BoardKeys keys_of(const int8_t* cells) {
    BoardKeys k{};
    for (int s = 21; s <= 98; ++s) {
        int c = cells[s];
        // Empty cells, border cells and codes outside -6..6 add nothing to the keys.
        if (c == 0 || c >= OFF_BOARD || c < -6 || c > 6) continue;
        k.lo ^= zob_lo(s, c);
        k.hi ^= zob_hi(s, c);
        // The pawn keys take kings as well as pawns.
        if (c == 1 || c == -1 || c == 6 || c == -6) {
            k.pawn_lo ^= zob_lo(s, c);
            k.pawn_hi ^= zob_hi(s, c);
        }
    }
    return k;
}

void Position::compute_keys() {
    const BoardKeys k = keys_of(board);
    hash_lo = k.lo;
    hash_hi = k.hi;
    pawn_hash_lo = k.pawn_lo;
    pawn_hash_hi = k.pawn_hi;
}

void Position::compute_material() {
    piece_material[0] = 0;
    material[0] = 0;
    white_pawn_count = black_pawn_count = 0;
    for (int s = 21; s <= 98; ++s) {
        int c = board[s];
        // Kings add nothing; pawns enter material but not piece_material.
        if (c == 0 || c >= OFF_BOARD || c == 6 || c == -6 || c < -6 || c > 6) continue;
        int t = c > 0 ? c : -c;
        if (t >= 2 && t <= 5) piece_material[0] += piece_value[t];
        material[0] += c > 0 ? piece_value[t] : -piece_value[t];
        if (c == 1) ++white_pawn_count;
        if (c == -1) ++black_pawn_count;
    }
    // Negating for Black gives material[0] from the side to move's view.
    if (side == -1) material[0] = -material[0];
}

void Position::count_file_pawns() {
    for (auto& fp : file_pawns) fp = {0, 0};
    for (int s = 21; s <= 98; ++s) {
        // s % 10 is the file, 1..8, so file_pawns[0] and [9] stay 0.
        if (board[s] == 1) ++file_pawns[s % 10].white;
        if (board[s] == -1) ++file_pawns[s % 10].black;
    }
}

void Position::copy_game_state(const Game& game) {
    std::memcpy(moved_count, game.moved_count, sizeof moved_count);
    // Every ply slot gets the game's castled flags, not only slot 0.
    for (ColourPair& c : castled) c = game.castled;
    ep_square[0] = game.ep_square;
    // The copy is clamped to MAX_GAME_PLIES so it never reads past the game's array.
    const int n = game.move_count < MAX_GAME_PLIES ? game.move_count : MAX_GAME_PLIES;
    std::memcpy(position_history, game.position_history, sizeof(uint32_t) * static_cast<size_t>(n));
}

void Position::setup_search_position(const Game& game) {
    std::memcpy(board, game.board, sizeof board);
    copy_game_state(game);
    side = game.side;
    rebuild_bitboards();
    compute_keys();
    compute_material();
    count_file_pawns();
    ply = 0;
    // The search path's keys follow the game's position_count entries in position_history.
    position_count = game.move_count;
    root_ep_square = ep_square[0];
    move_top = 0;
    ply_list_start[0] = 0;
    // Ply 0's saved keys let unmaking the first move restore the root keys.
    saved_hash_lo[0] = hash_lo;
    saved_hash_hi[0] = hash_hi;
    saved_pawn_hash_lo[0] = pawn_hash_lo;
    saved_pawn_hash_hi[0] = pawn_hash_hi;
}

int popcount64(Bitboard b) { return __builtin_popcountll(b); }

// The 16-bit word tables give the same answers; the builtins are faster.
int highest_square(Bitboard b) { return b ? bit_square[63 - __builtin_clzll(b)] : 0; }
// Both return 0 for an empty set, which is a border index and not a square.
int lowest_square(Bitboard b) { return b ? bit_square[__builtin_ctzll(b)] : 0; }

bool Position::has_castling_right(const int8_t* on, int king, int rook, int code, int32_t castled_flag) const {
    // The counts passed are those of the king's and rook's squares.
    return castling_right(on, king, rook, code, castled_flag, moved_count[king], moved_count[rook]);
}
