// What the search and the records report, as the xboard front end says it.
#include "frame/interpreter.h"
#include "frame/output.h"
#include "frame/thinking_text.h"
#include "search/state.h"

namespace {

constexpr int32_t LINE_MOVES = 22;  // the most moves of a thinking line

}  // namespace

bool XboardFrontEnd::shows_thinking(Worker& w) { return w.settings().post_mode != 0; }

int32_t XboardFrontEnd::longest_line() { return LINE_MOVES; }

// A thinking line: depth, score, time in hundredths, nodes and the moves.
// The root moves' lines are shown in frit mode and under a clock the
// interface reports (TIME) only.
void XboardFrontEnd::report_thinking(Worker& w, const ThinkingReport& report) {
    const Settings& s = w.settings();
    const long score = static_cast<long>(xboard_score(s.protocol_version, report.score));
    const std::string text = xboard_line_text(report);
    if (report.kind == ThinkingReport::WHISPER) {
        write_linef("tellics whisper %ld %s", score, text.c_str());
        return;
    }
    if (report.kind == ThinkingReport::ROOT_MOVE && !s.frit_mode && s.time_left == 0) return;
    write_linef("%2ld %7ld %7ld %7ld %s", static_cast<long>(report.depth), score, static_cast<long>(report.ms / 10),
                static_cast<long>(report.nodes), text.c_str());
    log_thinking_line(report, s.protocol_version);
}

void XboardFrontEnd::report_draw_claim(Worker&, const DrawClaim& claim) {
    if (claim.fifty_moves) write_line("RESULT 1/2 1/2 {50 move rule}");
    if (claim.repetition) write_line("RESULT 1/2 1/2 {Draw by repetition}");
}

void XboardFrontEnd::report_status(Worker&, const SearchStatus& status) {
    write_linef("stat01: %ld %ld %ld %ld %ld", static_cast<long>(status.seconds), static_cast<long>(status.nodes),
                static_cast<long>(status.depth), static_cast<long>(status.moves_left),
                static_cast<long>(status.moves_total));
}

void XboardFrontEnd::report_time_allocation(const TimeAllocation& allocation) {
    write_linef("echo maxtzeit=%d (%d) %d", allocation.target, allocation.increment, allocation.time_left);
}

void XboardFrontEnd::report_note(Worker&, SearchNote note) {
    switch (note) {
    case SearchNote::NO_SIDE_TO_MOVE: write_line("Wrong color  "); return;
    case SearchNote::BOOK_MOVE: write_line("Bookmove gefunden"); return;
    }
}

// The engine's move; an echoed move is said except in frit mode.
void XboardFrontEnd::report_move(Worker& w, const MoveReport& move) {
    switch (move.kind) {
    case MoveReport::PLAYED: write_linef("move %s", move.text); return;
    case MoveReport::ECHOED:
        if (!w.settings().frit_mode) write_linef("echo %s", move.text);
        return;
    case MoveReport::REFUSED: write_linef("echo Fehlerzug %s", move.text); return;
    }
}

void XboardFrontEnd::report_info(const char* text) { write_linef("telluser %s", text); }
