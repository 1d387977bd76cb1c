#include "frame/uci.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "book/san.h"
#include "frame/console.h"
#include "frame/output.h"
#include "frame/protocol.h"
#include "frame/startup.h"
#include "frame/thinking_text.h"
#include "frame/uci_options.h"
#include "log/debug_log.h"
#include "records/game_moves.h"
#include "records/pgn.h"
#include "search/abort_reason.h"
#include "search/engine.h"
#include "search/hashtable.h"
#include "search/host.h"
#include "search/mate_goal.h"
#include "search/move_overhead.h"
#include "search/root.h"
#include "search/state.h"
#include "search/thinking.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "tablebase/tablebase.h"

namespace {

constexpr std::size_t LINE_LIMIT = 1 << 16;      // characters kept of one input line
constexpr int LOGGED_LINE_LIMIT = 1000;          // characters of a line written to the debug log
constexpr int32_t LIMIT_POLL_NODES = 2000;       // poll interval while a limit or a short clock runs
constexpr std::size_t UCI_PROMOTION_LENGTH = 5;  // "e7e8q": squares and the promotion letter
constexpr int64_t NOT_GIVEN = INT64_MIN;
constexpr int32_t LEAVE_SEARCH = ABORT_MAIN_LOOP;  // leaves the decision to this front end

using Words = std::vector<std::string>;

// The position of the last accepted position command.
struct Position {
    std::string fen;  // empty: the initial position
    Words moves;
};

struct GoCommand {
    int64_t wtime = NOT_GIVEN, btime = NOT_GIVEN, winc = 0, binc = 0, movestogo = 0, movetime = 0, depth = 0, nodes = 0,
            mate = 0;
    bool infinite = false, ponder = false;
    Words searchmoves;
};

// State of the running search, read by the host's calls.
struct Search {
    bool pondering = false;      // go ponder, neither ponderhit nor stop yet
    bool infinite = false;       // go infinite (or go mate alone), no stop yet
    bool quit = false;           // quit came
    bool limits_on = false;      // movetime and nodes count (not while pondering)
    int64_t movetime = 0;        // milliseconds, 0 = none
    int64_t nodes = 0;           // 0 = none
    bool decide_again = false;   // ponderhit after pondering without a prediction
    bool predicted = false;      // the ponder search runs on the position before the GUI's last move
    MoveEntry predicted_move{};  // that move
};

// The UCI front end of one engine: the position the GUI set, the lines held
// back during a search and the running search's state.  While a decision
// runs it is the search's host (search/host.h), so that isready, stop,
// ponderhit and quit act at once.
class UciFrontEnd final : public SearchHost {
  public:
    explicit UciFrontEnd(Engine& engine);
    ~UciFrontEnd();  // the search's host is again the one before
    UciFrontEnd(const UciFrontEnd&) = delete;
    UciFrontEnd& operator=(const UciFrontEnd&) = delete;

    // Answers the handshake and runs commands until quit.
    void run();

    unsigned input_available(Worker& worker) override;
    bool line_waiting() override { return ::input_available() > 0; }
    void wait_for_input(int ms) override;
    int32_t interpret(Worker& worker) override;

    // What the search reports, in UCI's words: the thinking lines and the
    // notes for the user.  The engine's move is said here, after the search
    // (bestmove); UCI has no draw claims, no whisper and no xboard echoes.
    bool shows_thinking(Worker&) override { return true; }
    int32_t longest_line() override { return MAX_PLY; }
    bool figures_start_with_decision() override { return false; }  // they count from go
    bool claims_draws() override { return false; }
    void report_thinking(Worker& worker, const ThinkingReport& report) override;
    void report_draw_claim(Worker&, const DrawClaim&) override {}
    void report_status(Worker&, const SearchStatus&) override {}
    void report_time_allocation(const TimeAllocation&) override {}
    void report_note(Worker& worker, SearchNote note) override;
    void report_move(Worker&, const MoveReport&) override {}
    void report_info(const char* text) override { say_info_string(text); }

  private:
    void restore_current(Worker& worker);
    void command_position(Worker& worker, const Words& w);
    bool limit_reached(Worker& worker) const;
    bool mate_goal_met(const Settings& s) const;
    bool polls_often(const Settings& s) const;
    int32_t command_ponderhit(Worker& worker);
    int32_t move_now(Worker& worker);
    void wait_for_release();
    void print_bestmove(Worker& worker, const MoveEntry& chosen, const MoveEntry& reply);
    void command_go(Worker& worker, const Words& w);
    void new_game(Worker& worker);
    bool run_command(Worker& worker, const std::string& line);

    Engine& engine_;
    SearchHost* const previous_host_;     // the host the search had before this front end
    Position current_;                    // the position of the last accepted position command
    std::deque<std::string> held_lines_;  // commands that came during a search; run after its bestmove
    Search search_;                       // the running search, read by the host's calls
};

Words split(const std::string& line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// One input line (without its end); longer lines are cut at LINE_LIMIT.
std::string read_line() {
    std::string line;
    for (;;) {
        const int c = read_command_char();
        if (c == '\n' || c == '\r') break;
        if (line.size() < LINE_LIMIT) line += static_cast<char>(c == '\t' ? ' ' : c);
    }
    if (debug_enabled == 1 && !line.empty()) {
        debug_log("%.*s\n", LOGGED_LINE_LIMIT, line.c_str());
        debug_flush();
    }
    return line;
}

// ---- positions --------------------------------------------------------------

// Whether `text` (UCI coordinates) names move m; the promotion letter may be
// upper case ("d7c8Q"), as other engines accept it.
bool names_move(const std::string& text, const MoveEntry& m) {
    std::string lower = text;
    if (lower.size() == UCI_PROMOTION_LENGTH)
        lower.back() = static_cast<char>(std::tolower(static_cast<unsigned char>(lower.back())));
    return uci_move_text(m) == lower;
}

// Index in move_list of the legal move of the game position written as
// `text` (UCI coordinates), or -1.  Leaves the legal moves in move_list.
int find_legal_move(Worker& worker, const std::string& text) {
    worker.setup_search_position(worker.game());
    const int n = generate_legal_root_moves(worker, &worker);
    for (int i = 0; i < n; ++i)
        if (names_move(text, worker.move_list[i])) return i;
    return -1;
}

// Plays move_list[index] on the game board without announcing it.  A full
// game record starts again from the position reached (earlier positions then
// no longer count for repetitions; a half-move clock beyond what a FEN holds
// is cut to it, far past the fifty moves either way).
void play_silently(Worker& worker, int index) {
    const MoveEntry move = worker.move_list[index];
    if (worker.game().move_count >= MAX_GAME_PLIES) {
        worker.setup_search_position(worker.game());
        const int32_t clock = std::min<int32_t>(worker.game().fifty_move_count, MAX_FEN_HALFMOVE_CLOCK);
        std::string error;
        place_fen(worker, worker.position_to_fen(clock), &error);
        clear_game_record(worker.game());
    }
    worker.move_list[ENTERED_MOVE_INDEX] = move;
    record_game_move(worker, ENTERED_MOVE_INDEX);
}

// Puts `p` with its first `count` moves on the game board.  False with the
// reason when the FEN or a move is refused; the board is then undefined and
// the caller puts the previous position back.
bool set_up(Worker& worker, const Position& p, std::size_t count, std::string* error) {
    if (p.fen.empty()) {
        worker.set_initial_position(worker.game());
    } else if (!place_fen(worker, p.fen, error)) {
        *error = "bad FEN (" + *error + "): " + p.fen;
        return false;
    }
    clear_game_record(worker.game());
    worker.setup_search_position(worker.game());
    for (std::size_t k = 0; k < count && k < p.moves.size(); ++k) {
        const int index = find_legal_move(worker, p.moves[k]);
        if (index < 0) {
            *error = "illegal move " + p.moves[k];
            return false;
        }
        play_silently(worker, index);
    }
    worker.setup_search_position(worker.game());
    worker.root_ep_square = worker.ep_square[0];
    return true;
}

void UciFrontEnd::restore_current(Worker& worker) {
    std::string error;
    set_up(worker, current_, current_.moves.size(), &error);
}

void UciFrontEnd::command_position(Worker& worker, const Words& w) {
    Position next;
    std::size_t i = 1;
    if (i < w.size() && w[i] == "startpos") {
        ++i;
    } else if (i < w.size() && w[i] == "fen") {
        for (++i; i < w.size() && w[i] != "moves"; ++i) next.fen += (next.fen.empty() ? "" : " ") + w[i];
        if (next.fen.empty()) {
            say_info_string("position fen needs a FEN; the position is unchanged");
            return;
        }
    } else {
        say_info_string("position needs startpos or fen; the position is unchanged");
        return;
    }
    if (i < w.size()) {
        if (w[i] != "moves") {
            say_info_string("unexpected '" + w[i] + "' in position; the position is unchanged");
            return;
        }
        next.moves.assign(w.begin() + static_cast<std::ptrdiff_t>(i) + 1, w.end());
    }
    std::string error;
    if (!set_up(worker, next, next.moves.size(), &error)) {
        say_info_string(error + "; the position is unchanged");
        restore_current(worker);
        return;
    }
    current_ = next;
}

// isready and debug are answered at once, whatever the engine is doing; an
// empty line needs nothing.  True when `w` was one of them.
bool answered_at_once(const Words& w) {
    if (w.empty()) return true;
    if (w[0] == "isready") {
        write_line("readyok");
        return true;
    }
    if (w[0] != "debug") return false;
    if (w.size() > 1 && (w[1] == "on" || w[1] == "off")) debug_enabled = w[1] == "on" ? 1 : 0;
    return true;
}

// ---- the search's host --------------------------------------------------------

bool UciFrontEnd::limit_reached(Worker& worker) const {
    if (!search_.limits_on) return false;
    if (search_.movetime > 0 && timer(worker.settings().time_control, MOVE_TIMER, 2) >= search_.movetime) return true;
    return search_.nodes > 0 && search_nodes(worker) >= search_.nodes;
}

// go mate N: the best root move mates within N moves.
bool UciFrontEnd::mate_goal_met(const Settings& s) const { return search_.limits_on && s.mate_goal.found; }

// Whether the search polls every LIMIT_POLL_NODES nodes at least: while a
// movetime, node or mate limit runs, and on a clock short enough for a
// millisecond limit.
bool UciFrontEnd::polls_often(const Settings& s) const {
    return search_.limits_on &&
           (search_.movetime > 0 || search_.nodes > 0 || s.mate_goal.moves > 0 || move_limit_ms(s.time_control) > 0);
}

// At each poll: input waits, or a limit is reached.  While polls_often() the
// next poll comes within LIMIT_POLL_NODES nodes, and a node limit falls on a
// poll, so that the search stops on the limit's node (the poll runs right
// after the search has set its next countdown, and each poll precedes a node).
unsigned UciFrontEnd::input_available(Worker& worker) {
    if (polls_often(worker.settings())) {
        int64_t next = LIMIT_POLL_NODES;
        // With helper threads the limit counts their nodes too and falls between polls.
        const int64_t left = search_.nodes - search_nodes(worker);
        if (search_.nodes > 0 && left < next) next = left;
        if (next < 1) next = 1;
        if (worker.poll_countdown > next) worker.poll_countdown = static_cast<int32_t>(next);
    }
    if (limit_reached(worker) || mate_goal_met(worker.settings())) return 1;
    return ::input_available();
}

int32_t abort_with(Worker& worker, int32_t reason) {
    worker.decision.abort_reason = reason;
    return ABORT_SCORE;
}

int32_t go_on(Worker& worker) {
    worker.decision.abort_reason = 0;
    return 0;
}

// ponderhit: the GUI's predicted move was played.  A ponder search that runs
// on the position before it goes on as the engine's own search, its clock
// restarted (the root counts part of the pondering time, as after a ponder
// hit in the xboard mode), or plays its move when it is through its budget
// (a limited strength); otherwise the decision starts again.
int32_t UciFrontEnd::command_ponderhit(Worker& worker) {
    search_.pondering = false;
    search_.limits_on = true;
    if (!search_.predicted) {
        // searched without a prediction: decide again as the engine's own move
        search_.decide_again = true;
        return abort_with(worker, LEAVE_SEARCH);
    }
    worker.move_list[ENTERED_MOVE_INDEX] = search_.predicted_move;
    play_silently(worker, ENTERED_MOVE_INDEX);
    search_.predicted = false;
    switch (ponder_hit(worker, search_.predicted_move)) {
    case PonderHit::SEARCH_ON: return go_on(worker);
    case PonderHit::PLAY_NOW: return abort_with(worker, ABORT_MOVE_NOW);
    case PonderHit::DECIDE_AGAIN: break;
    }
    return abort_with(worker, ABORT_RESTART);
}

// Move now (stop, or the mate searched for is found): the search ends as the
// engine's own, not as a ponder search or an analysis that would wait on.  A
// search that only waits has its move in move_list[0] already and is left.
int32_t UciFrontEnd::move_now(Worker& worker) {
    search_.pondering = search_.infinite = false;
    return abort_with(worker, end_as_own_decision(worker) ? LEAVE_SEARCH : ABORT_MOVE_NOW);
}

// Runs while the search is suspended.  In a search that only
// waits, lines that need no answer from the search are read on until one does.
int32_t UciFrontEnd::interpret(Worker& worker) {
    if (mate_goal_met(worker.settings())) return move_now(worker);
    if (limit_reached(worker)) return abort_with(worker, ABORT_MOVE_NOW);
    for (;;) {
        const std::string line = read_line();
        const Words w = split(line);
        if (!answered_at_once(w)) {
            if (w[0] == "stop") return move_now(worker);
            if (w[0] == "quit") {
                search_.quit = true;
                return abort_with(worker, ABORT_QUIT);
            }
            if (w[0] != "ponderhit")
                held_lines_.push_back(line);
            else if (search_.pondering)
                return command_ponderhit(worker);
        }
        if (!decision_only_waits(worker)) return go_on(worker);
    }
}

// ---- the search's reports ------------------------------------------------------

// An info line of the principal variation in the position the GUI sent (a
// predicted ponder move the search made is not part of it); a line needs a
// move.  The root moves' lines and the whisper are xboard's.
void UciFrontEnd::report_thinking(Worker& worker, const ThinkingReport& report) {
    if (report.kind != ThinkingReport::LINE || report.move_count == 0) return;
    std::string line = report.multipv > 0 ? "info multipv " + std::to_string(report.multipv) : "info";
    const int64_t nps = report.nodes * 1000 / (report.ms > 0 ? report.ms : 1);
    line += " depth " + std::to_string(report.depth) + " seldepth " + std::to_string(report.seldepth) + " score " +
            uci_score_text(report.score) + " nodes " + std::to_string(report.nodes) + " nps " + std::to_string(nps) +
            " time " + std::to_string(report.ms) + " hashfull " + std::to_string(report.hashfull);
    // Table hits once there are any.
    if (report.tb_hits > 0) line += " tbhits " + std::to_string(report.tb_hits);
    line += " pv";
    for (int32_t k = 0; k < report.move_count; ++k) line += " " + uci_move_text(report.moves[k]);
    write_line(line);
    log_thinking_line(report, worker.settings().protocol_version);
}

void UciFrontEnd::report_note(Worker&, SearchNote note) {
    // The book move is said with bestmove.
    if (note == SearchNote::NO_SIDE_TO_MOVE) write_line("Wrong color  ");
}

// ---- go -------------------------------------------------------------------------

bool number_word(const std::string& w) {
    return !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-');
}

GoCommand parse_go(const Words& w) {
    GoCommand g;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& key = w[i];
        int64_t* field = key == "wtime"       ? &g.wtime
                         : key == "btime"     ? &g.btime
                         : key == "winc"      ? &g.winc
                         : key == "binc"      ? &g.binc
                         : key == "movestogo" ? &g.movestogo
                         : key == "movetime"  ? &g.movetime
                         : key == "depth"     ? &g.depth
                         : key == "nodes"     ? &g.nodes
                         : key == "mate"      ? &g.mate
                                              : nullptr;
        if (field) {
            if (i + 1 < w.size() && number_word(w[i + 1])) *field = std::strtoll(w[++i].c_str(), nullptr, 10);
        } else if (key == "infinite") {
            g.infinite = true;
        } else if (key == "ponder") {
            g.ponder = true;
        } else if (key == "searchmoves") {
            while (i + 1 < w.size() && w[i + 1].size() >= 4 && std::isalpha(static_cast<unsigned char>(w[i + 1][0])) &&
                   std::isdigit(static_cast<unsigned char>(w[i + 1][1])))
                g.searchmoves.push_back(w[++i]);
        }
    }
    return g;
}

// The clocks of the go command for the engine's side (white or not).
GoClock clock_of(const GoCommand& g, bool white) {
    GoClock c;
    c.set = true;
    c.own = white ? g.wtime : g.btime;
    c.none = g.movetime > 0 || c.own == NOT_GIVEN;
    c.increment = white ? g.winc : g.binc;
    c.white = g.wtime;
    c.black = g.btime;
    c.moves_to_go = g.movestogo;
    return c;
}

// Restricts the root to the legal moves named after searchmoves (the game
// position's legal moves stand in move_list).
void set_search_moves(Worker& worker, const Words& names, int legal_count) {
    worker.settings().search_moves_count = 0;
    for (const std::string& name : names) {
        int found = -1;
        for (int i = 0; i < legal_count; ++i)
            if (names_move(name, worker.move_list[i])) found = i;
        if (found < 0) {
            say_info_string("searchmoves: " + name + " is not a legal move here");
        } else if (worker.settings().search_moves_count < SEARCH_MOVES_LIMIT) {
            worker.settings().search_moves[worker.settings().search_moves_count++] = worker.move_list[found];
        }
    }
}

// Waits after a search that ended on its own while the GUI still expects
// pondering or infinite thinking: bestmove may only follow stop or ponderhit.
void UciFrontEnd::wait_for_release() {
    while ((search_.pondering || search_.infinite) && !search_.quit) {
        const std::string line = read_line();
        const Words w = split(line);
        if (answered_at_once(w)) continue;
        if (w[0] == "stop" || w[0] == "ponderhit") {
            search_.pondering = search_.infinite = false;
        } else if (w[0] == "quit") {
            search_.quit = true;
        } else {
            held_lines_.push_back(line);
        }
    }
}

// The closing info line of a search: how deep, how many nodes, how long.
void print_search_summary(Worker& worker) {
    const int32_t ms = thinking_ms(worker);
    const int64_t nodes = thinking_nodes(worker);
    const int64_t nps = nodes * 1000 / (ms > 0 ? ms : 1);
    write_linef("info depth %d seldepth %d nodes %lld nps %lld time %d hashfull %d", worker.iteration_depth,
                worker.sel_depth > worker.iteration_depth ? worker.sel_depth : worker.iteration_depth,
                static_cast<long long>(nodes), static_cast<long long>(nps), ms, hash_permill(*worker.tables));
}

// bestmove for the GUI's position: the chosen move when it is legal there
// (else the first legal move), and the predicted reply when it is legal after it.
void UciFrontEnd::print_bestmove(Worker& worker, const MoveEntry& chosen, const MoveEntry& reply) {
    restore_current(worker);
    const int n = generate_legal_root_moves(worker, &worker);
    if (n == 0) {
        write_line("bestmove 0000");
        return;
    }
    int index = 0;
    for (int i = 0; i < n; ++i)
        if (uci_move_text(worker.move_list[i]) == uci_move_text(chosen)) index = i;
    const std::string best = uci_move_text(worker.move_list[index]);
    std::string ponder;
    if (reply.from != 0) {
        play_silently(worker, index);
        const std::string reply_text = uci_move_text(reply);
        if (find_legal_move(worker, reply_text) >= 0) ponder = " ponder " + reply_text;
        restore_current(worker);
    }
    write_line("bestmove " + best + ponder);
}

// go: one search, ended by exactly one bestmove (none after quit).
void UciFrontEnd::command_go(Worker& worker, const Words& w) {
    timer(worker.settings().time_control, MOVE_TIMER,
          0);                        // the GUI's clock runs from the go command: setting up the position counts
    start_thinking_figures(worker);  // time and nodes shown count from go, pondering included
    const GoCommand g = parse_go(w);
    restore_current(worker);
    const int legal = generate_legal_root_moves(worker, &worker);
    const int32_t engine_side = worker.game().side;
    const bool in_check_now = worker.king_attacked(worker.game().side) != 0;
    set_search_moves(worker, g.searchmoves, legal);
    const int64_t own_clock = engine_side == 1 ? g.wtime : g.btime;
    // go mate ends with the mate found; without another limit it searches
    // like go infinite until then.  go infinite waits for stop whatever it finds.
    set_mate_goal(worker.settings().mate_goal, g.infinite ? 0 : g.mate);
    const bool mate_only = worker.settings().mate_goal.moves > 0 && own_clock == NOT_GIVEN && g.movetime <= 0 &&
                           g.nodes <= 0 && g.depth <= 0;

    search_ = Search{};
    search_.pondering = g.ponder;
    search_.infinite = g.infinite || mate_only;
    search_.movetime = g.movetime > 0 ? g.movetime : 0;
    search_.nodes = g.nodes > 0 ? g.nodes : 0;
    search_.limits_on = !g.ponder;

    if (legal == 0) {
        write_linef("info depth 0 score %s", in_check_now ? "mate 0" : "cp 0");
        wait_for_release();
        if (!search_.quit) print_bestmove(worker, MoveEntry{}, MoveEntry{});
        return;
    }

    // A ponder search runs on the position before the predicted move, the
    // way the xboard mode ponders, so that ponderhit lets it go on (not when
    // the game record has no room left for the predicted move).
    if (g.ponder && !current_.moves.empty()) {
        std::string error;
        set_up(worker, current_, current_.moves.size() - 1, &error);
        const int index = find_legal_move(worker, current_.moves.back());
        search_.predicted = index >= 0 && worker.game().move_count < MAX_GAME_PLIES;
        if (search_.predicted) {
            search_.predicted_move = worker.move_list[index];
            worker.setup_search_position(worker.game());
            worker.decision.predicted_reply = search_.predicted_move;
        } else {
            restore_current(worker);
        }
    }

    // Without a prediction a ponder search analyses until ponderhit or stop.
    DecisionRequest request;
    request.purpose =
        search_.infinite || (g.ponder && !search_.predicted) ? DecisionRequest::ANALYSE : DecisionRequest::PLAY;
    request.depth = static_cast<int32_t>(g.depth > 0 ? (g.depth < DEEPEST_ITERATION ? g.depth : DEEPEST_ITERATION) : 0);
    request.depth_ceiling = DEEPEST_ITERATION;  // endgame analysis in a UCI GUI goes on past 25 plies
    request.ponder = search_.predicted;
    request.book = worker.settings().search_moves_count == 0 && worker.settings().mate_goal.moves == 0;
    request.clock = clock_of(g, engine_side == 1);
    int64_t tb_hits = 0;
    const bool short_clock = own_clock != NOT_GIVEN && own_clock < CLOCK_LIMIT_THRESHOLD_MS;
    const bool limited = search_.movetime > 0 || search_.nodes > 0 || worker.settings().mate_goal.moves > 0;
    worker.settings().poll_interval_cap = limited || short_clock ? LIMIT_POLL_NODES : 0;
    // The first poll falls on a node limit below the interval.
    if (search_.nodes > 0 && search_.nodes < worker.settings().poll_interval_cap)
        worker.settings().poll_interval_cap = static_cast<int32_t>(search_.nodes);

    for (;;) {
        worker.tb_hits = 0;
        engine_.decide(request);
        tb_hits += worker.tb_hits + helper_tb_hits(worker);
        if (!search_.decide_again || search_.quit) break;
        search_.decide_again = false;
        request.purpose = search_.infinite ? DecisionRequest::ANALYSE : DecisionRequest::PLAY;
        timer(worker.settings().time_control, MOVE_TIMER, 0);
    }
    worker.settings().search_moves_count = 0;
    worker.settings().poll_interval_cap = 0;
    set_mate_goal(worker.settings().mate_goal, 0);
    const MoveEntry chosen = worker.move_list[0];
    const bool book = worker.decision.book_move_found == 1;
    // The decision's expected reply: its line's second move, or the table's.
    const MoveEntry reply = worker.decision.predicted_reply;
    engine_.stand_by();
    if (search_.quit) return;
    if (!book) print_search_summary(worker);
    wait_for_release();
    if (search_.quit) return;
    if (book) say_info_string("book move " + uci_move_text(chosen));
    if (tb_hits > 0) say_info_string("tablebase hits " + std::to_string(tb_hits));
    print_bestmove(worker, chosen, reply);
}

// ---- the loop -----------------------------------------------------------------

void handshake(Worker& worker) {
    write_linef("id name ZazaDiziv %s", version_text);
    write_line("id author the ZazaDiziv developers");
    print_uci_options(worker);
    write_line("uciok");
}

void command_setoption(Worker& worker, const Words& w) {
    std::string name, value;
    std::string* part = nullptr;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "name" && part != &value) {
            part = &name;
        } else if (w[i] == "value" && part == &name) {
            part = &value;
        } else if (part) {
            *part += (part->empty() ? "" : " ") + w[i];
        }
    }
    if (name.empty()) {
        say_info_string("setoption needs a name");
        return;
    }
    set_uci_option(worker, name, value);
}

void UciFrontEnd::new_game(Worker& worker) {
    engine_.new_game();
    current_ = Position{};
    restore_current(worker);
}

// Runs one command line; false after quit.
bool UciFrontEnd::run_command(Worker& worker, const std::string& line) {
    const Words w = split(line);
    if (answered_at_once(w)) return true;
    const std::string& word = w[0];
    if (word == "uci") {
        handshake(worker);
    } else if (word == "setoption") {
        command_setoption(worker, w);
    } else if (word == "ucinewgame") {
        new_game(worker);
    } else if (word == "position") {
        command_position(worker, w);
    } else if (word == "go") {
        command_go(worker, w);
        if (search_.quit) return false;
    } else if (word == "quit") {
        return false;
    } else if (word != "stop" && word != "ponderhit") {
        say_info_string("unknown command " + word);
    }
    return true;
}

UciFrontEnd::UciFrontEnd(Engine& engine) : engine_(engine), previous_host_(engine.worker().decision.host) {
    engine.worker().decision.host = this;
}

UciFrontEnd::~UciFrontEnd() { engine_.worker().decision.host = previous_host_; }

// Waits as the host before did (the process's standard input).
void UciFrontEnd::wait_for_input(int ms) {
    if (previous_host_)
        previous_host_->wait_for_input(ms);
    else
        sleep_ms(ms);
}

void UciFrontEnd::run() {
    Worker& worker = engine_.worker();
    Settings& s = engine_.settings();
    s.pgn_enabled = 0;   // the GUI keeps the game
    engine_.stand_by();  // between searches; a go decides for the side to move
    remember_uci_defaults(engine_.book(), s);
    s.move_overhead.ms = UCI_MOVE_OVERHEAD_MS;
    restore_current(worker);
    handshake(worker);
    for (;;) {
        std::string line;
        if (held_lines_.empty()) {
            line = read_line();
        } else {
            line = held_lines_.front();
            held_lines_.pop_front();
        }
        if (!run_command(worker, line)) return;
    }
}

}  // namespace

void uci_loop(Engine& engine) {
    UciFrontEnd front_end(engine);
    front_end.run();
}
