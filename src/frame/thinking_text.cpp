#include "frame/thinking_text.h"

#include "board/notation.h"
#include "log/debug_log.h"
#include "search/mate.h"

namespace {

constexpr int32_t SHOWN_MATE = 31900;    // scores beyond +-31900 are shown as mates
constexpr int32_t MATE_SHIFT = 767;      // moves a mate at ply p to 32766 - p, the top of a 16-bit score
constexpr int32_t XBOARD_MATE = 100000;  // protocol 2: mate in N moves is 100000 + N, mated in N -100000 - N
// The largest centipawns shown, above every evaluation and below every mate
// score: a bound of the tables beyond it shows as it.  (A mate bound pulled
// toward zero can be stored and pulled again, and then lies anywhere between
// the two.)
constexpr int32_t LARGEST_CENTIPAWNS = 30000;

// Moves to the mate of a mate score with its distance, into `moves`:
// positive when the side to move mates, negative when it is mated.  False for
// any other score.  A mate at ply p scores mate_in(p) for the mating side and
// mated_in(p) for the other (table mates included, which may lie a couple of
// hundred plies away).
bool mate_moves(int32_t score, int32_t* moves) {
    if (score >= PROVEN_MATE) {
        *moves = (mate_in(0) - score + 2) / 2;
        return true;
    }
    if (score <= -PROVEN_MATE) {
        *moves = -((score - mated_in(0)) / 2);
        return true;
    }
    return false;
}

// A score that is no mate with its distance, in centipawns.
int32_t centipawns(int32_t score) {
    if (score > LARGEST_CENTIPAWNS) return LARGEST_CENTIPAWNS;
    if (score < -LARGEST_CENTIPAWNS) return -LARGEST_CENTIPAWNS;
    return score;
}

}  // namespace

int32_t shown_score(int32_t score) {
    if (score >= SHOWN_MATE) return score + MATE_SHIFT;
    if (score <= -SHOWN_MATE) return score - MATE_SHIFT;
    return score;
}

int32_t xboard_score(int32_t protocol_version, int32_t score) {
    int32_t moves = 0;
    if (!mate_moves(score, &moves)) return centipawns(score);
    if (protocol_version < 2) return shown_score(score);
    return moves > 0 ? XBOARD_MATE + moves : -XBOARD_MATE + moves;
}

std::string uci_score_text(int32_t score) {
    int32_t moves = 0;
    if (mate_moves(score, &moves)) return "mate " + std::to_string(moves);
    return "cp " + std::to_string(centipawns(score));
}

std::string xboard_line_text(const ThinkingReport& report) {
    std::string text;
    if (const MoveEntry* ponder = report.ponder_move)
        text += "(" + square_pair_text(*ponder, ponder->captured ? "*" : "-") + ") ";
    for (int32_t k = 0; k < report.move_count; ++k) text += square_pair_text(report.moves[k], "") + " ";
    for (char& c : text)
        if (c >= 'A' && c <= 'H') c = static_cast<char>(c + 32);
    return text;
}

void log_thinking_line(const ThinkingReport& report, int32_t protocol_version) {
    if (!debug_enabled) return;
    debug_log("%2ld %7ld %7.1f %7ld %s\n", static_cast<long>(report.depth),
              static_cast<long>(xboard_score(protocol_version, report.score)), static_cast<double>(report.ms / 100),
              static_cast<long>(report.nodes), xboard_line_text(report).c_str());
}
