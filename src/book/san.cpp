/*
 * Turns SAN text into an index in the search position's move list and plays that move as a game
 * move. generate_legal_root_moves fills move_list at ply 0 with only legal moves. resolve_san
 * matches the parsed text against that list. commit_root_move plays the chosen entry and rebuilds
 * ply 0 from the resulting game. Each move of a game therefore repeats these three calls in this
 * order.
 */
#include "book/san.h"

#include <cctype>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"

namespace {

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

// Index of the one legal move with `special` (castling), else SAN_NONE.
int find_castling(Position& position, int special) {
    // Scans only the legal moves left by generate_legal_root_moves, so an illegal castling gives
    // SAN_NONE.
    for (int i = 0; i < position.moves_added; ++i)
        if (position.move_list[i].special == special) return i;
    return SAN_NONE;
}

}  // namespace

int generate_legal_root_moves(Position& position, const OrderingHints* hints) {
    position.ply = 0;
    position.move_top = 0;
    position.ply_list_start[0] = 0;
    position.in_check = position.king_attacked(position.side) == 1 ? 1 : 0;
    position.generate_moves(hints);
    const int generated = position.move_top;
    int kept = 0;
    for (int i = 0; i < generated; ++i)
        if (book_move_is_legal(position, i)) position.move_list[kept++] = position.move_list[i];
    position.move_top = position.moves_added = kept;
    position.ply_list_start[1] = kept;
    return kept;
}

int resolve_san(Position& position, const std::string& san) {
    std::string text = san;
    while (!text.empty() && std::strchr("+#!?", text.back())) text.pop_back();
    if (text == "O-O" || text == "0-0") return find_castling(position, SPECIAL_CASTLE_KING);
    if (text == "O-O-O" || text == "0-0-0") return find_castling(position, SPECIAL_CASTLE_QUEEN);
    if (text.empty()) return SAN_NONE;

    // Without a leading piece letter the move gets piece type 1, the same type the "P" prefix
    // gives.
    int piece = 1;
    size_t pos = 0;
    if (text[0] == 'P') {
        pos = 1;
    } else if (piece_type_of_letter(text[0])) {
        piece = piece_type_of_letter(text[0]);
        pos = 1;
    }
    // Promotion: "e8=Q", "e8Q" or "e8=q".
    int promotion = 0;
    if (piece == 1 && text.size() >= 3) {
        const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
        const size_t eq = text.size() - 2;
        // Worked example: in "e8=Q", eq 2 holds '=', so the text is cut to "e8". In "e8Q", eq 1
        // holds the rank '8', so the text is cut after it, also to "e8".
        if (piece_type_of_letter(last) >= 2 && piece_type_of_letter(last) <= 5 &&
            (text[eq] == '=' || is_rank(text[eq]))) {
            promotion = piece_type_of_letter(last);
            text.erase(text[eq] == '=' ? eq : eq + 1);
        }
    }
    // What is left: optional file and rank of the origin, 'x', ':' or '-',
    // and the target square.
    std::string body;
    for (size_t k = pos; k < text.size(); ++k)
        if (text[k] != 'x' && text[k] != ':' && text[k] != '-') body += text[k];
    if (body.size() < 2 || body.size() > 4) return SAN_NONE;
    const size_t n = body.size();
    if (!is_file(body[n - 2]) || !is_rank(body[n - 1])) return SAN_NONE;
    // Gives the mailbox square, so e4 is 21 + 4 + 30 = 55. from_file below runs 1..8 and from_rank
    // 0..7, matching m.from % 10 and m.from / 10 - 2.
    const int to = 21 + (body[n - 2] - 'a') + 10 * (body[n - 1] - '1');
    int from_file = -1, from_rank = -1;
    // A file may only come first, and each of file and rank only once. So "Nbd2", "N1d2" and
    // "e2e4" pass, but a rank before a file fails.
    for (size_t k = 0; k + 2 < n; ++k) {
        if (is_file(body[k]) && from_file < 0 && from_rank < 0)
            from_file = body[k] - 'a' + 1;
        else if (is_rank(body[k]) && from_rank < 0)
            from_rank = body[k] - '1';
        else
            return SAN_NONE;
    }

    int found = SAN_NONE;
    for (int i = 0; i < position.moves_added; ++i) {
        const MoveEntry& m = position.move_list[i];
        if (m.to != to || (position.board[m.from] < 0 ? -position.board[m.from] : position.board[m.from]) != piece)
            continue;
        // Castling is named only by the O-O forms, so "Kg1" never picks it.
        if (m.special == SPECIAL_CASTLE_KING || m.special == SPECIAL_CASTLE_QUEEN) continue;
        if (from_file >= 0 && m.from % 10 != from_file) continue;
        if (from_rank >= 0 && m.from / 10 - 2 != from_rank) continue;
        const bool promotes = is_promotion(m.special);
        // A promoting move must match the named piece, or special 5 when none is named. A
        // promotion piece written on a non-promoting move rejects that move.
        if (promotes && m.special != (promotion ? promotion : 5)) continue;
        if (!promotes && promotion) continue;
        // A second match ends the scan at once as ambiguous.
        if (found != SAN_NONE) return SAN_AMBIGUOUS;
        found = i;
    }
    return found;
}

void commit_root_move(Position& position, Game& game, int index) {
    position.make_move(index);
    std::memcpy(game.board, position.board, sizeof game.board);
    game.side = position.side;
    // What the move changed of the rights: the moved counters (castling),
    // the castled flags and the en-passant target.
    static_assert(sizeof game.moved_count == sizeof position.moved_count);
    std::memcpy(game.moved_count, position.moved_count, sizeof game.moved_count);
    // The index-1 entries are copied as the state after the move made from ply 0.
    game.castled = position.castled[1];
    game.ep_square = position.ep_square[1];
    // Rebuilds ply 0 from game, so the next generate_legal_root_moves starts from the position
    // after this move.
    position.setup_search_position(game);
}
