// Fuzz entry for FEN set-up: the tools' reader, FENPOS and setboard.
#include <string>

#include "board/fen.h"
#include "frame/interpreter.h"
#include "frame/protocol.h"
#include "frame/setup.h"
#include "fuzz/driver.h"
#include "fuzz/entries.h"
#include "fuzz/exercise.h"
#include "search/worker.h"

namespace {

// read_fen_line reads from standard input, which fuzz_run_reading has pointed at the line set up
// by the caller.
void read_fenpos() {
    FenLine line;
    read_fen_line(line);
    set_position_from_fen(fuzz_worker(), line.text, line.length);
}

}  // namespace

int fuzz_fen(const uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    // Only the first line is used; without a newline, find returns npos and substr keeps the whole
    // input.
    line = line.substr(0, line.find('\n'));

    fuzz_fresh_engine();
    std::string error;
    if (fuzz_worker().set_position_from_full_fen(fuzz_worker().game(), line, &error)) fuzz_exercise_game_position();

    fuzz_fresh_engine();
    const std::string fenpos = line + "\r";
    fuzz_run_reading(fenpos.data(), fenpos.size(), read_fenpos);
    fuzz_exercise_game_position();

    fuzz_fresh_engine();
    const std::string setboard = "setboard " + line + "\n";
    XboardFrontEnd xboard;
    fuzz_run_reading(setboard.data(), setboard.size(), [&xboard] { xboard.command_interpreter(fuzz_worker()); });
    // The setboard command only marks the board as pending; apply_setboard then runs under a
    // FuzzStdio with empty input, so any output is discarded and any read sees end of input.
    if (xboard.setboard_pending) {
        FuzzStdio quiet(nullptr, 0);
        if (apply_setboard(xboard, fuzz_worker())) fuzz_exercise_game_position();
    }
    return 0;
}
