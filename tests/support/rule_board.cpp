/*
 * Keeps a chess position as 64 letters, a1 first, and applies the rules without any of the
 * engine's code. set_fen loads a position and restarts the history of position keys. pseudo_moves
 * lists moves while ignoring the mover's own king, and legal keeps only those after which a copy
 * of the board, with make applied, leaves that king unattacked. play matches coordinate text
 * against the legal moves, makes the move and appends the new key; end counts those keys for
 * repetition, so set_fen must come before end. perft counts move paths on board copies and leaves
 * the history alone.
 */
#include "support/rule_board.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Steps as (file, rank): knight and king steps are taken once, rook and bishop steps repeat until
// blocked, and the queen uses both.
constexpr int KNIGHT[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int KING[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int ROOK[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool inside(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
bool is_white(char c) { return c >= 'A' && c <= 'Z'; }
bool is_black(char c) { return c >= 'a' && c <= 'z'; }
std::string square_name(int s) {
    // The file comes from s % 8 and the rank from s / 8, so square 12 gives "e2".
    return std::string(1, static_cast<char>('a' + s % 8)) + static_cast<char>('1' + s / 8);
}

}  // namespace

bool RuleBoard::set_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-";
    int halfmoves = 0;
    if (!(in >> placement >> side)) return false;
    in >> castling >> ep >> halfmoves;
    std::fill(cell_, cell_ + 64, '.');
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (std::strchr("PNBRQKpnbrqk", c) && inside(file, rank)) {
            // The inside check refuses a man placed past the h-file or below the first rank.
            cell_[rank * 8 + file++] = c;
        } else {
            return false;
        }
    }
    white_ = side == "w";
    castling_ = 0;
    for (char c : castling) castling_ |= c == 'K' ? 1 : c == 'Q' ? 2 : c == 'k' ? 4 : c == 'q' ? 8 : 0;
    // "e3" gives ('3' - '1') * 8 + ('e' - 'a') = 2 * 8 + 4 = 20.
    ep_ = ep.size() == 2 ? (ep[1] - '1') * 8 + (ep[0] - 'a') : -1;
    halfmoves_ = halfmoves;
    keys_ = {key()};
    // Reading eight ranks leaves rank at 0; on false, the board keeps whatever was read so far.
    return rank == 0 && (side == "w" || side == "b");
}

bool RuleBoard::attacked(int s, bool by_white) const {
    const int f = s % 8, r = s / 8;
    auto has = [&](int file, int rank, char white_man) {
        return inside(file, rank) &&
               cell_[rank * 8 + file] == (by_white ? white_man : static_cast<char>(std::tolower(white_man)));
    };
    // Pawns take forward, so a white attacker of e4 (28) stands on d3 or f3, one rank lower.
    const int pawn_rank = by_white ? r - 1 : r + 1;
    if (has(f - 1, pawn_rank, 'P') || has(f + 1, pawn_rank, 'P')) return true;
    for (const auto& d : KNIGHT)
        if (has(f + d[0], r + d[1], 'N')) return true;
    for (const auto& d : KING)
        if (has(f + d[0], r + d[1], 'K')) return true;
    for (int kind = 0; kind < 2; ++kind)
        for (const auto& d : kind == 0 ? ROOK : BISHOP) {
            int file = f + d[0], rank = r + d[1];
            while (inside(file, rank) && cell_[rank * 8 + file] == '.') file += d[0], rank += d[1];
            if (has(file, rank, kind == 0 ? 'R' : 'B') || has(file, rank, 'Q')) return true;
        }
    return false;
}

void RuleBoard::pseudo_moves(std::vector<Move>& out) const {
    auto own = [&](char c) { return white_ ? is_white(c) : is_black(c); };
    auto foe = [&](char c) { return white_ ? is_black(c) : is_white(c); };
    for (int s = 0; s < 64; ++s) {
        const char man = cell_[s];
        if (!own(man)) continue;
        const int f = s % 8, r = s / 8;
        const char kind = static_cast<char>(std::toupper(man));
        auto add = [&](int to) {
            // A pawn that reaches the first or last rank yields four moves, one for each promotion
            // letter.
            const bool last = to / 8 == 7 || to / 8 == 0;
            if (kind == 'P' && last)
                for (char p : {'q', 'r', 'b', 'n'}) out.push_back({s, to, p});
            else
                out.push_back({s, to, 0});
        };
        if (kind == 'P') {
            const int step = white_ ? 1 : -1;
            if (inside(f, r + step) && cell_[s + 8 * step] == '.') {
                add(s + 8 * step);
                // The double step is tried only inside the single-step branch, so both squares
                // ahead must be empty.
                if ((white_ ? r == 1 : r == 6) && cell_[s + 16 * step] == '.') add(s + 16 * step);
            }
            for (int df : {-1, 1})
                if (inside(f + df, r + step)) {
                    const int to = s + 8 * step + df;
                    // The en-passant target is empty but is still taken as a capture square.
                    if (foe(cell_[to]) || to == ep_) add(to);
                }
            continue;
        }
        auto jumps = [&](const int(*d)[2], int n, bool slide) {
            for (int k = 0; k < n; ++k) {
                int file = f + d[k][0], rank = r + d[k][1];
                while (inside(file, rank) && !own(cell_[rank * 8 + file])) {
                    add(rank * 8 + file);
                    // A leaper stops after one step; a slider stops on the first occupied square,
                    // which it has just added as a capture.
                    if (!slide || cell_[rank * 8 + file] != '.') break;
                    file += d[k][0], rank += d[k][1];
                }
            }
        };
        if (kind == 'N') jumps(KNIGHT, 8, false);
        if (kind == 'K') jumps(KING, 8, false);
        if (kind == 'R' || kind == 'Q') jumps(ROOK, 4, true);
        if (kind == 'B' || kind == 'Q') jumps(BISHOP, 4, true);
        // Castling needs the king on e1 or e8 and not in check, the right's bit (1 or 4 king-side,
        // doubled for queen-side), empty squares between, and an unattacked square passed over;
        // legal checks the landing square like any other move.
        if (kind == 'K' && s == (white_ ? 4 : 60) && !attacked(s, !white_)) {
            const int right = white_ ? 1 : 4;
            if ((castling_ & right) && cell_[s + 1] == '.' && cell_[s + 2] == '.' && !attacked(s + 1, !white_))
                out.push_back({s, s + 2, 0});
            if ((castling_ & (right * 2)) && cell_[s - 1] == '.' && cell_[s - 2] == '.' && cell_[s - 3] == '.' &&
                !attacked(s - 1, !white_))
                out.push_back({s, s - 2, 0});
        }
    }
}

void RuleBoard::make(const Move& m) {
    const char man = cell_[m.from];
    const bool pawn = man == 'P' || man == 'p';
    // A pawn move or a capture resets the count; any other move adds one.
    halfmoves_ = pawn || cell_[m.to] != '.' ? 0 : halfmoves_ + 1;
    // The taken pawn stands behind the target: White landing on e6 (44) clears e5 (36).
    if (pawn && m.to == ep_) cell_[m.to + (white_ ? -8 : 8)] = '.';
    if ((man == 'K' || man == 'k') && std::abs(m.to - m.from) == 2) {
        const bool king_side = m.to > m.from;
        // The rook jumps next to the king: from the h-file to the f-file king-side, from the
        // a-file to the d-file queen-side.
        cell_[king_side ? m.from + 1 : m.from - 1] = cell_[king_side ? m.from + 3 : m.from - 4];
        cell_[king_side ? m.from + 3 : m.from - 4] = '.';
    }
    // Promotion letters are lower-case and become upper-case for White.
    cell_[m.to] = m.promotion ? static_cast<char>(white_ ? std::toupper(m.promotion) : m.promotion) : man;
    cell_[m.from] = '.';
    // Every double step sets the midpoint, so e2e4 gives (12 + 28) / 2 = 20; key decides whether
    // that square counts.
    ep_ = pawn && std::abs(m.to - m.from) == 16 ? (m.from + m.to) / 2 : -1;
    // A move from or to a corner or the king's square ends the rights there.
    for (int s : {m.from, m.to}) {
        // Bits 1 and 2 belong to White, 4 and 8 to Black.
        if (s == 4) castling_ &= ~3;
        if (s == 60) castling_ &= ~12;
        if (s == 7) castling_ &= ~1;
        if (s == 0) castling_ &= ~2;
        if (s == 63) castling_ &= ~4;
        if (s == 56) castling_ &= ~8;
    }
    white_ = !white_;
}

std::vector<RuleBoard::Move> RuleBoard::legal() const {
    std::vector<Move> pseudo, out;
    pseudo_moves(pseudo);
    for (const Move& m : pseudo) {
        RuleBoard after = *this;
        after.make(m);
        const char king = white_ ? 'K' : 'k';
        const int king_square = static_cast<int>(std::find(after.cell_, after.cell_ + 64, king) - after.cell_);
        // A move that leaves the mover with no king on the board is dropped, along with those that
        // leave it attacked.
        if (king_square < 64 && !after.attacked(king_square, !white_)) out.push_back(m);
    }
    return out;
}

std::string RuleBoard::text(const Move& m) {
    return square_name(m.from) + square_name(m.to) + (m.promotion ? std::string(1, m.promotion) : "");
}

std::vector<std::string> RuleBoard::legal_moves() const {
    std::vector<std::string> out;
    for (const Move& m : legal()) out.push_back(text(m));
    return out;
}

bool RuleBoard::play(const std::string& move) {
    std::string wanted = move;
    // The whole text is lower-cased, so "E7E8Q" matches "e7e8q".
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Move& m : legal())
        if (text(m) == wanted) {
            make(m);
            // Only play records keys, so positions reached inside the copies made by legal and
            // perft never count toward repetition.
            keys_.push_back(key());
            return true;
        }
    return false;
}

// The men, the side to move, the castling rights and the en-passant square
// when a pawn stands ready to take there.
std::string RuleBoard::key() const {
    std::string k(cell_, 64);
    k += white_ ? 'w' : 'b';
    // The four castling bits, 0 to 15, become one letter from 'A' to 'P'.
    k += static_cast<char>('A' + castling_);
    if (ep_ >= 0)
        for (int df : {-1, 1}) {
            const int from = ep_ + (white_ ? -8 : 8) + df;
            // The square enters the key only when a pawn of the side to move stands beside the
            // pushed pawn: after e2e4 with a black pawn on d4, ep_ is 20, and 20 + 8 - 1 = 27 is
            // d4.
            if (from / 8 == (white_ ? 4 : 3) && from >= 0 && from < 64 && cell_[from] == (white_ ? 'P' : 'p'))
                k += square_name(ep_);
        }
    return k;
}

bool RuleBoard::in_check() const {
    const char king = white_ ? 'K' : 'k';
    const int s = static_cast<int>(std::find(cell_, cell_ + 64, king) - cell_);
    return s < 64 && attacked(s, !white_);
}

RuleBoard::End RuleBoard::end() const {
    if (legal().empty()) return in_check() ? End::checkmate : End::stalemate;
    // The third occurrence of the current key in the history means repetition; mate and stalemate
    // are tested first, so they take precedence.
    if (std::count(keys_.begin(), keys_.end(), keys_.back()) >= 3) return End::repetition;
    if (halfmoves_ >= 100) return End::fifty_moves;
    return End::none;
}

uint64_t RuleBoard::perft(int depth) const {
    const std::vector<Move> moves = legal();
    // Depth 1 counts the moves without making them, and depth 0 counts the position itself as 1.
    if (depth <= 1) return depth == 1 ? moves.size() : 1;
    uint64_t n = 0;
    for (const Move& m : moves) {
        RuleBoard after = *this;
        after.make(m);
        n += after.perft(depth - 1);
    }
    return n;
}

std::string RuleBoard::fen() const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = cell_[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty > 0) text += static_cast<char>('0' + empty);
            empty = 0;
            text += c;
        }
        if (empty > 0) text += static_cast<char>('0' + empty);
        if (rank > 0) text += '/';
    }
    text += white_ ? " w " : " b ";
    std::string rights;
    if (castling_ & 1) rights += 'K';
    if (castling_ & 2) rights += 'Q';
    if (castling_ & 4) rights += 'k';
    if (castling_ & 8) rights += 'q';
    text += rights.empty() ? "-" : rights;
    text += ' ';
    text += ep_ >= 0 ? square_name(ep_) : "-";
    return text + " " + std::to_string(halfmoves_) + " 1";
}
