#include "search/strength.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "search/mate.h"
#include "search/state.h"

namespace {

// The node budget doubles every ELO_PER_DOUBLING, through ANCHOR_NODES at
// ANCHOR_ELO (fitted to matches against Stockfish's limited levels); it
// never falls below MIN_NODES (a few plies of search).
constexpr double ANCHOR_ELO = 1800.0;
constexpr double ANCHOR_NODES = 60000.0;
constexpr double ELO_PER_DOUBLING = 125.0;
constexpr int32_t MIN_NODES = 1000;
// The choice's tolerance grows linearly to MAX_TOLERANCE at the weakest setting.
constexpr int32_t MAX_TOLERANCE = 80;
// A limited search polls at least this often, so it notices its budget.
constexpr int32_t BUDGET_POLL_NODES = 1000;
// A line at or below this score is lost (a mate against the side to move or
// a decisive loss); it is chosen only when the best line is no better.
constexpr int32_t LOST_SCORE = -MATE_THRESHOLD;

// The budget holds for every search whose move the engine may play: its own,
// and a ponder search, whose move a ponder hit plays.  An analysis has none.
bool plays_a_move(const Settings& s) { return !s.analyze_mode; }

}  // namespace

bool strength_limited(const Settings& s) {
    return s.strength_settings.limit && s.strength_settings.elo < STRENGTH_ELO_MAX;
}

int32_t strength_node_budget(int32_t elo) {
    const double nodes = ANCHOR_NODES * std::exp2((std::min(elo, STRENGTH_ELO_MAX) - ANCHOR_ELO) / ELO_PER_DOUBLING);
    return std::max(MIN_NODES, static_cast<int32_t>(nodes));
}

bool strength_budget_used(const Settings& s, int64_t nodes, int32_t share) {
    if (!strength_limited(s) || !plays_a_move(s)) return false;
    return nodes * 2 >= int64_t{strength_node_budget(s.strength_settings.elo)} * share;
}

int32_t strength_poll_interval(const Settings& s, int32_t interval) {
    return strength_limited(s) ? std::min(interval, BUDGET_POLL_NODES) : interval;
}

int32_t strength_tolerance(int32_t elo) {
    const int32_t below = std::clamp(STRENGTH_ELO_MAX - elo, 0, STRENGTH_ELO_MAX - STRENGTH_ELO_MIN);
    return MAX_TOLERANCE * below / (STRENGTH_ELO_MAX - STRENGTH_ELO_MIN);
}

int32_t pick_weaker_line(const Settings& s, std::mt19937& random, const RootLine* lines, int32_t count) {
    if (count <= 1 || !strength_limited(s)) return 0;
    const int32_t tolerance = strength_tolerance(s.strength_settings.elo);
    if (tolerance <= 0) return 0;
    const int32_t top = lines[0].score;
    std::uniform_int_distribution<int32_t> noise(0, tolerance);
    int32_t best = 0, best_value = top + noise(random);
    for (int32_t i = 1; i < count; ++i) {
        const int32_t score = lines[i].score;
        if (top - score > tolerance || (score <= LOST_SCORE && top > LOST_SCORE)) continue;
        const int32_t value = score + noise(random);
        if (value > best_value) {
            best = i;
            best_value = value;
        }
    }
    return best;
}
