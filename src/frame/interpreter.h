// The command interpreter: reads one input line and acts on it.  It runs on
// the search's stack whenever the search finds input waiting and answers 0
// (search on) or ABORT_SCORE with the wish in abort_reason.
#pragma once

#include <cstdint>

#include "search/host.h"

struct Worker;

constexpr int INPUT_LINE_SIZE = 21;
constexpr int RAW_LINE_SIZE = 255;
// abort_reason when the first line of the run is "uci": the main loop hands
// the run over to the UCI front end.
constexpr int32_t ENTER_UCI = 46;

// ---- globals --------------------------------------------------------------------
extern char input_line[INPUT_LINE_SIZE + 1];  // the line read: upper case, filtered, blank padded
extern char raw_line[RAW_LINE_SIZE + 1];      // the same line as typed (for setboard's long FEN)
extern int32_t color_request;                 // +1 / -1 from WHITE / BLACK, taken by GO; 0 none
extern int32_t auto_side;                     // the first entered move of a game decides the engine's side
extern int32_t side_on_first_move;            // set by AN and DR: the first move decides the side even after FORCE
extern int32_t printer_mode;                  // toggled by DR
extern int64_t level_increment_ms;            // the LEVEL increment with its fraction, for clock reports

// ---- functions ----------------------------------------------------------------
// Reads one line (blocking) and runs the first matching row of the command
// table, or takes the line as a move.  Returns 0 or ABORT_SCORE.
int32_t command_interpreter(Worker& worker);
// The xboard front end as the host of the search (search/host.h): the
// search polls the process's standard input and runs command_interpreter
// on what arrives.
class XboardHost final : public SearchHost {
  public:
    unsigned input_available(Worker& w) override;
    bool line_waiting() override;
    void wait_for_input(int ms) override;
    int32_t interpret(Worker& w) override;
};
// Reads a file name for SAVE, LP and LG: up to 8 letters and digits, upper
// case, ended by carriage return, Escape, or a line feed after at least one
// character.  Returns the ending character (27 for Escape).
int read_file_name(char* name);
