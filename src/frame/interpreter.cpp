#include "frame/interpreter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "frame/console.h"
#include "frame/main_loop.h"
#include "frame/output.h"
#include "frame/protocol.h"
#include "frame/setup.h"
#include "frame/startup.h"
#include "log/debug_log.h"
#include "records/game_moves.h"
#include "records/game_result.h"
#include "records/pgn.h"
#include "records/position_file.h"
#include "search/abort_reason.h"
#include "search/engine.h"
#include "search/hashtable.h"
#include "search/root.h"
#include "search/state.h"
#include "search/timecontrol.h"

namespace {

constexpr int LAST_STORED = 18;            // the 19th and later characters overwrite this position
constexpr int64_t NUMBER_LIMIT = 9999999;  // typed numbers are taken at most this large

// GO and ANALYZE hand the move to the side WHITE or BLACK asked for.  An
// en-passant target belongs to the side that was to move; kept for the other
// it would let that side take its own pawn "en passant".
void hand_move_to(Worker& worker, int32_t colour) {
    if (worker.game().side != colour) worker.game().ep_square = worker.root_ep_square = 0;
    worker.game().side = colour;
}

inline bool starts(const XboardFrontEnd& x, const char* keyword) {
    return std::strncmp(x.input_line, keyword, std::strlen(keyword)) == 0;
}

inline int32_t result(Worker& worker, int32_t code, bool abort) {
    worker.decision.abort_reason = code;
    return abort ? ABORT_SCORE : 0;
}

// C's atoi over `count` characters of the line from `start` (blanks, sign, digits).
int32_t value_of(const XboardFrontEnd& x, int start, int count) {
    char field[8] = "";
    std::memcpy(field, x.input_line + start, static_cast<std::size_t>(count));
    field[count] = 0;
    const long v = std::strtol(field, nullptr, 10);
    return static_cast<int32_t>(v);
}

// Digits from position *pos on (none: 0); *pos moves past them.
int32_t read_digits(const XboardFrontEnd& x, int* pos) {
    int64_t v = 0;
    while (*pos < INPUT_LINE_SIZE && x.input_line[*pos] >= '0' && x.input_line[*pos] <= '9') {
        v = v * 10 + (x.input_line[*pos] - '0');
        if (v > NUMBER_LIMIT) v = NUMBER_LIMIT;
        ++*pos;
    }
    return static_cast<int32_t>(v);
}

// Reads one line into input_line and raw_line: from `held` when given (a
// line held back, without its end), else from the input.
void read_line(XboardFrontEnd& x, const std::string* held = nullptr) {
    char* const input_line = x.input_line;
    char* const raw_line = x.raw_line;
    std::memset(input_line, ' ', INPUT_LINE_SIZE);
    input_line[INPUT_LINE_SIZE] = 0;
    int i = 0, raw = 0;
    for (std::size_t k = 0;; ++k) {
        int c = held ? (k < held->size() ? static_cast<unsigned char>((*held)[k]) : 10) : read_command_char();
        if (c == 10 || c == 13) break;
        if (c == 9 && i > 0) break;
        if (raw < RAW_LINE_SIZE && c != 9) raw_line[raw++] = static_cast<char>(c);
        if (c > 96) c -= 32;
        const bool kept = (c >= '+' && c <= ':') || (c >= '?' && c <= 'Z') || c == ' ';
        if (!kept) continue;
        input_line[i] = static_cast<char>(c);
        if (++i > LAST_STORED) i = LAST_STORED;
    }
    raw_line[raw] = 0;
}

// The engine thinks on its own move: only a few lines act at once.
bool thinks_on_own_move(const Worker& w) {
    return w.decision.ponder_search == 0 && w.settings().force_mode == 0 && w.settings().analyze_mode == 0;
}

// Lines that act while the engine thinks on its own move.
bool acts_while_thinking(const XboardFrontEnd& x) {
    return starts(x, "@@") || starts(x, "RESUL") || starts(x, "?") || starts(x, "WHIS") || starts(x, "NEW") ||
           starts(x, "Q") || starts(x, "END") || starts(x, "FORC") || starts(x, ".");
}

// A line that names squares: a move.  One typed while the engine thinks on
// its own move is out of turn and lost.
bool names_squares(const XboardFrontEnd& x) {
    return text_square(x.input_line) >= 0 || (x.input_line[0] == '0' && x.input_line[1] == '0');
}

// The engine plays the side to move (used by undo in analysis, GO and ANALYZE).
void engine_takes_side_to_move(const Game& game, Settings& s) {
    s.computer_white = game.side == 1 ? 1 : 0;
    s.computer_black = game.side == 1 ? 0 : 1;
}

void take_side_to_move(Worker& worker) {
    worker.decision.previous_score = -1;
    worker.settings().force_mode = 0;
    if (worker.game().side == 1 && worker.settings().computer_white == 0) {
        worker.settings().computer_white = 1;
        worker.settings().computer_black = 0;
    }
    if (worker.game().side == -1 && worker.settings().computer_black == 0) {
        worker.settings().computer_black = 1;
        worker.settings().computer_white = 0;
    }
}

void command_time(XboardFrontEnd& x, Settings& s) {
    s.engine_time_previous = s.engine_time;
    int pos = 5;
    int32_t n = read_digits(x, &pos);
    if (n > 2000000) n = 2000000;
    s.engine_time = s.time_left = n / 100;
    report_clock(s.time_control, int64_t{n} * 10, x.level_increment_ms);
}

// The increment as typed, fraction included ("level 0 0:10 0.1").
int64_t increment_ms_of(const char* raw) {
    double inc = 0;
    if (std::sscanf(raw, "%*s %*s %*s %lf", &inc) != 1 || !(inc > 0)) return 0;
    return inc > 20000 ? 20000000 : static_cast<int64_t>(inc * 1000 + 0.5);
}

void command_level(XboardFrontEnd& x, Settings& s) {
    int pos = 6;
    const int32_t m = read_digits(x, &pos);
    s.level_moves_given = m;
    ++pos;
    const int32_t minutes = read_digits(x, &pos);
    int64_t t = int64_t{minutes} * 60;
    if (const char* colon = std::strchr(x.input_line, ':')) {
        pos = static_cast<int>(colon - x.input_line) + 1;
        t += read_digits(x, &pos);
    }
    if (t > 20000) t = 20000;
    const int32_t total = static_cast<int32_t>(t);
    ++pos;
    const int32_t inc = read_digits(x, &pos);
    s.level_increment = inc;
    x.level_increment_ms = increment_ms_of(x.raw_line);
    set_time_per_move(s.time_control, 0);  // a clock control replaces a fixed time per move
    if (m > 0) {
        s.level_moves = m;
        s.seconds_per_move = total / (m + 4);
    } else {
        s.level_moves = 60;
        s.seconds_per_move = total / 80 + inc;
    }
    if (s.frit_mode) {
        s.time_left = total < 10 ? 10 : total;
        s.engine_time = s.time_left;
    }
    write_linef("echo level %ld %ld", static_cast<long>(s.level_moves), static_cast<long>(s.seconds_per_move));
    s.level_total = s.level_moves * s.seconds_per_move;
    s.white_clock = s.black_clock = s.level_total;
}

bool file_name_typed(char* name) { return read_file_name(name) != 27; }

// The opponent's move was recognised and stands at ENTERED_MOVE_INDEX.
int32_t entered_move(XboardFrontEnd& x, Worker& worker) {
    worker.decision.move_entered = 1;
    // In force mode the stopwatch's last reading, by whoever read it, counts.
    const int32_t s =
        (worker.settings().force_mode ? timer_reading(worker.settings().time_control, OPPONENT_TIMER)
                                      : timer(worker.settings().time_control, OPPONENT_TIMER, TIMER_READ)) /
        1000;
    worker.decision.opponent_move_time = s;
    (worker.settings().computer_black == 1 ? worker.settings().white_clock : worker.settings().black_clock) -= s;
    if (!play_game_move(worker, ENTERED_MOVE_INDEX)) {
        answer_refused_move(x, x.raw_line);
        return result(worker, ABORT_NONE, false);
    }
    if (!worker.settings().force_mode) timer(worker.settings().time_control, MOVE_TIMER, TIMER_START);
    timer(worker.settings().time_control, MOVE_TIMER, TIMER_RESUME);
    const bool ponder_move_stands = ponder_move_ready(worker);
    worker.decision.ponder_search = 0;
    // A ponder hit needs a side for the engine: after a game has ended it
    // plays none, and the move then only starts the new game.
    const bool engine_moves_next = (worker.game().side == 1 && worker.settings().computer_white == 1) ||
                                   (worker.game().side == -1 && worker.settings().computer_black == 1);
    if (worker.decision.book_move_found == 0 && worker.decision.infinite_search != INFINITE_WAIT &&
        worker.settings().force_mode == 0 && worker.settings().analyze_mode == 0 && engine_moves_next) {
        worker.decision.infinite_search = 0;
        const MoveEntry& m = worker.move_list[ENTERED_MOVE_INDEX];
        if (same_move(m, worker.decision.ponder_move)) {
            arm_clock_limit(worker.settings());  // the own search now runs on the restarted move timer
            claim_draw(worker);                  // the search goes on as the engine's own
            return result(worker, ABORT_NONE, false);
        }
        worker.decision.ponder_miss = 1;
    } else if (ponder_move_stands && engine_moves_next && worker.settings().force_mode == 0 &&
               worker.settings().analyze_mode == 0 &&
               same_move(worker.move_list[ENTERED_MOVE_INDEX], worker.decision.ponder_move)) {
        // A limited strength's ponder search through its budget: its move is played.
        worker.decision.infinite_search = 0;
        arm_clock_limit(worker.settings());
        claim_draw(worker);
        return result(worker, ABORT_MOVE_NOW, true);
    }
    if (worker.game().move_count == 1 && (x.side_on_first_move == 1 || x.auto_side == 1)) {
        const int man = worker.game().board[worker.move_list[ENTERED_MOVE_INDEX].to];
        worker.game().side = man > 0 ? -1 : 1;
        x.auto_side = 0;
        worker.settings().force_command = 0;
        take_side_to_move(worker);
        return result(worker, ABORT_MAIN_LOOP, true);
    }
    if (!worker.settings().force_command) worker.decision.infinite_search = 0;
    worker.decision.abort_reason = ABORT_RESTART;
    x.auto_side = 0;
    if (worker.settings().analyze_mode) {
        engine_takes_side_to_move(worker.game(), worker.settings());
        worker.decision.abort_reason = ABORT_MAIN_LOOP;
    }
    if (worker.settings().force_mode) worker.decision.abort_reason = ABORT_MAIN_LOOP;
    return ABORT_SCORE;
}

int32_t run_line(XboardFrontEnd& x, Worker& worker);

}  // namespace

// Lines held back during the engine's own thinking wait before the input.
unsigned XboardFrontEnd::input_available(Worker& w) {
    if (held_line_waiting() && !thinks_on_own_move(w)) return 1;
    return ::input_available();
}
bool XboardFrontEnd::line_waiting() { return ::input_available() > 0; }
void XboardFrontEnd::wait_for_input(int ms) { ::wait_for_input(ms); }
// The interpreter reads one line a poll: when more wait (typed, or held
// back), the next node polls again, so that a "?" behind a few other lines
// still acts at once.
int32_t XboardFrontEnd::interpret(Worker& w) {
    const int32_t r = command_interpreter(w);
    if (r == 0 && input_available(w)) w.poll_countdown = 1;
    return r;
}

void XboardFrontEnd::reset() {
    xboard_mode = 0;
    printer_mode = 1;
    side_on_first_move = 0;
    level_increment_ms = 0;
    held_lines.clear();
    config = ConfigNotes{};
}

int read_file_name(char* name) {
    std::memset(name, ' ', 8);
    name[8] = 0;
    int i = 0, stored = 0;
    for (;;) {
        int c = read_char();
        if (c == INPUT_ENDED) return 27;  // cancelled, as by Escape
        if (c == 13 || c == 27) return c;
        if (c == 10) {
            if (stored > 0) return 13;  // a line feed alone ends the name too, once it holds something
            continue;
        }
        if (c > 96) c -= 32;
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) continue;
        name[i] = static_cast<char>(c);
        ++stored;
        if (++i > 7) i = 7;
    }
}

int32_t XboardFrontEnd::command_interpreter(Worker& worker) {
    XboardFrontEnd& x = *this;
    worker.decision.move_entered = 0;
    // A line held back comes first once the engine no longer thinks on its
    // own move; it was echoed and logged when it came.
    std::string held;
    const bool replayed = !thinks_on_own_move(worker) && take_held_line(&held);
    read_line(x, replayed ? &held : nullptr);
    if (replayed) return run_line(x, worker);
    if (worker.settings().frit_mode) write_linef("echo %s", input_line);
    const bool enters_uci = first_line && std::strncmp(raw_line, "uci", 3) == 0 &&
                            std::strspn(raw_line + 3, " ") == std::strlen(raw_line + 3);
    first_line = false;
    // A UCI run writes no debug log unless velkch.ini asks for one or the GUI says "debug on".
    if (enters_uci && !config.debug_configured) debug_enabled = 0;
    if (debug_enabled == 1 && input_line[0] != '.') {
        debug_log("%s\n", input_line);
        debug_flush();
    }
    if (enters_uci) return result(worker, ENTER_UCI, true);

    // While the engine thinks on its own move only a few lines act; the
    // thinking output is switched at once, and every other command waits
    // for the move (a ping then answers after what came before it).
    if (thinks_on_own_move(worker) && !acts_while_thinking(x)) {
        if (starts(x, "POST")) {
            worker.settings().post_mode = 1;
        } else if (starts(x, "NOPOST")) {
            worker.settings().post_mode = 0;
        } else if (!names_squares(x) && std::strspn(raw_line, " \t") < std::strlen(raw_line)) {
            hold_line(raw_line);
        }
        return result(worker, ABORT_NONE, false);
    }
    return run_line(x, worker);
}

namespace {

// What a row answers when its condition beyond the prefix fails: the line
// goes on to the next rows.
constexpr int32_t NEXT_ROW = -1;

// Whether a line that a row lets pass (its condition failed) is still a
// known word when the move row refuses it: no "Error (unknown command)".
enum class Known : uint8_t {
    NO,           // the row always acts: a line it lets pass names no command of it
    PREFIX,       // every word that starts with the row's text
    WORD,         // the row's text as the whole word
    WITH_NUMBER,  // the row's text followed by a number (digits and signs)
};

// One row of the command table: the text the upper-cased line starts with,
// what the row does (0 or ABORT_SCORE, or NEXT_ROW), and whether its word is
// known when the line reaches the refusal.  A row without an action is a
// word that the engine takes note of without acting on it.
struct CommandRow {
    const char* text;
    int32_t (*act)(XboardFrontEnd& x, Worker& worker);
    Known known;
};

int32_t go_on(Worker& worker) { return result(worker, ABORT_NONE, false); }

int32_t take_back(XboardFrontEnd&, Worker& worker) {
    if (worker.game().move_count == 0) return NEXT_ROW;
    take_back_game_move(worker);
    if (worker.game().move_count < 20) worker.book().misses = 0;
    if (worker.settings().analyze_mode) {
        engine_takes_side_to_move(worker.game(), worker.settings());
    } else {
        worker.settings().computer_white = worker.settings().computer_black = 0;
        worker.settings().force_mode = 1;
    }
    return result(worker, ABORT_MAIN_LOOP, true);
}

int32_t quit(XboardFrontEnd&, Worker& worker) {
    worker.settings().force_mode = 0;
    return result(worker, ABORT_QUIT, true);
}

// GO and ANALYZE: the engine takes the side to move (the one WHITE or BLACK asked for).
int32_t start_thinking(XboardFrontEnd& x, Worker& worker, bool analyse) {
    if (!analyse)
        worker.settings().force_command = 0;
    else
        worker.settings().analyze_mode = 1;
    worker.settings().force_mode = 0;
    if (x.color_request != 0) hand_move_to(worker, x.color_request);
    engine_takes_side_to_move(worker.game(), worker.settings());
    return result(worker, ABORT_MAIN_LOOP, true);
}

// The command table, tried in this order on the line read; the first row
// that acts answers.  The protocol additions come after every classic row,
// so that no classic line changes its meaning, and the move row last.
constexpr CommandRow COMMAND_TABLE[] = {
    {"PONDE", [](XboardFrontEnd&, Worker& worker) { return go_on(worker); }, Known::NO},
    {"-", take_back, Known::PREFIX},
    {"UNDO", take_back, Known::PREFIX},
    {"REMOVE",
     [](XboardFrontEnd&, Worker& worker) {
         if (worker.game().move_count == 0) return NEXT_ROW;
         take_back_game_move(worker);
         if (worker.game().move_count > 0) take_back_game_move(worker);
         if (worker.game().move_count < 20) worker.book().misses = 0;
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::PREFIX},
    {"+",
     [](XboardFrontEnd&, Worker& worker) {
         if (worker.game().move_count >= MAX_GAME_PLIES || worker.game().moves[worker.game().move_count].from <= 0 ||
             worker.game().moves[worker.game().move_count].to <= 0)
             return NEXT_ROW;
         worker.move_list[REDO_MOVE_INDEX] = worker.game().moves[worker.game().move_count];
         if (!play_game_move(worker, REDO_MOVE_INDEX)) return NEXT_ROW;
         worker.settings().computer_white = worker.settings().computer_black = 0;
         worker.settings().force_mode = 1;
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::PREFIX},
    {"BE",
     [](XboardFrontEnd&, Worker& worker) {
         confirmation_pause();
         return go_on(worker);
     },
     Known::NO},
    {"WHISPER+",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().whisper_mode = 1;
         return go_on(worker);
     },
     Known::NO},
    {"WHISPER-",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().whisper_mode = 0;
         return go_on(worker);
     },
     Known::NO},
    // Any other whisper, and "@@", which acts while the engine thinks, pass on to the move row.
    {"WHIS", nullptr, Known::PREFIX},
    {"@@", nullptr, Known::PREFIX},
    // WHITE and BLACK choose the engine's side and the clock it owns; the
    // position, its side to move included, changes only with GO or ANALYZE.
    // xboard sends BLACK, TIME, OTIM, WHITE, GO before the engine's first
    // move as White, and an en-passant right must survive that.
    {"BLAC",
     [](XboardFrontEnd& x, Worker& worker) {
         worker.settings().computer_black = 1;
         worker.settings().computer_white = 0;
         x.color_request = -1;
         return go_on(worker);
     },
     Known::NO},
    {"WHIT",
     [](XboardFrontEnd& x, Worker& worker) {
         worker.settings().computer_white = 1;
         worker.settings().computer_black = 0;
         x.color_request = 1;
         return go_on(worker);
     },
     Known::NO},
    // xboard's "include" (of moves excluded from the analysis) is none of
    // the console's IN; it has nothing to do here.
    {"INCLUDE", [](XboardFrontEnd&, Worker& worker) { return go_on(worker); }, Known::NO},
    {"IN",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().post_mode = !worker.settings().post_mode;
         confirmation_pause();
         return go_on(worker);
     },
     Known::NO},
    {"POST",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().post_mode = 1;
         return go_on(worker);
     },
     Known::NO},
    {"NOPOST",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().post_mode = 0;
         return go_on(worker);
     },
     Known::NO},
    {"HARD",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().ponder_enabled = 1;
         return result(worker, ABORT_NONE, true);
     },
     Known::NO},
    {"FORC",
     [](XboardFrontEnd& x, Worker& worker) {
         worker.settings().force_command = 1;
         worker.settings().force_mode = 1;
         x.auto_side = 0;
         worker.settings().computer_white = worker.settings().computer_black = 0;
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::NO},
    {"EASY",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().ponder_enabled = 0;
         return result(worker, ABORT_NONE, true);
     },
     Known::NO},
    {"DR",
     [](XboardFrontEnd& x, Worker& worker) {
         x.printer_mode = !x.printer_mode;
         if (x.printer_mode == 1) x.side_on_first_move = 1;
         confirmation_pause();
         return go_on(worker);
     },
     Known::NO},
    {"Q", quit, Known::NO},
    {"END", quit, Known::NO},
    {"HEL",
     [](XboardFrontEnd&, Worker& worker) {
         drain_console();
         wait_for_key();
         return go_on(worker);
     },
     Known::NO},
    {"?",
     [](XboardFrontEnd&, Worker& worker) {
         if (worker.decision.ponder_search != 0) return NEXT_ROW;
         return result(worker, ABORT_MOVE_NOW, true);
     },
     Known::PREFIX},
    {".",
     [](XboardFrontEnd&, Worker& worker) {
         if (worker.settings().frit_mode != 1) return NEXT_ROW;
         worker.decision.status_request = 1;
         return go_on(worker);
     },
     Known::PREFIX},
    {"FT",
     [](XboardFrontEnd& x, Worker& worker) {
         worker.settings().fixed_depth = value_of(x, 2, 2);
         return go_on(worker);
     },
     Known::NO},
    {"EDIT", [](XboardFrontEnd&, Worker& worker) { return result(worker, ABORT_EDIT, true); }, Known::NO},
    {"FENPOS",
     [](XboardFrontEnd& x, Worker& worker) {
         if (!read_fen_line(x.fenpos)) return go_on(worker);  // refused: nothing changes
         x.setboard_pending = 0;
         return result(worker, ABORT_SET_POSITION, true);
     },
     Known::NO},
    {"LP",
     [](XboardFrontEnd& x, Worker& worker) {
         char name[9];
         if (!file_name_typed(name) || load_position(worker, name) != 0) return NEXT_ROW;
         x.auto_side = 0;
         x.side_on_first_move = 0;
         return result(worker, ABORT_POSITION_LOADED, true);
     },
     Known::PREFIX},
    {"SAVE",
     [](XboardFrontEnd&, Worker& worker) {
         char name[9];
         if (file_name_typed(name)) save_position(worker.game(), name);
         return go_on(worker);
     },
     Known::NO},
    {"LG",
     [](XboardFrontEnd& x, Worker& worker) {
         char name[9];
         if (!file_name_typed(name)) return NEXT_ROW;
         // The replay rebuilds the search position, so the main loop runs it
         // once this search has unwound.
         std::FILE* file = open_game_file(name);
         if (!file) return NEXT_ROW;
         if (x.pending_game_file) std::fclose(x.pending_game_file);
         x.pending_game_file = file;
         x.pending_game_force = worker.settings().force_mode;
         worker.settings().force_mode = 1;
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::PREFIX},
    {"TIME",
     [](XboardFrontEnd& x, Worker& worker) {
         command_time(x, worker.settings());
         return go_on(worker);
     },
     Known::NO},
    // Txxx (not TI...): a fixed number of seconds a move, when xxx is a positive number.
    {"T",
     [](XboardFrontEnd& x, Worker& worker) {
         if (x.input_line[1] == 'I') return NEXT_ROW;
         const int32_t value = value_of(x, 1, 4);
         if (value <= 0) return NEXT_ROW;
         worker.settings().seconds_per_move = value;
         return result(worker, ABORT_NEW_GAME_UNSAVED, true);
     },
     Known::WITH_NUMBER},
    {"LEVEL",
     [](XboardFrontEnd& x, Worker& worker) {
         command_level(x, worker.settings());
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::NO},
    {"SP",
     [](XboardFrontEnd&, Worker& worker) {
         take_side_to_move(worker);
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::NO},
    {"GO", [](XboardFrontEnd& x, Worker& worker) { return start_thinking(x, worker, false); }, Known::NO},
    {"ANALY", [](XboardFrontEnd& x, Worker& worker) { return start_thinking(x, worker, true); }, Known::NO},
    {"EXIT",
     [](XboardFrontEnd& x, Worker& worker) {
         if (worker.settings().analyze_mode != 1) return NEXT_ROW;
         worker.settings().analyze_mode = 0;
         worker.settings().force_mode = 1;
         worker.settings().computer_white = worker.settings().computer_black = 0;
         x.color_request = 0;
         return result(worker, ABORT_MAIN_LOOP, true);
     },
     Known::PREFIX},
    // FRIT and RESET act and let the line pass on.
    {"FRIT",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().frit_mode = 1;
         worker.settings().engine_time = worker.settings().engine_time_previous = 0;
         clear_hash(worker, -100);
         return NEXT_ROW;
     },
     Known::PREFIX},
    {"AN",
     [](XboardFrontEnd& x, Worker& worker) {
         x.side_on_first_move = 1;
         worker.settings().force_mode = 1;
         return result(worker, ABORT_NEW_GAME, true);
     },
     Known::NO},
    {"NEW",
     [](XboardFrontEnd&, Worker& worker) {
         worker.settings().force_mode = 1;
         return result(worker, ABORT_NEW_GAME, true);
     },
     Known::NO},
    {"RESET",
     [](XboardFrontEnd&, Worker& worker) {
         clear_hash(worker, -100);
         return NEXT_ROW;
     },
     Known::PREFIX},
    {"RESU",
     [](XboardFrontEnd& x, Worker& worker) {
         note_result_command(worker.game(), x.raw_line);
         worker.settings().force_mode = 1;
         return result(worker, ABORT_NEW_GAME, true);
     },
     Known::NO},
    // The protocol additions (protocol.h): the handshake, ping, setboard, st, sd, option, memory.
    {"", [](XboardFrontEnd& x, Worker& worker) { return protocol_command(x, worker, x.input_line, x.raw_line); },
     Known::NO},
    // The commands of the xboard protocol that the engine takes note of
    // without acting on them: they reach the refusal as known words.
    {"ACCEPTED", nullptr, Known::WORD},
    {"REJECTED", nullptr, Known::WORD},
    {"COMPUTER", nullptr, Known::WORD},
    {"NAME", nullptr, Known::WORD},
    {"RATING", nullptr, Known::WORD},
    {"ICS", nullptr, Known::WORD},
    {"RANDOM", nullptr, Known::WORD},
    {"OTIM", nullptr, Known::WORD},
    {"BK", nullptr, Known::WORD},
    {"HINT", nullptr, Known::WORD},
    {"VARIANT", nullptr, Known::WORD},
    {"CORES", nullptr, Known::WORD},
    {"NPS", nullptr, Known::WORD},
    {"EGTPATH", nullptr, Known::WORD},
    {"PAUSE", nullptr, Known::WORD},
    {"LIFT", nullptr, Known::WORD},
    {"PUT", nullptr, Known::WORD},
    {"HOVER", nullptr, Known::WORD},
    {"EXCLUDE", nullptr, Known::WORD},
    {"SETSCORE", nullptr, Known::WORD},
    {"PLAYOTHER", nullptr, Known::WORD},
    // The move row: a line that names a move the position allows.
    {"",
     [](XboardFrontEnd& x, Worker& worker) {
         if (!parse_move(worker, x.input_line)) return NEXT_ROW;
         return entered_move(x, worker);
     },
     Known::NO},
};

// Runs the first row of the command table that acts on the line read; a
// line no row acts on is refused.
int32_t run_line(XboardFrontEnd& x, Worker& worker) {
    for (const CommandRow& row : COMMAND_TABLE) {
        if (!row.act || !starts(x, row.text)) continue;
        if (const int32_t r = row.act(x, worker); r != NEXT_ROW) return r;
    }
    answer_refused_line(x, x.input_line, x.raw_line);
    return go_on(worker);
}

}  // namespace

bool known_command_word(const std::string& word) {
    for (const CommandRow& row : COMMAND_TABLE) {
        const std::size_t length = std::strlen(row.text);
        const bool prefix = word.compare(0, length, row.text) == 0;
        switch (row.known) {
        case Known::NO: break;
        case Known::PREFIX:
            if (prefix) return true;
            break;
        case Known::WORD:
            if (word == row.text) return true;
            break;
        case Known::WITH_NUMBER:
            if (prefix && word.size() > length && word.find_first_not_of("0123456789+-", length) == std::string::npos)
                return true;
            break;
        }
    }
    return false;
}
