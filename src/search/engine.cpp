#include "search/engine.h"

#include <cstdio>
#include <string>

#include "search/hashtable.h"
#include "search/strength.h"
#include "search/timecontrol.h"

void stand_by(Settings& s) {
    s.force_mode = 1;
    s.analyze_mode = 0;
    s.computer_white = s.computer_black = 0;
    s.fixed_depth = 0;
    s.depth_ceiling = 0;
}

int32_t decide(Worker& w, const DecisionRequest& request) {
    Settings& s = w.settings();
    const int32_t engine_side = request.ponder ? -w.game().side : w.game().side;
    s.computer_white = engine_side == 1 ? 1 : 0;
    s.computer_black = engine_side == 1 ? 0 : 1;
    s.force_mode = 0;
    s.force_command = 0;
    s.analyze_mode = request.purpose == DecisionRequest::ANALYSE ? 1 : 0;
    s.fixed_depth = request.depth;
    s.depth_ceiling = request.depth_ceiling;
    w.decision.move_entered = 0;
    w.reset_hash_stats();
    return w.computer_denken();
}

bool end_as_own_decision(Worker& w) {
    Settings& s = w.settings();
    s.ponder_search = 0;
    s.analyze_mode = 0;
    return decision_only_waits(w);
}

bool decision_only_waits(const Worker& w) { return w.settings().infinite_search == INFINITE_WAIT; }

bool ponder_move_ready(const Worker& w) {
    const Settings& s = w.settings();
    return s.ponder_search == 1 && w.decision.book_move_found == 0 && decision_only_waits(w) &&
           strength_budget_used(s, w.node_count, 1);
}

PonderHit ponder_hit(Worker& w, const MoveEntry& move) {
    Settings& s = w.settings();
    const bool ready = ponder_move_ready(w);
    s.opponent_move_time = timer(s.time_control, OPPONENT_TIMER, TIMER_READ) / 1000;
    timer(s.time_control, MOVE_TIMER, TIMER_START);
    timer(s.time_control, MOVE_TIMER, TIMER_RESUME);
    arm_clock_limit(s);  // the own search now runs on the restarted move timer
    w.decision.move_entered = 1;
    const bool same = same_move(w.decision.ponder_move, move);
    const bool searching =
        s.ponder_search == 1 && w.decision.book_move_found == 0 && s.infinite_search != INFINITE_WAIT;
    s.ponder_search = 0;
    s.infinite_search = 0;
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
        std::printf(settings_.uci_mode ? "info string %s\n" : "telluser %s\n", text.c_str());
        std::fflush(stdout);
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
