#include "records/game_moves.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/repetition.h"
#include "eval/evaluate.h"
#include "records/game_result.h"
#include "search/host.h"
#include "search/state.h"
#include "search/timecontrol.h"

namespace {

constexpr int E1 = 25, G1 = 27, C1 = 23, E8 = 95, G8 = 97, C8 = 93;

inline int sign_of(int code) { return code > 0 ? 1 : (code < 0 ? -1 : 0); }

inline bool on_board(const Game& game, int square) {
    return square >= 21 && square <= 98 && game.board[square] != OFF_BOARD;
}

char promotion_letter(int special) {
    switch (special) {
    case 5: return 'Q';
    case 4: return 'R';
    case 3: return 'B';
    case 2: return 'N';
    default: return 0;
    }
}

// The promotion code of the last character of a typed promotion: the rank
// digit of the destination (no letter) and 'Q' give a queen, 'R', 'B' and
// 'N' their pieces; anything else 0.
int promotion_of_letter(char c) {
    switch (c) {
    case 'Q': return 5;
    case 'R': return 4;
    case 'B': return 3;
    case 'N': return 2;
    default: return c >= '1' && c <= '8' ? 5 : 0;
    }
}

// Whether a knight, bishop, rook or queen (`type`) on `from` reaches `to` on
// the game board: the step or the free line, pins not considered.
bool reaches(const Game& game, int type, int from, int to) {
    static const int steps[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
    static const int lines[8] = {-11, -9, 9, 11, -10, -1, 1, 10};  // diagonals, then files and ranks
    if (type == 2) {
        for (int d : steps)
            if (from + d == to) return true;
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        if ((k < 4 && type == 4) || (k >= 4 && type == 3)) continue;
        for (int s = from + lines[k]; s >= 0 && s < 120 && game.board[s] != OFF_BOARD; s += lines[k]) {
            if (s == to) return true;
            if (game.board[s] != 0) break;
        }
    }
    return false;
}

// The from-part of a piece move: the from-file, or the from-rank when another
// man of the mover's kind on the same file reaches the destination too (and
// both when a third one on the same rank does), so that the text names
// exactly one man for a reader of standard notation.
void origin_text(const Game& game, const MoveEntry& m, char* out) {
    const int man = game.board[m.from];
    const int type = man < 0 ? -man : man;
    bool same_file = false, same_rank = false;
    if (type >= 2 && type <= 5)
        for (int s = 21; s <= 98; ++s)
            if (s != m.from && game.board[s] == man && reaches(game, type, s, m.to)) {
                same_file = same_file || s % 10 == m.from % 10;
                same_rank = same_rank || s / 10 == m.from / 10;
            }
    const char file = static_cast<char>('a' + m.from % 10 - 1), rank = static_cast<char>('1' + m.from / 10 - 2);
    out[0] = same_file ? (same_rank ? file : rank) : file;
    out[1] = same_file && same_rank ? rank : '\0';
    out[2] = '\0';
}

// The move number before half-move n of the record, made by `mover`: "12. "
// before a White move, "12... " before a Black move that opens the record,
// nothing before any other Black move.
void move_number_text(const Game& game, int n, int mover, char* out, std::size_t size) {
    const int first_side = n % 2 == 0 ? mover : -mover;
    const int number = game.first_move_number + (n + (first_side == 1 ? 0 : 1)) / 2;
    if (mover == 1)
        std::snprintf(out, size, "%d. ", number);
    else if (n == 0)
        std::snprintf(out, size, "%d... ", number);
    else
        out[0] = '\0';
}

// The record text of move m from the position before it; n is its half-move number.
void build_move_text(const Game& game, const MoveEntry& m, int n, char* out) {
    const int man = game.board[m.from];
    const int type = man < 0 ? -man : man;
    const char from_file = static_cast<char>('a' + m.from % 10 - 1);
    char body[12] = "";
    if (m.special == SPECIAL_CASTLE_KING) {
        std::snprintf(body, sizeof body, "0-0");
    } else if (m.special == SPECIAL_CASTLE_QUEEN) {
        std::snprintf(body, sizeof body, "0-0-0");
    } else {
        static const char piece_letters[7] = {0, 0, 'N', 'B', 'R', 'Q', 'K'};
        char piece[4] = "";
        if (type == 1) {
            if (m.captured != 0) piece[0] = from_file;
        } else if (type >= 2 && type <= 6) {
            piece[0] = piece_letters[type];
            origin_text(game, m, piece + 1);
        }
        std::snprintf(body, sizeof body, "%s%s%c%c", piece, m.captured != 0 ? "x" : "",
                      static_cast<char>('a' + m.to % 10 - 1), static_cast<char>('1' + m.to / 10 - 2));
    }
    char number[16];
    move_number_text(game, n, man < 0 ? -1 : 1, number, sizeof number);
    char promo[2] = {is_promotion(m.special) ? promotion_letter(m.special) : '\0', '\0'};
    char text[40];
    std::snprintf(text, sizeof text, "%s%s%s", number, body, promo);
    std::memcpy(out, text, MOVE_TEXT_SIZE - 1);  // at most "9999... Qh4xe1" long
    out[MOVE_TEXT_SIZE - 1] = 0;
}

// A typed move refused: `text` as typed, to the host.
void report_refused(Worker& w, const char* text) {
    if (w.decision.host) w.decision.host->report_move(w, {MoveReport::REFUSED, text});
}

}  // namespace

void clear_game_record(Game& game) {
    std::memset(game.moves, 0, sizeof game.moves);
    std::memset(game.move_text, 0, sizeof game.move_text);
    game.record_start_fen.clear();
    game.record_first_side = 1;
    std::memcpy(game.record_moved_count, game.moved_count, sizeof game.record_moved_count);
    reset_game_result(game);
}

bool parse_move(Worker& w, char* line) {
    auto reject_silently = [line]() {
        std::memset(line, ' ', 21);
        line[21] = 0;
        return false;
    };
    const int count = std::clamp(w.root_move_count, 0, static_cast<int32_t>(std::size(w.root_moves)));
    // Castling written with zeros.
    if (line[0] == '0' && line[1] == '0') {
        const int wanted = line[2] == '0' ? SPECIAL_CASTLE_QUEEN : SPECIAL_CASTLE_KING;
        for (int i = 0; i < count; ++i)
            if (w.root_moves[i].special == wanted) {
                w.move_list[ENTERED_MOVE_INDEX] = w.root_moves[i];
                return true;
            }
    }
    char cut[10];
    std::memcpy(cut, line, 9);
    cut[9] = 0;
    const int from = text_square(cut);
    if (from < 0) return reject_silently();
    const bool separator = cut[2] == '*' || cut[2] == 'x' || cut[2] == '-';
    const int to = text_square(cut + (separator ? 3 : 2));
    if (to < 0) return reject_silently();
    int found = -1;
    for (int i = 0; i < count; ++i)
        if (w.root_moves[i].from == from && w.root_moves[i].to == to) found = i;
    // The root list is pseudo-legal: a move that leaves the own king attacked is refused like any other.
    if (found >= 0 && move_leaves_king_attacked(w.game().board, w.root_moves[found])) found = -1;
    if (found < 0) {
        report_refused(w, cut);
        return false;
    }
    MoveEntry m = w.root_moves[found];
    if (is_promotion(m.special)) {
        // The piece is the last character typed ('+' not counted): none
        // (the destination's rank) gives a queen, a letter that names no
        // piece a pawn can become refuses the move.
        int last = 8;
        while (last >= 0 && cut[last] == ' ') --last;
        if (last >= 0 && cut[last] == '+') --last;
        m.special = last >= 0 ? promotion_of_letter(cut[last]) : 5;
        if (m.special == 0) {
            report_refused(w, cut);
            return false;
        }
    }
    w.move_list[ENTERED_MOVE_INDEX] = m;
    return true;
}

void announce_move(Worker& w, int index, bool echo_only) {
    if (w.settings().force_mode == 1) return;
    sleep_ms(15);
    const MoveEntry& m = w.move_list[index];
    char text[8];
    square_text(m.from, text);
    square_text(m.to, text + 2);
    if (is_promotion(m.special)) {
        text[4] = promotion_letter(m.special);
        text[5] = 0;
    }
    for (int k = 0; k < 5 && text[k]; ++k)
        if (text[k] >= 'A' && text[k] <= 'H') text[k] = static_cast<char>(text[k] - 'A' + 'a');
    const bool echoed = echo_only || w.settings().analyze_mode || w.settings().force_mode;
    if (w.decision.host) w.decision.host->report_move(w, {echoed ? MoveReport::ECHOED : MoveReport::PLAYED, text});
    if (!echoed) sleep_ms(10);
}

bool record_game_move(Worker& w, int index) {
    Game& game = w.game();
    const int n = game.move_count;
    if (n >= MAX_GAME_PLIES) {
        // Only a game that ignored the fifty-move rule gets here; nothing a
        // GUI could read as a result is said.
        if (w.decision.host) w.decision.host->report_info("game record full");
        return false;
    }
    if (n < 0 || index < 0 || index >= MOVE_LIST_SIZE) return false;
    const MoveEntry m = w.move_list[index];
    if (!on_board(game, m.from) || !on_board(game, m.to)) return false;
    const int mover = sign_of(game.board[m.from]);
    if (mover == 0 || mover != game.side) return false;

    // 1. The record slot; the first one also notes where the record starts.
    if (n == 0) {
        game.record_start_fen = game_position_to_fen(game, game.record_moved_count);
        game.record_first_side = mover;
    }
    game.moves[n] = m;
    w.pawn_store_flag = 1;
    // 2. The text, from the position before the move.
    build_move_text(game, m, n, game.move_text[n]);
    // 3. A king stepping two files from its home square is castling.
    const int man = game.board[m.from];
    if (man == 6 && m.from == E1 && (m.to == G1 || m.to == C1))
        game.moves[n].special = m.to == G1 ? SPECIAL_CASTLE_KING : SPECIAL_CASTLE_QUEEN;
    if (man == -6 && m.from == E8 && (m.to == G8 || m.to == C8))
        game.moves[n].special = m.to == G8 ? SPECIAL_CASTLE_KING : SPECIAL_CASTLE_QUEEN;
    const int special = game.moves[n].special;
    // The position the move is played from, for the draw claims.
    const bool irreversible = game.board[m.to] != 0 || man == 1 || man == -1;
    note_game_position(game, n, game.moves[n], irreversible);
    // 4. Counters.
    ++game.fifty_move_count;
    ++game.moved_count[m.from];
    if (m.captured != 0 && is_rook_corner(m.to)) ++game.moved_count[m.to];
    if (irreversible) game.fifty_move_count = 0;
    // 5. En passant: a capture empties the passed pawn's square, a double step sets the target.
    game.ep_square = w.root_ep_square = 0;
    if (m.ep != 0 && on_board(game, m.ep)) {
        if (game.board[m.ep] != 0)
            game.board[m.ep] = 0;
        else
            game.ep_square = w.root_ep_square = m.ep;
    }
    // 6. The man moves.
    game.board[m.to] = game.board[m.from];
    game.board[m.from] = 0;
    if (is_promotion(special)) {
        game.board[m.to] = static_cast<int8_t>(mover * special);
    } else if (special == SPECIAL_CASTLE_KING || special == SPECIAL_CASTLE_QUEEN) {
        const int rook_from = special == SPECIAL_CASTLE_KING ? m.to + 1 : m.to - 2;
        const int rook_to = special == SPECIAL_CASTLE_KING ? m.to - 1 : m.to + 1;
        game.board[rook_from] = 0;
        game.board[rook_to] = static_cast<int8_t>(mover * 4);
        (mover == 1 ? game.castled.white : game.castled.black) = 1;
    }
    // 7. Side to move.
    game.side = -game.side;
    // 8. Key of the new position, from the game board alone (a ponder search
    // may be running on the search board).
    const uint32_t new_key = keys_of(game.board).lo;
    // 9. History and count.
    game.position_history[n] = new_key;
    game.move_count = n + 1;
    return true;
}

bool play_game_move(Worker& w, int index) {
    const int mover = w.game().side;  // a recorded move is one of the side to move
    if (!record_game_move(w, index)) return false;
    // The engine's own move goes out as "move", any other as an echo.
    const bool echo_only = (mover == 1 && w.settings().computer_black == 1) ||
                           (mover == -1 && w.settings().computer_white == 1) ||
                           (w.settings().computer_white == 0 && w.settings().computer_black == 0);
    announce_move(w, index, echo_only);
    return true;
}

void take_back_game_move(Worker& w) {
    Game& game = w.game();
    const int n = game.move_count - 1;
    if (n < 0 || n >= MAX_GAME_PLIES) return;
    const MoveEntry& m = game.moves[n];
    if (!on_board(game, m.from) || !on_board(game, m.to)) return;
    w.pawn_store_flag = 1;
    const int colour = sign_of(game.board[m.to]);
    game.board[m.from] = game.board[m.to];
    --game.moved_count[m.from];
    if (m.captured != 0 && is_rook_corner(m.to)) --game.moved_count[m.to];
    game.board[m.to] = 0;
    game.fifty_move_count = game.played_from[n].halfmoves;  // the count before the move
    if (m.ep != 0 && m.captured == 1 && on_board(game, m.ep)) {
        game.board[m.ep] = static_cast<int8_t>(-colour);
    } else if (m.captured != 0) {
        game.board[m.to] = static_cast<int8_t>(-colour * m.captured);
    } else if (m.special == SPECIAL_CASTLE_KING) {
        game.board[m.to - 1] = 0;
        game.board[m.to + 1] = static_cast<int8_t>(colour * 4);
        (colour == 1 ? game.castled.white : game.castled.black) = 0;
    } else if (m.special == SPECIAL_CASTLE_QUEEN) {
        game.board[m.to + 1] = 0;
        game.board[m.to - 2] = static_cast<int8_t>(colour * 4);
        (colour == 1 ? game.castled.white : game.castled.black) = 0;
    }
    if (is_promotion(m.special)) game.board[m.from] = static_cast<int8_t>(colour);
    game.side = -game.side;
    game.move_count = n;
    // The en-passant target is the one the move now last left: a target kept
    // from the taken-back double step would let its own side take "en passant".
    game.ep_square = w.root_ep_square = 0;
    if (n > 0) {
        const MoveEntry& last = game.moves[n - 1];
        const int step = last.to - last.from;
        if ((step == 20 || step == -20) && (game.board[last.to] == 1 || game.board[last.to] == -1) &&
            on_board(game, last.ep) && game.board[last.ep] == 0)
            game.ep_square = w.root_ep_square = last.ep;
    }
}
