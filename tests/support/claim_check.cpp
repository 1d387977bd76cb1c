/*
 * Replays coordinate moves from a FEN on a bare 64-character board and reports how often the final
 * position occurred and its half-move clock. from_fen reads the start, play applies each move
 * (men, en-passant target, castling rights, clock, side), identity turns a board into a string
 * key, and claim_facts collects one key per position and counts the last. play checks nothing, so
 * the moves must be legal.
 */
#include "support/claim_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

// Squares 0 (a1) .. 63 (h8); '.' is empty, FEN letters otherwise.
struct Board {
    // Indexed 8 * rank + file: a1 is 0, h1 is 7, a8 is 56.
    std::string men = std::string(64, '.');
    bool white_to_move = true;
    std::string rights;  // subset of "KQkq"
    int ep = -1;         // square passed over by the last double step
    // The FEN's half-move clock; the full-move number is not read.
    int clock = 0;
};

// File letter plus rank digit, e.g. "e4" gives 4 + 8 * 3 = 28.
int square(const std::string& text, std::size_t at) { return (text[at] - 'a') + 8 * (text[at + 1] - '1'); }

Board from_fen(const std::string& fen) {
    Board b;
    std::istringstream in(fen);
    std::string placement, side, rights, ep;
    in >> placement >> side >> rights >> ep >> b.clock;
    // FEN lists rank 8 first, so the walk starts at rank 7 and steps down at each '/'.
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            b.men[8 * rank + file++] = c;
        }
    }
    b.white_to_move = side == "w";
    b.rights = rights == "-" ? "" : rights;
    // "e3" gives 20; "-" has one character and gives -1.
    b.ep = ep.size() == 2 ? square(ep, 0) : -1;
    return b;
}

void drop_right(Board& b, char right) {
    b.rights.erase(std::remove(b.rights.begin(), b.rights.end(), right), b.rights.end());
}

void play(Board& b, const std::string& move) {
    const int from = square(move, 0), to = square(move, 2);
    const char man = b.men[from];
    const bool pawn = man == 'P' || man == 'p';
    const bool capture = b.men[to] != '.';
    // A pawn reaching the target on an empty square captures en passant; the taken pawn stands one
    // rank behind the target from the mover's side, e.g. white to d6 (43) clears d5 (35).
    if (pawn && to == b.ep && !capture) b.men[to + (b.white_to_move ? -8 : 8)] = '.';  // en passant
    // A double step leaves the middle square as target: e2 (12) to e4 (28) gives 20 (e3).
    b.ep = pawn && std::abs(to - from) == 16 ? (from + to) / 2 : -1;
    b.men[to] = man;
    b.men[from] = '.';
    // The promotion letter takes the mover's case, so "e7e8q" by white puts 'Q'.
    if (pawn && move.size() > 4)
        b.men[to] =
            b.white_to_move ? static_cast<char>(std::toupper(move[4])) : static_cast<char>(std::tolower(move[4]));
    // e1g1 moves the rook from 7 to 5; e1c1 from 0 to 3.
    if ((man == 'K' || man == 'k') && std::abs(to - from) == 2) {  // castling: the rook crosses
        const int rook_from = to > from ? from + 3 : from - 4, rook_to = to > from ? from + 1 : from - 1;
        b.men[rook_to] = b.men[rook_from];
        b.men[rook_from] = '.';
    }
    if (man == 'K') drop_right(b, 'K'), drop_right(b, 'Q');
    if (man == 'k') drop_right(b, 'k'), drop_right(b, 'q');
    // Any move from or to a rook's corner drops that right, whether the rook leaves or is captured
    // there.
    for (int sq : {from, to}) {
        if (sq == 0) drop_right(b, 'Q');
        if (sq == 7) drop_right(b, 'K');
        if (sq == 56) drop_right(b, 'q');
        if (sq == 63) drop_right(b, 'k');
    }
    // `capture` was read before the move, and en passant counts as a pawn move.
    b.clock = pawn || capture ? 0 : b.clock + 1;
    b.white_to_move = !b.white_to_move;
}

// The position's identity for the repetition rule.
std::string identity(const Board& b) {
    std::string rights = b.rights;
    std::sort(rights.begin(), rights.end());
    // The clock is left out; rights are sorted so their order in the FEN does not matter.
    std::string id = b.men + (b.white_to_move ? " w " : " b ") + rights;
    if (b.ep >= 0) {
        // The pawn that passed stands beside the target, on the side of the mover.
        const int passed = b.ep + (b.white_to_move ? -8 : 8);
        const char taker = b.white_to_move ? 'P' : 'p';
        const int file = passed % 8;
        // The file test keeps a pawn on the a- or h-file from matching a square on the
        // neighbouring rank. Example: black d7d5 gives ep 43, passed pawn on 35, and only a white
        // pawn on c5 or e5 adds the target.
        if ((file > 0 && b.men[passed - 1] == taker) || (file < 7 && b.men[passed + 1] == taker))
            id += " ep" + std::to_string(b.ep);
    }
    return id;
}

}  // namespace

ClaimFacts claim_facts(const std::string& fen, const std::vector<std::string>& moves) {
    Board b = from_fen(fen);
    // The start position counts as the first occurrence.
    std::vector<std::string> seen{identity(b)};
    for (const std::string& m : moves) {
        play(b, m);
        seen.push_back(identity(b));
    }
    ClaimFacts facts;
    // Includes the final position itself, so 1 means it never occurred before.
    facts.occurrences = static_cast<int>(std::count(seen.begin(), seen.end(), seen.back()));
    facts.halfmove_clock = b.clock;
    return facts;
}
