#include "search/thinking.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "log/debug_log.h"
#include "search/hashtable.h"
#include "search/mate.h"
#include "search/multipv.h"
#include "search/shown_line.h"
#include "search/state.h"
#include "search/threads.h"
#include "search/timecontrol.h"

namespace {

constexpr int MAX_LINE_MOVES = 22;
constexpr int32_t SHOWN_MATE = 31900;    // scores beyond +-31900 are shown as mates
constexpr int32_t MATE_SHIFT = 767;      // moves a mate at ply p to 32766 - p, the top of a 16-bit score
constexpr int32_t XBOARD_MATE = 100000;  // protocol 2: mate in N moves is 100000 + N, mated in N -100000 - N
// The largest centipawns shown, above every evaluation and below every mate
// score: a bound of the tables beyond it shows as it.  (A mate bound pulled
// toward zero can be stored and pulled again, and then lies anywhere between
// the two.)
constexpr int32_t LARGEST_CENTIPAWNS = 30000;

std::string move_pair(const MoveEntry& m, const char* separator) {
    char from[3], to[3];
    square_text(m.from, from);
    square_text(m.to, to);
    return std::string(from) + separator + to;
}

void lower_files(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'H') c = static_cast<char>(c + 32);
}

// The first `moves` moves of the PV as the interface sees them, with the
// ponder move in parentheses.
std::string line_text(Worker& w, int moves) {
    std::string text;
    if (w.settings().ponder_search == 1)
        text += "(" + move_pair(w.decision.ponder_move, w.decision.ponder_move.captured ? "*" : "-") + ") ";
    for (int k = 0; k < moves; ++k) text += move_pair(w.pv[0][k], "") + " ";
    lower_files(text);
    return text;
}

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

// Score field of a UCI info line: centipawns, or moves to mate (negative
// when the side to move is mated).
std::string uci_score_text(int32_t score) {
    int32_t moves = 0;
    if (mate_moves(score, &moves)) return "mate " + std::to_string(moves);
    return "cp " + std::to_string(centipawns(score));
}

// Score field of an xboard line: a mate as shown_score() gives it, or after
// "protover 2" as xboard reads it (mate in N moves 100000 + N, mated in N
// -100000 - N); any other score in centipawns.
int32_t xboard_score(const Settings& s, int32_t score) {
    int32_t moves = 0;
    if (!mate_moves(score, &moves)) return centipawns(score);
    if (s.protocol_version < 2) return shown_score(score);
    return moves > 0 ? XBOARD_MATE + moves : -XBOARD_MATE + moves;
}

// The UCI info line of the first `moves` moves of the principal variation
// (the position the GUI sent, so a predicted ponder move is not part of it).
void emit_uci(Worker& w, int32_t score, int32_t ms, int moves) {
    std::string line;
    for (int k = 0; k < moves; ++k) line += " " + uci_move_text(w.pv[0][k]);
    const long nodes = static_cast<long>(thinking_nodes(w));
    const long nps = static_cast<long>(static_cast<int64_t>(nodes) * 1000 / (ms > 0 ? ms : 1));
    // One of several lines: its number comes first.
    const std::string head = root_line_tag(w) > 0 ? "info multipv " + std::to_string(root_line_tag(w)) : "info";
    // Table hits of the main worker and of the helpers' finished runs, once there are any.
    const int64_t hits = w.tb_hits + helper_tb_hits(w);
    const std::string tbhits = hits > 0 ? " tbhits " + std::to_string(hits) : "";
    std::printf("%s depth %ld seldepth %ld score %s nodes %ld nps %ld time %ld hashfull %ld%s pv%s\n", head.c_str(),
                static_cast<long>(w.iteration_depth),
                static_cast<long>(w.sel_depth > w.iteration_depth ? w.sel_depth : w.iteration_depth),
                uci_score_text(score).c_str(), nodes, nps, static_cast<long>(ms),
                static_cast<long>(hash_permill(*w.tables)), tbhits.c_str(), line.c_str());
}

// The thinking line of `text` (the xboard form) or of the first `moves`
// moves of the PV (the UCI form).
void emit(Worker& w, int32_t score, const std::string& text, int moves) {
    const int32_t ms = thinking_ms(w);
    if (w.settings().uci_mode) {
        emit_uci(w, score, ms, moves);
    } else {
        std::printf("%2ld %7ld %7ld %7ld %s\n", static_cast<long>(w.iteration_depth),
                    static_cast<long>(xboard_score(w.settings(), score)), static_cast<long>(ms / 10),
                    static_cast<long>(thinking_nodes(w)), text.c_str());
    }
    std::fflush(stdout);
    if (debug_enabled)
        debug_log("%2ld %7ld %7.1f %7ld %s\n", static_cast<long>(w.iteration_depth),
                  static_cast<long>(xboard_score(w.settings(), score)), static_cast<double>(ms / 100),
                  static_cast<long>(thinking_nodes(w)), text.c_str());
}

// Every node count the counters held: those reset already and those now.
int64_t node_total(const Worker& w) { return w.decision.nodes_retired + search_nodes(w); }

// A root move that leaves the king en prise scores mated_in(0) (the first
// one tried can be such, and every one when the root has no legal move): it
// is no line to show.
bool lets_king_be_taken(int32_t score) { return score <= mated_in(0); }

}  // namespace

void start_thinking_figures(Worker& w) {
    timer(w.settings().time_control, FIGURES_TIMER, TIMER_START);
    w.decision.figures_start = node_total(w);
}

int64_t thinking_nodes(const Worker& w) { return node_total(w) - w.decision.figures_start; }

int32_t thinking_ms(Worker& w) { return timer(w.settings().time_control, FIGURES_TIMER, TIMER_READ); }

int32_t shown_score(int32_t score) {
    if (score >= SHOWN_MATE) return score + MATE_SHIFT;
    if (score <= -SHOWN_MATE) return score - MATE_SHIFT;
    return score;
}

void Worker::print_pv(int32_t score) {
    if (lets_king_be_taken(score)) return;
    const int moves = shown_line_length(settings().uci_mode ? MAX_PLY : MAX_LINE_MOVES);
    const std::string text = line_text(*this, moves);
    // A UCI line needs a move.
    if (text.empty() || (settings().uci_mode && moves == 0)) return;
    emit(*this, score, text, moves);
}

void Worker::print_root_move(int32_t score, int32_t i) {
    if (settings().uci_mode || (!settings().frit_mode && settings().time_left == 0)) return;
    if (iteration_depth <= 2) return;
    std::string text = move_pair(move_list[i], "") + " ";
    lower_files(text);
    emit(*this, score, text, 0);
}

void Worker::whisper_pv(int32_t score) {
    if (lets_king_be_taken(score)) return;
    const std::string text = line_text(*this, shown_line_length(MAX_LINE_MOVES));
    if (text.empty()) return;
    std::printf("tellics whisper %ld %s\n", static_cast<long>(xboard_score(settings(), score)), text.c_str());
    std::fflush(stdout);
}

void Worker::log_move(int32_t score, int32_t depth) {
    if (!debug_enabled) return;
    debug_log("** Zug:%3i Wert: %6ld (%2i) Zeit: %6ld sec Knoten: %8ld Rest:%ld\r\n", game().move_count / 2 + 1,
              static_cast<long>(score), depth,
              static_cast<long>(timer(settings().time_control, MOVE_TIMER, TIMER_READ) / 1000),
              static_cast<long>(search_nodes(*this)), static_cast<long>(settings().time_left));
    pv[0][0].from = move_list[0].from;
    pv[0][0].to = move_list[0].to;
    std::string lines[2];
    for (int k = 0; k < 18 && pv[0][k].from != 0; ++k)
        lines[k < 10 ? 0 : 1] += move_pair(pv[0][k], pv[0][k].captured ? "*" : "-") + "  ";
    for (std::string& line : lines) {
        line.resize(78, ' ');
        debug_log("%s\r\n", line.c_str());
    }
}
