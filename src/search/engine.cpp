#include "search/engine.h"

#include <string>

#include "search/hashtable.h"
#include "search/host.h"
#include "search/strength.h"
#include "search/timecontrol.h"

namespace {

constexpr int32_t NO_CLOCK_SECONDS = 1000000;  // clock of a search without one: ends by depth, nodes, movetime or stop

// The time settings the time allocation reads, from UCI's clocks: the
// engine's time left, its increment and the moves to go.
void set_go_clock(Settings& s, const GoClock& c, const Game& game) {
    s.level_moves_given = 0;
    s.level_moves = 60;
    s.level_increment = 0;
    s.level_total = 0;
    set_time_per_move(s.time_control, 0);  // movetime is held to the millisecond by the front end's polls
    if (c.none) {
        s.time_left = 0;
        s.white_clock = s.black_clock = NO_CLOCK_SECONDS;
        report_clock(s.time_control, -1, 0);
        return;
    }
    // The millisecond limit guards the short clocks the whole seconds cannot hold.
    report_clock(s.time_control, c.own > 0 ? c.own : 0, c.increment);
    if (c.moves_to_go > 0) {
        s.level_moves_given = static_cast<int32_t>(c.moves_to_go < 1000 ? c.moves_to_go : 1000);
        s.level_moves = s.level_moves_given + game.move_count / 2;
    }
    s.level_increment = static_cast<int32_t>(c.increment > 0 ? c.increment / 1000 : 0);
    const int64_t seconds = c.own / 1000;
    s.time_left = static_cast<int32_t>(seconds < 1 ? 1 : seconds > 2000000 ? 2000000 : seconds);
    s.white_clock = static_cast<int32_t>(c.white > 0 ? c.white / 1000 : 0);
    s.black_clock = static_cast<int32_t>(c.black > 0 ? c.black / 1000 : 0);
}

}  // namespace

void stand_by(Settings& s) {
    s.force_mode = 1;
    s.analyze_mode = 0;
    s.computer_white = s.computer_black = 0;
    s.fixed_depth = 0;
    s.depth_ceiling = 0;
    s.book_barred = 0;
}

int32_t decide(Worker& w, const DecisionRequest& request) {
    Settings& s = w.settings();
    if (request.clock.set) set_go_clock(s, request.clock, w.game());
    const int32_t engine_side = request.ponder ? -w.game().side : w.game().side;
    s.computer_white = engine_side == 1 ? 1 : 0;
    s.computer_black = engine_side == 1 ? 0 : 1;
    s.force_mode = 0;
    s.force_command = 0;
    s.analyze_mode = request.purpose == DecisionRequest::ANALYSE ? 1 : 0;
    s.fixed_depth = request.depth;
    s.depth_ceiling = request.depth_ceiling;
    s.book_barred = request.book ? 0 : 1;
    w.decision.move_entered = 0;
    w.reset_hash_stats();
    return w.computer_denken();
}

bool end_as_own_decision(Worker& w) {
    w.decision.ponder_search = 0;
    w.settings().analyze_mode = 0;
    return decision_only_waits(w);
}

bool decision_only_waits(const Worker& w) { return w.decision.infinite_search == INFINITE_WAIT; }

bool ponder_move_ready(const Worker& w) {
    const Settings& s = w.settings();
    return w.decision.ponder_search == 1 && w.decision.book_move_found == 0 && decision_only_waits(w) &&
           strength_budget_used(s, w.node_count, 1);
}

PonderHit ponder_hit(Worker& w, const MoveEntry& move) {
    Settings& s = w.settings();
    const bool ready = ponder_move_ready(w);
    w.decision.opponent_move_time = timer(s.time_control, OPPONENT_TIMER, TIMER_READ) / 1000;
    timer(s.time_control, MOVE_TIMER, TIMER_START);
    timer(s.time_control, MOVE_TIMER, TIMER_RESUME);
    arm_clock_limit(s);  // the own search now runs on the restarted move timer
    w.decision.move_entered = 1;
    const bool same = same_move(w.decision.ponder_move, move);
    const bool searching = w.decision.ponder_search == 1 && w.decision.book_move_found == 0 && !decision_only_waits(w);
    w.decision.ponder_search = 0;
    w.decision.infinite_search = 0;
    if (!same) return PonderHit::DECIDE_AGAIN;
    if (searching) return PonderHit::SEARCH_ON;
    return ready ? PonderHit::PLAY_NOW : PonderHit::DECIDE_AGAIN;
}

Engine::Engine() : game_(std::make_unique<Game>()), worker_(std::make_unique<Worker>()) {
    worker_->decision.game = game_.get();
    worker_->tables = &tables_;
    worker_->tablebases = &tablebases_;
    worker_->decision.book = &book_;
    worker_->decision.settings = &settings_;
    // A table file given up in the middle of a game: the user hears of it
    // in the protocol's words, and the game goes on without that table.
    tablebases_.set_failure_report([this](const std::string& text) {
        if (SearchHost* host = worker_->decision.host) host->report_info(text.c_str());
    });
}

Engine::~Engine() { free_hash(*worker_); }

void Engine::new_game() {
    clear_hash(*worker_, -100);
    book_.misses = 0;
    worker_->reset_search_state();
    worker_->pv[0][1].from = worker_->pv[0][2].from = 0;
    worker_->decision.predicted_reply = MoveEntry{};
}
