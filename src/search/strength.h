// Playing below full strength (UCI_LimitStrength with UCI_Elo, xboard's
// Limit strength and Elo): the engine's own move gets a node budget that
// shrinks with the Elo asked for, and the move played is chosen among the
// best root lines with a random tolerance that grows as the Elo falls, so
// that the weaker play misses tactics and picks slightly worse moves, but
// never plays a line far below the best it found.
#pragma once

#include <cstdint>
#include <random>

#include "search/multipv.h"

// ---- constants ------------------------------------------------------------------
constexpr int32_t STRENGTH_ELO_MIN = 1350;  // the weakest setting
constexpr int32_t STRENGTH_ELO_MAX = 1950;  // the engine's own level: this and above play at full strength
constexpr int32_t STRENGTH_LINES = 4;       // root lines searched to choose among

// ---- types ----------------------------------------------------------------------
struct StrengthSettings {
    bool limit = false;              // UCI_LimitStrength
    int32_t elo = STRENGTH_ELO_MAX;  // UCI_Elo
};

struct Settings;

// ---- functions ----------------------------------------------------------------
// Whether the engine plays below full strength (the limit on, the Elo below the top).
bool strength_limited(const Settings& s);
// Nodes the engine's own move may search at the Elo set.
int32_t strength_node_budget(int32_t elo);
// Whether the own search or the ponder search (not an analysis) of a limited
// engine has used `share` / 2 of its budget after `nodes` nodes: share 1 is
// half of it (no new iteration starts), share 2 all of it (the search stops;
// a ponder search then waits for the opponent's move, and a ponder hit plays
// its move).
bool strength_budget_used(const Settings& s, int64_t nodes, int32_t share);
// The poll interval a limited search keeps to, so that it notices its budget:
// `interval` capped.
int32_t strength_poll_interval(const Settings& s, int32_t interval);
// Chooses the line to play among `count` lines (best first): the best with
// probability falling as the Elo falls, a worse one only within the
// tolerance of the Elo and never one that loses where the best does not.
int32_t pick_weaker_line(const Settings& s, std::mt19937& random, const RootLine* lines, int32_t count);
// The largest score loss the choice accepts at `elo` (centipawns).
int32_t strength_tolerance(int32_t elo);
