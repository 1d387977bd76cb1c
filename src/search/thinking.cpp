#include "search/thinking.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "log/debug_log.h"
#include "search/internals.h"
#include "search/state.h"
#include "search/timecontrol.h"

namespace {

constexpr int MAX_LINE_MOVES = 22;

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

// The PV as the interface sees it, with the ponder move in parentheses.
std::string line_text() {
    std::string text;
    if (ponder_search == 1) text += "(" + move_pair(ponder_move, ponder_move.captured ? "*" : "-") + ") ";
    for (int k = 0; k < MAX_LINE_MOVES && pv[0][k].from != 0; ++k) text += move_pair(pv[0][k], "") + " ";
    lower_files(text);
    return text;
}

void emit(int32_t score, const std::string& text) {
    const int32_t ms = timer(MOVE_TIMER, TIMER_READ);
    std::printf("%2ld %7ld %7ld %7ld %s\n", static_cast<long>(iteration_depth), static_cast<long>(shown_score(score)),
                static_cast<long>(ms / 10), static_cast<long>(node_count), text.c_str());
    std::fflush(stdout);
    if (debug_enabled)
        debug_log("%2ld %7ld %7.1f %7ld %s\n", static_cast<long>(iteration_depth),
                  static_cast<long>(shown_score(score)), static_cast<double>(ms / 100), static_cast<long>(node_count),
                  text.c_str());
}

}  // namespace

int32_t shown_score(int32_t score) {
    if (score >= 31900) return score + 767;
    if (score <= -31900) return score - 767;
    return score;
}

void print_pv(int32_t score) {
    const std::string text = line_text();
    if (text.empty()) return;
    emit(score, text);
}

void print_root_move(int32_t score, int32_t i) {
    if (!frit_mode && time_left == 0) return;
    if (iteration_depth <= 2) return;
    std::string text = move_pair(move_list[i], "") + " ";
    lower_files(text);
    emit(score, text);
}

void whisper_pv(int32_t score) {
    const std::string text = line_text();
    if (text.empty()) return;
    std::printf("tellics whisper %ld %s\n", static_cast<long>(shown_score(score)), text.c_str());
    std::fflush(stdout);
}

void log_move(int32_t score, int32_t depth) {
    if (!debug_enabled) return;
    debug_log("** Zug:%3i Wert: %6ld (%2i) Zeit: %6ld sec Knoten: %8ld Rest:%ld\r\n", game_move_count / 2 + 1,
              static_cast<long>(score), depth, static_cast<long>(timer(MOVE_TIMER, TIMER_READ) / 1000),
              static_cast<long>(node_count), static_cast<long>(time_left));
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
