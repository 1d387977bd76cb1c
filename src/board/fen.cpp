/*
 * Reads and writes FEN on the 10-wide mailbox, where square 21 is a1 and 98 is h8.
 * set_position_from_full_fen parses into a local cells array and checks layout, kings, pawn ranks,
 * castling and en passant. It then tests on the search board whether the side not to move is
 * attacked, and only after that writes the Game and calls setup_search_position, so a refused FEN
 * leaves the Game untouched. Castling rights are stored as moved_count flags on the king and rook
 * squares, and fen_of turns them back into KQkq through castling_right.
 */
#include "board/fen.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"

namespace {

// Piece code of a FEN letter: upper case White, lower case Black; 0 otherwise.
int code_of(char c) {
    // Subtracting 32 upper-cases the letter, and the type is negated for Black: 'n' gives minus
    // the knight's code.
    if (c >= 'a' && c <= 'z') return -piece_type_of_letter(static_cast<char>(c - 32));
    return piece_type_of_letter(c);
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool Position::set_position_from_full_fen(Game& game, const std::string& fen, std::string* error) {
    std::istringstream in(fen);
    std::string placement, side_text, castling = "-", ep = "-";
    long halfmove = 0, fullmove = 1;
    if (!(in >> placement >> side_text)) return fail(error, "missing fields");
    in >> castling >> ep;
    if (!(in >> halfmove)) halfmove = 0;
    if (!(in >> fullmove)) fullmove = 1;
    if (halfmove < 0 || halfmove > MAX_FEN_HALFMOVE_CLOCK) return fail(error, "bad half-move clock");

    int8_t cells[120];
    // The 120 cells form 12 rows of 10; rows 0, 1, 10 and 11 and columns 0 and 9 are border set to
    // OFF_BOARD, and the inner squares start empty: 21 is row 2, column 1, that is a1.
    for (int s = 0; s < 120; ++s) cells[s] = (s / 10 < 2 || s / 10 > 9 || s % 10 == 0 || s % 10 == 9) ? OFF_BOARD : 0;
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            // A '/' is accepted only after a full rank and never after rank 1, since ranks count
            // down from 7.
            if (file != 8 || rank == 0) return fail(error, "bad rank layout");
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            // Digits add empty squares; "54" on one rank reaches 9 and is refused.
            file += c - '0';
            if (file > 8) return fail(error, "rank too long");
        } else if (int code = code_of(c)) {
            if (file >= 8) return fail(error, "rank too long");
            // Index 21 + file + 10 * rank: e4 (file 4, rank 3) gives 55.
            cells[21 + file + 10 * rank] = static_cast<int8_t>(code);
            ++file;
        } else {
            return fail(error, std::string("bad character '") + c + "' in placement");
        }
    }
    // At the end, rank must be 0 and file 8, meaning eight full ranks were read.
    if (rank != 0 || file != 8) return fail(error, "placement needs eight ranks of eight squares");
    if (side_text != "w" && side_text != "b") return fail(error, "side to move must be w or b");
    const int colour = side_text == "w" ? 1 : -1;

    int white_kings = 0, black_kings = 0;
    for (int s = 21; s <= 98; ++s) {
        if (cells[s] == 6) ++white_kings;
        if (cells[s] == -6) ++black_kings;
        // Squares below 31 or above 88 are rows 2 and 9 plus border cells, so a pawn on rank 1 or
        // 8 is refused.
        if ((cells[s] == 1 || cells[s] == -1) && (s < 31 || s > 88)) return fail(error, "pawn on first or last rank");
    }
    if (white_kings != 1 || black_kings != 1) return fail(error, "need exactly one king of each colour");

    if (castling.empty()) return fail(error, "bad castling field");
    bool wk = false, wq = false, bk = false, bq = false;
    if (castling != "-") {
        for (char c : castling) {
            if (c == 'K')
                wk = true;
            else if (c == 'Q')
                wq = true;
            else if (c == 'k')
                bk = true;
            else if (c == 'q')
                bq = true;
            else
                return fail(error, "bad castling field");
        }
    }
    int ep_sq = 0;
    if (ep != "-") {
        // Only ranks 3 and 6 pass the syntax check; the square is 21 + file + 10 * (rank - 1), so
        // e3 gives 45.
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6'))
            return fail(error, "bad en-passant square");
        ep_sq = 21 + (ep[0] - 'a') + 10 * (ep[1] - '1');
        // Only meaningful when the double-stepped pawn stands in front of it.
        const int pawn_sq = colour == 1 ? ep_sq - 10 : ep_sq + 10;
        // The square is kept only if its rank fits the side to move (6 for White), an enemy pawn
        // stands just beyond it and the square itself is empty; otherwise it is silently dropped
        // to 0 rather than refused. Example: White to move with d6 gives 74, and square 64 must
        // hold -1.
        if ((colour == 1 && ep[1] != '6') || (colour == -1 && ep[1] != '3') || cells[pawn_sq] != -colour ||
            cells[ep_sq] != 0)
            ep_sq = 0;
    }

    // Check the side not to move is not in check, on the search board.
    int8_t saved_board[120];
    // The search board is borrowed for the attack test, so its state is saved in order to restore
    // it if the FEN is refused.
    std::memcpy(saved_board, board, sizeof board);
    const int32_t saved_side = side, saved_wk = white_king_sq, saved_bk = black_king_sq;
    const Bitboard saved_sets[15] = {white_pawns,   white_knights, white_bishops, white_rooks,   white_queens,
                                     white_king_bb, black_pawns,   black_knights, black_bishops, black_rooks,
                                     black_queens,  black_king_bb, white_pieces,  black_pieces,  occupied};
    const int32_t saved_counts[2] = {white_piece_count, black_piece_count};
    std::memcpy(board, cells, sizeof board);
    rebuild_bitboards();
    // When White is to move, Black's king must not be attacked by White, and the other way round.
    const int opponent_attacked =
        colour == 1 ? white_attacks_mailbox(black_king_sq) : black_attacks_mailbox(white_king_sq);
    if (opponent_attacked) {
        std::memcpy(board, saved_board, sizeof board);
        side = saved_side;
        white_king_sq = saved_wk;
        black_king_sq = saved_bk;
        Bitboard* sets[15] = {&white_pawns,   &white_knights, &white_bishops, &white_rooks,   &white_queens,
                              &white_king_bb, &black_pawns,   &black_knights, &black_bishops, &black_rooks,
                              &black_queens,  &black_king_bb, &white_pieces,  &black_pieces,  &occupied};
        for (int k = 0; k < 15; ++k) *sets[k] = saved_sets[k];
        white_piece_count = saved_counts[0];
        black_piece_count = saved_counts[1];
        return fail(error, "the side not to move is in check");
    }

    // The Game is written only after every check has passed.
    std::memcpy(game.board, cells, sizeof game.board);
    game.side = colour;
    game.move_count = 0;
    game.fifty_move_count = static_cast<int32_t>(halfmove);
    // Castled flags are cleared; the rights come from moved_count through set_castling_rights.
    game.castled = {0, 0};
    set_castling_rights(game, wk, wq, bk, bq);
    game.ep_square = ep_sq;
    // The full-move number is clamped into 1..MAX_FIRST_MOVE_NUMBER, so 0 or a negative value
    // becomes 1.
    game.first_move_number =
        static_cast<int32_t>(fullmove < 1 ? 1 : (fullmove > MAX_FIRST_MOVE_NUMBER ? MAX_FIRST_MOVE_NUMBER : fullmove));
    setup_search_position(game);
    return true;
}

// Parses into a heap-allocated scratch Game that is thrown away, so only the search board keeps
// the result.
bool Position::set_position_from_full_fen(const std::string& fen, std::string* error) {
    const auto scratch = std::make_unique<Game>();
    return set_position_from_full_fen(*scratch, fen, error);
}

// A square with moved_count 0 counts as unmoved. A rook square is marked moved when its right is
// absent or no rook stands there, and a king square when both of its side's rights are absent or
// the king is not at home. With only "K" and rooks on a1 and h1, square 21 is marked while 28 and
// 25 stay 0.
void set_castling_rights(Game& game, bool white_king_side, bool white_queen_side, bool black_king_side,
                         bool black_queen_side) {
    for (int s = 21; s <= 98; ++s) game.moved_count[s] = 0;
    if (!white_king_side || game.board[28] != 4) game.moved_count[28] = 1;
    if (!white_queen_side || game.board[21] != 4) game.moved_count[21] = 1;
    if ((!white_king_side && !white_queen_side) || game.board[25] != 6) game.moved_count[25] = 1;
    if (!black_king_side || game.board[98] != -4) game.moved_count[98] = 1;
    if (!black_queen_side || game.board[91] != -4) game.moved_count[91] = 1;
    if ((!black_king_side && !black_queen_side) || game.board[95] != -6) game.moved_count[95] = 1;
}

void settle_set_up_castling(Game& game) {
    // Marks b1, c1, f1, g1, b8, c8, f8 and g8 as moved.
    for (int s : {22, 23, 26, 27, 92, 93, 96, 97}) game.moved_count[s] = 1;
    // A side counts as castled when its king is not on e1 or e8.
    game.castled = {game.board[25] == 6 ? 0 : 1, game.board[95] == -6 ? 0 : 1};
}

namespace {

// FEN of a position given as a mailbox, the side to move, the castled flags,
// the counters of moves from each square (castling rights), the en-passant
// target and the two clocks.
std::string fen_of(const int8_t* cells, int colour, const ColourPair& castled_flags, const uint16_t* moved, int ep,
                   int halfmove, int move_number) {
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            int c = cells[21 + file + 10 * rank];
            if (c == 0) {
                ++empty;
                continue;
            }
            if (empty) out += static_cast<char>('0' + empty);
            empty = 0;
            const char* letters = "?PNBRQK";
            char l = letters[c > 0 ? c : -c];
            out += c > 0 ? l : static_cast<char>(std::tolower(l));
        }
        if (empty) out += static_cast<char>('0' + empty);
        if (rank) out += '/';
    }
    out += colour == 1 ? " w " : " b ";
    std::string rights;
    // Passes castling_right the move counters of the king and rook squares.
    auto can = [cells, moved](int king, int rook, int code, int colour_flag) {
        return castling_right(cells, king, rook, code, colour_flag, moved[king], moved[rook]);
    };
    if (can(25, 28, 1, castled_flags.white)) rights += 'K';
    if (can(25, 21, 1, castled_flags.white)) rights += 'Q';
    if (can(95, 98, -1, castled_flags.black)) rights += 'k';
    if (can(95, 91, -1, castled_flags.black)) rights += 'q';
    out += rights.empty() ? "-" : rights;
    if (ep) {
        out += ' ';
        // Converts the square back to text: 45 gives file 45 % 10 - 1 = 4 ('e') and rank 45 / 10 -
        // 2 = 2 ('3').
        out += static_cast<char>('a' + ep % 10 - 1);
        out += static_cast<char>('1' + ep / 10 - 2);
    } else {
        out += " -";
    }
    out += " " + std::to_string(halfmove) + " " + std::to_string(move_number);
    return out;
}

}  // namespace

std::string Position::position_to_fen(int32_t halfmove_clock) const {
    // At ply 0 the root en-passant square is used, deeper plies use ep_square[ply], and the
    // full-move number is always 1.
    return fen_of(board, side, castled[ply], moved_count, ply == 0 ? root_ep_square : ep_square[ply], halfmove_clock,
                  1);
}

// Uses the game's own clocks and first move number, with the move counters passed in separately.
std::string game_position_to_fen(const Game& game, const uint16_t* moved) {
    return fen_of(game.board, game.side, game.castled, moved, game.ep_square, game.fifty_move_count,
                  game.first_move_number);
}
