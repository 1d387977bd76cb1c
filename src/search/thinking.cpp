#include "search/thinking.h"

#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "log/debug_log.h"
#include "search/hashtable.h"
#include "search/host.h"
#include "search/mate.h"
#include "search/multipv.h"
#include "search/shown_line.h"
#include "search/state.h"
#include "search/threads.h"
#include "search/timecontrol.h"

namespace {

// Every node count the counters held: those reset already and those now.
int64_t node_total(const Worker& w) { return w.decision.nodes_retired + search_nodes(w); }

// A root move that leaves the king en prise scores mated_in(0) (the first
// one tried can be such, and every one when the root has no legal move): it
// is no line to show.
bool lets_king_be_taken(int32_t score) { return score <= mated_in(0); }

// The report of a line of `count` moves from `moves` with the figures as
// they stand.
ThinkingReport thinking_report(Worker& w, ThinkingReport::Kind kind, int32_t score, const MoveEntry* moves,
                               int32_t count) {
    ThinkingReport r;
    r.kind = kind;
    r.depth = w.iteration_depth;
    r.seldepth = w.sel_depth > w.iteration_depth ? w.sel_depth : w.iteration_depth;
    r.score = score;
    r.ms = thinking_ms(w);
    r.nodes = thinking_nodes(w);
    r.hashfull = hash_permill(*w.tables);
    r.tb_hits = w.tb_hits + helper_tb_hits(w);
    r.multipv = root_line_tag(w);
    r.moves = moves;
    r.move_count = count;
    return r;
}

// The first moves of the PV that a GUI may be shown, with the ponder move
// in front while a ponder search runs; false when there is nothing to show.
bool report_pv(Worker& w, ThinkingReport::Kind kind, int32_t score) {
    SearchHost* host = w.decision.host;
    if (!host || lets_king_be_taken(score)) return false;
    const int32_t moves = w.shown_line_length(host->longest_line());
    const bool pondering = w.decision.ponder_search == 1;
    if (moves == 0 && !pondering) return false;
    ThinkingReport r = thinking_report(w, kind, score, w.pv[0], moves);
    if (pondering) r.ponder_move = &w.decision.ponder_move;
    host->report_thinking(w, r);
    return true;
}

}  // namespace

void start_thinking_figures(Worker& w) {
    timer(w.settings().time_control, FIGURES_TIMER, TIMER_START);
    w.decision.figures_start = node_total(w);
}

int64_t thinking_nodes(const Worker& w) { return node_total(w) - w.decision.figures_start; }

int32_t thinking_ms(Worker& w) { return timer(w.settings().time_control, FIGURES_TIMER, TIMER_READ); }

void Worker::show_pv(int32_t score) { report_pv(*this, ThinkingReport::LINE, score); }

void Worker::show_root_move(int32_t score, int32_t i) {
    if (!decision.host || iteration_depth <= 2) return;
    decision.host->report_thinking(*this, thinking_report(*this, ThinkingReport::ROOT_MOVE, score, &move_list[i], 1));
}

void Worker::whisper_pv(int32_t score) { report_pv(*this, ThinkingReport::WHISPER, score); }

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
        lines[k < 10 ? 0 : 1] += square_pair_text(pv[0][k], pv[0][k].captured ? "*" : "-") + "  ";
    for (std::string& line : lines) {
        line.resize(78, ' ');
        debug_log("%s\r\n", line.c_str());
    }
}
