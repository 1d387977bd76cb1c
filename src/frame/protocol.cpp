/*
 * Recognises the xboard lines that the classic command table leaves unmatched, and answers lines
 * the move row refused. protocol_command first offers the raw line to xboard_option_command, then
 * tests the upper-cased line for prefixes, one row after another. A row that matches sets
 * abort_reason and returns 0, except setboard: it stores the FEN and returns ABORT_SCORE, so the
 * main loop calls apply_setboard, which places the FEN through place_fen. Held lines form a
 * first-in, first-out queue of raw lines.
 */
#include "frame/protocol.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "board/fen.h"
#include "board/position.h"
#include "frame/interpreter.h"
#include "frame/output.h"
#include "frame/startup.h"
#include "frame/xboard_options.h"
#include "search/abort_reason.h"
#include "search/state.h"
#include "search/timecontrol.h"
#include "tablebase/syzygy.h"

namespace {

inline bool starts(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// The decimal number after the keyword (blanks skipped); 0 when there is none.
long number_after(const char* line, std::size_t keyword_length) {
    const char* p = line + keyword_length;
    while (*p == ' ') ++p;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // strtol leaves end at p when no digit follows, so "PROTOVER" alone gives 0.
    return end == p ? 0 : value;
}

// The raw line from the blank after its first word on.
const char* raw_word_end(const char* raw) {
    const char* p = raw;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    return p;
}

// The text of the raw line after its first word and the blanks behind it.
std::string rest_of_raw(const char* raw) {
    const char* p = raw;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    while (*p == ' ' || *p == '\t') ++p;
    std::string rest = p;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    return rest;
}

// The first word of the raw line ("" for a blank line).
std::string first_word(const char* raw) {
    const char* p = raw;
    while (*p == ' ' || *p == '\t') ++p;
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t') ++end;
    return std::string(p, end);
}

}  // namespace

void answer_refused_line(const XboardFrontEnd& x, const char* line, const char* raw) {
    if (!x.xboard_mode) return;
    const std::string word = first_word(raw);
    if (word.empty()) return;
    // A first character other than a blank is taken to mean squares were named; a blank-led line
    // goes on to the unknown-command check.
    if (line[0] != ' ') {
        // Squares were read but name no move the position allows.
        answer_refused_move(x, raw);
        return;
    }
    std::string upper = word;
    // Upper-cased for known_command_word, so "new" is checked as "NEW"; the reply still echoes the
    // word as typed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!known_command_word(upper)) write_linef("Error (unknown command): %s", word.c_str());
}

void answer_refused_move(const XboardFrontEnd& x, const char* raw) {
    if (x.xboard_mode) write_linef("Illegal move: %s", first_word(raw).c_str());
}

int32_t protocol_command(XboardFrontEnd& x, Worker& worker, const char* line, const char* raw) {
    // Option lines get the raw line before any keyword below is tested.
    if (xboard_option_command(worker, raw)) {
        worker.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    if (starts(line, "PROTOVER")) {
        // 8 is the length of PROTOVER: "protover 2" gives 2, which prints the option features and
        // then the feature line ending in done=1.
        worker.settings().protocol_version = static_cast<int32_t>(number_after(line, 8));
        if (worker.settings().protocol_version >= 2) {
            print_xboard_option_features(worker.book(), worker.settings());
            write_linef(
                "feature ping=1 setboard=1 usermove=0 time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 "
                "colors=1 memory=1 smp=1 %smyname=\"ZazaDiziv %s\" done=1",
                SyzygyTables::compiled_in() ? "egt=\"syzygy\" " : "", version_text);
        }
        worker.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    if (starts(line, "XBOARD")) {
        x.xboard_mode = 1;
        worker.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    if (starts(line, "PING")) {
        // The number is read from the raw line after its first word, so "ping 12345" answers "pong
        // 12345", and no number answers "pong 0".
        write_linef("pong %ld", number_after(raw_word_end(raw), 0));
        worker.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    if (starts(line, "SETBOARD")) {
        // Taken from the raw line, which keeps the case and length the upper-cased line loses; the
        // main loop places it on ABORT_SET_POSITION.
        x.setboard_fen = rest_of_raw(raw);
        x.setboard_pending = 1;
        worker.decision.abort_reason = ABORT_SET_POSITION;
        return ABORT_SCORE;
    }
    if (starts(line, "ST ")) {
        // st N: N seconds a move (fractions allowed), until the next LEVEL.
        const char* p = raw_word_end(raw);
        // Fractions are allowed: "st 2.5" gives 2500 ms after rounding, and zero, a negative
        // value, 20000 or more, or no number sets 0.
        const double seconds = std::strtod(p, nullptr);
        set_time_per_move(worker.settings().time_control,
                          seconds > 0 && seconds < 20000 ? static_cast<int64_t>(seconds * 1000 + 0.5) : 0);
        worker.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    // The keyword has no blank, so any line starting with SD matches; depths outside 0..99 fall
    // back to 0.
    if (starts(line, "SD")) {
        worker.settings().fixed_depth = static_cast<int32_t>(number_after(line, 2));
        if (worker.settings().fixed_depth < 0 || worker.settings().fixed_depth > 99) worker.settings().fixed_depth = 0;
        worker.decision.abort_reason = ABORT_NONE;
        return 0;
    }
    return -1;
}

void XboardFrontEnd::hold_line(const char* raw) { held_lines.emplace_back(raw); }

bool XboardFrontEnd::held_line_waiting() const { return !held_lines.empty(); }

bool XboardFrontEnd::take_held_line(std::string* raw) {
    if (held_lines.empty()) return false;
    *raw = std::move(held_lines.front());
    held_lines.pop_front();
    return true;
}

bool place_fen(Worker& worker, const std::string& fen, std::string* error) {
    if (!worker.set_position_from_full_fen(worker.game(), fen, error)) return false;
    settle_set_up_castling(worker.game());
    return true;
}

bool apply_setboard(XboardFrontEnd& x, Worker& worker) {
    // Cleared before placing, so the request is used up whether the FEN is accepted or refused.
    x.setboard_pending = 0;
    std::string error;
    if (!place_fen(worker, x.setboard_fen, &error)) {
        write_linef("Error (bad FEN): %s", x.setboard_fen.c_str());
        return false;
    }
    return true;
}
