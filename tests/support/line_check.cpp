/*
 * Checks an engine's printed lines against RuleBoard. words splits text, uci_position builds the
 * search's board, line_fault replays a line and mate_fault compares a claimed mate with where the
 * line ends; shown_line_fault chains these for one line. The two output parsers pull moves, scores
 * and the played move from UCI and xboard text and add one "line: fault" entry per faulty line to
 * a newline-separated string that stays empty when nothing is wrong.
 */
#include "support/line_check.h"

#include <cstdlib>
#include <sstream>

namespace {

constexpr int LARGEST_EVALUATION = 30000;  // centipawns: no evaluation comes near the mate range
constexpr int LONGEST_SEARCH_MATE = 50;    // moves: a mate the search proves lies within its 50 plies of stacks
// So 100001 is mate in 1 and -100005 is mated in 5.
constexpr int XBOARD_MATE = 100000;        // protocol 2: mate in N is 100000 + N, mated in N -100000 - N
// So 32765 is a mate at ply 1, i.e. mate in 1.
constexpr int SHIFTED_MATE = 32766;        // otherwise a mate at ply p shows as 32766 - p ...
constexpr int SHIFTED_MATE_RANGE = 99;     // ... for p up to 99

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// True only when the whole word is a base-10 integer: "-32766" passes, "a1a8" does not.
bool is_number(const std::string& w) {
    if (w.empty()) return false;
    char* end = nullptr;
    std::strtol(w.c_str(), &end, 10);
    return *end == 0;
}

// Plays a move as a line shows it: xboard's lines give a promotion without
// its piece, which is then a queen.
bool play_shown(RuleBoard& b, const std::string& move) {
    // The move as written is tried first; only a four-character move gets the queen retry.
    return b.play(move) || (move.size() == 4 && b.play(move + "q"));
}

const char* end_name(RuleBoard::End end) {
    switch (end) {
    case RuleBoard::End::checkmate: return "checkmate";
    case RuleBoard::End::stalemate: return "stalemate";
    case RuleBoard::End::repetition: return "threefold repetition";
    case RuleBoard::End::fifty_moves: return "fifty-move rule";
    default: return "none";
    }
}

std::string centipawn_fault(long cp) {
    // A magnitude above 30000, e.g. 31487, is a fault.
    return std::labs(cp) > LARGEST_EVALUATION ? "centipawns " + std::to_string(cp) + " in the mate range" : "";
}

// The faults of one shown line with its score: the line itself, then its mate or centipawns.
std::string shown_line_fault(const RuleBoard& from, const std::vector<std::string>& moves, bool mate, long value) {
    std::string fault = line_fault(from, moves);
    // The score is judged only once the line is legal, as mate_fault replays it.
    if (fault.empty()) fault = mate ? mate_fault(from, moves, static_cast<int>(value)) : centipawn_fault(value);
    return fault;
}

}  // namespace

// Fills `board` in place; on false it may hold a partly played line. The set_fen result for
// startpos is not checked.
bool uci_position(const std::string& command, RuleBoard* board) {
    const std::vector<std::string> w = words(command);
    if (w.size() < 2 || w[0] != "position") return false;
    std::size_t k = 2;
    if (w[1] == "startpos") {
        board->set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    } else if (w[1] == "fen") {
        std::string fen;
        // FEN words up to "moves" are joined with a trailing space.
        for (; k < w.size() && w[k] != "moves"; ++k) fen += w[k] + " ";
        if (!board->set_fen(fen)) return false;
    } else {
        return false;
    }
    // The "moves" keyword is optional; every word after it is played as a move.
    if (k < w.size() && w[k] == "moves") ++k;
    for (; k < w.size(); ++k)
        if (!board->play(w[k])) return false;
    return true;
}

// `start` is a copy, so the caller's board stays as it was.
std::string line_fault(RuleBoard start, const std::vector<std::string>& moves) {
    for (std::size_t k = 0; k < moves.size(); ++k) {
        // Only moves after the first are tested against an ended game; the first is judged by
        // legality alone.
        if (k > 0 && start.end() != RuleBoard::End::none)
            return "move " + moves[k] + " after the game ended (" + end_name(start.end()) + ")";
        if (!play_shown(start, moves[k])) return "illegal move " + moves[k] + " (move " + std::to_string(k + 1) + ")";
    }
    return "";
}

std::string mate_fault(RuleBoard start, const std::vector<std::string>& moves, int n) {
    for (const auto& m : moves)
        if (!play_shown(start, m)) return "";  // line_fault reports the line
    const int plies = static_cast<int>(moves.size());
    const std::string said = "mate " + std::to_string(n);
    if (start.end() == RuleBoard::End::checkmate) {
        // An odd count of plies means the side to move mates in (plies + 1) / 2 moves, an even one
        // that it is mated: 1 ply gives 1, 10 plies give -5.
        const int shown = plies % 2 ? (plies + 1) / 2 : -(plies / 2);
        return shown == n ? "" : said + ", but the line mates in " + std::to_string(shown);
    }
    // Mate in n takes 2n - 1 plies, mated in n takes 2n. A line at least that long without mate is
    // wrong, a shorter one passes as cut short; n = 0 always fails.
    const int mate_plies = n > 0 ? 2 * n - 1 : -2 * n;
    if (n == 0 || plies >= mate_plies)
        return said + ", but the line of " + std::to_string(plies) + " plies does not end in mate";
    if (std::abs(n) > LONGEST_SEARCH_MATE) return said + ": farther than a search sees";
    return "";
}

std::string uci_output_faults(const RuleBoard& start, const std::string& output) {
    std::istringstream in(output);
    std::string line, faults, last_first;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = words(line);
        // Every "info" line except "info string"; only those with a "pv" are judged.
        if (w.size() >= 2 && w[0] == "info" && w[1] != "string") {
            std::size_t k = 1;
            while (k < w.size() && w[k] != "pv") ++k;
            if (k == w.size()) continue;  // no line: a closing summary
            const std::vector<std::string> moves(w.begin() + static_cast<long>(k) + 1, w.end());
            if (moves.empty()) {
                faults += line + ": a line without a move\n";
                continue;
            }
            bool mate = false;
            long value = 0;
            // The last "score" with two words after it wins; "score cp 500" gives centipawns 500.
            for (std::size_t s = 1; s + 2 < w.size(); ++s)
                if (w[s] == "score") {
                    mate = w[s + 1] == "mate";
                    value = std::strtol(w[s + 2].c_str(), nullptr, 10);
                }
            const std::string fault = shown_line_fault(start, moves, mate, value);
            if (!fault.empty()) faults += line + ": " + fault + "\n";
            // Of several lines ("info multipv i ..."), the first is the best.
            if (w[1] != "multipv" || w.size() < 3 || w[2] == "1") last_first = moves[0];
        } else if (w.size() >= 2 && w[0] == "bestmove") {
            const std::string& best = w[1];
            RuleBoard after = start;
            // The null move "0000" is right only when no legal move exists.
            if (best == "0000") {
                if (!start.legal_moves().empty()) faults += line + ": no move, but there are legal moves\n";
            } else if (!after.play(best)) {
                faults += line + ": illegal move\n";
            } else if (!last_first.empty() && last_first != best) {
                faults += line + ": the last line shown began with " + last_first + "\n";
            }
            // The ponder move is replayed as a two-move line from the start, so one after a mating
            // move is reported as played after the game ended.
            if (w.size() >= 4 && w[2] == "ponder" && best != "0000") {
                const std::string fault = line_fault(start, {best, w[3]});
                if (!fault.empty()) faults += line + ": " + fault + "\n";
            }
        }
    }
    return faults;
}

std::string xboard_output_faults(const RuleBoard& start, const std::string& output, bool protocol_2) {
    std::istringstream in(output);
    std::string line, faults;
    // Thinking lines after a "move" line are judged from the position that move reached.
    RuleBoard base = start;  // the position after the engine's move, once it is played
    while (std::getline(in, line)) {
        std::vector<std::string> w = words(line);
        if (w.size() == 2 && w[0] == "move") {
            if (!play_shown(base, w[1])) faults += line + ": illegal move\n";
            continue;
        }
        // A thinking line begins with four integers: depth, score, time and nodes.
        if (w.size() < 4 || !is_number(w[0]) || !is_number(w[1]) || !is_number(w[2]) || !is_number(w[3])) continue;
        RuleBoard from = base;
        std::vector<std::string> moves(w.begin() + 4, w.end());
        if (moves.empty()) {
            faults += line + ": a line without a move\n";
            continue;
        }
        if (moves[0].size() == 7 && moves[0][0] == '(') {
            // Pondering: the predicted move "(e7-e5)" or "(e7*e5)" comes first.
            const std::string predicted = moves[0].substr(1, 2) + moves[0].substr(4, 2);
            if (!play_shown(from, predicted)) faults += line + ": illegal predicted move\n";
            moves.erase(moves.begin());
        }
        const long score = std::strtol(w[1].c_str(), nullptr, 10);
        const long size = std::labs(score);
        bool mate = false;
        long n = score;
        // After "protover 2", 100001 is mate 1 and 32765 stays centipawns, which centipawn_fault
        // then rejects.
        if (protocol_2 && size >= XBOARD_MATE) {
            mate = true;
            n = score > 0 ? score - XBOARD_MATE : score + XBOARD_MATE;
        } else if (!protocol_2 && size >= SHIFTED_MATE - SHIFTED_MATE_RANGE) {
            const long plies = SHIFTED_MATE - size;
            mate = true;
            n = score > 0 ? (plies + 1) / 2 : -(plies / 2);
        }
        const std::string fault = shown_line_fault(from, moves, mate, n);
        if (!fault.empty()) faults += line + ": " + fault + "\n";
    }
    return faults;
}
