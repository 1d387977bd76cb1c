// The command interpreter: reads one input line and acts on it.  It runs on
// the search's stack whenever the search finds input waiting and answers 0
// (search on) or ABORT_SCORE with the wish in abort_reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "frame/setup.h"
#include "frame/startup.h"
#include "search/host.h"

struct Worker;

constexpr int INPUT_LINE_SIZE = 21;
constexpr int RAW_LINE_SIZE = 255;
// abort_reason when the first line of the run is "uci": the main loop hands
// the run over to the UCI front end.
constexpr int32_t ENTER_UCI = 46;

// The xboard front end of one engine: the parse state of its command
// lines, and the search's host (search/host.h) while the engine decides in
// its modes: the search polls the process's standard input and runs the
// interpreter on what arrives.  engine_main makes one per engine, as the UCI
// front end is made when the first line is "uci".
class XboardFrontEnd final : public SearchHost {
  public:
    unsigned input_available(Worker& w) override;
    bool line_waiting() override;
    void wait_for_input(int ms) override;
    int32_t interpret(Worker& w) override;

    // What the search and the records report, in xboard's words
    // (frame/xboard_output.cpp).
    bool shows_thinking(Worker& w) override;
    int32_t longest_line() override;
    bool figures_start_with_decision() override { return true; }
    bool claims_draws() override { return true; }
    void report_thinking(Worker& w, const ThinkingReport& report) override;
    void report_draw_claim(Worker& w, const DrawClaim& claim) override;
    void report_status(Worker& w, const SearchStatus& status) override;
    void report_time_allocation(const TimeAllocation& allocation) override;
    void report_note(Worker& w, SearchNote note) override;
    void report_move(Worker& w, const MoveReport& move) override;
    void report_info(const char* text) override;

    // Reads one line (blocking) and runs the first matching row of the
    // command table, or takes the line as a move.  Returns 0 or ABORT_SCORE.
    int32_t command_interpreter(Worker& worker);
    // The run's start values of the modes and requests below (the main loop
    // sets them before it reads velkch.ini).
    void reset();

    // Lines that come while the engine thinks on its own move and cannot act
    // then are held back (`raw`, as typed) and run after the move, in the
    // order they came: held_line_waiting tells whether one waits,
    // take_held_line takes the oldest (false when none waits).
    void hold_line(const char* raw);
    bool held_line_waiting() const;
    bool take_held_line(std::string* raw);

    // ---- the parse state: the main loop, the protocol additions and the
    // tests read and set it
    char input_line[INPUT_LINE_SIZE + 1] = {};  // the line read: upper case, filtered, blank padded
    char raw_line[RAW_LINE_SIZE + 1] = {};      // the same line as typed (for setboard's long FEN)
    bool first_line = true;                     // no line read yet: "uci" would hand over
    int32_t color_request = 0;                  // +1 / -1 from WHITE / BLACK, taken by GO; 0 none
    int32_t auto_side = 1;                      // the first entered move of a game decides the engine's side
    int32_t side_on_first_move = 0;             // set by AN and DR: the first move decides the side even after FORCE
    int32_t printer_mode = 0;                   // toggled by DR
    int64_t level_increment_ms = 0;             // the LEVEL increment with its fraction, for clock reports
    int32_t xboard_mode = 0;                    // "xboard" was read: refused moves and unknown words are answered
    int32_t setboard_pending = 0;               // a setboard FEN waits for the main loop
    std::string setboard_fen;                   // that FEN
    std::deque<std::string> held_lines;         // lines held back while the engine thinks on its own move, in order
    FenLine fenpos;                             // the line read after FENPOS, for the main loop
    std::FILE* pending_game_file = nullptr;     // LG: the opened record, replayed (and closed) by the main loop
    int32_t pending_game_force = 0;             // force_mode at the time LG was typed (for the replay's echoes)
    ConfigNotes config;                         // what velkch.ini said beyond the settings (read by the main loop)
};
// Whether `word` (upper case) names a command of the command table that had
// nothing to do (no move to take back, not analysing, no file, a T without
// a positive number, ...) or a command of the xboard protocol that the
// engine takes note of without acting on it: a word that reaches the move
// row without being a move or unknown.
bool known_command_word(const std::string& word);
// Reads a file name for SAVE, LP and LG: up to 8 letters and digits, upper
// case, ended by carriage return, Escape, or a line feed after at least one
// character.  Returns the ending character (27 for Escape).
int read_file_name(char* name);
