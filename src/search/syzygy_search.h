// The search's use of the Syzygy tables (tablebase/syzygy.h): the WDL probe
// of interior nodes and the root moves kept by their DTZ values.
#pragma once

#include <cstdint>

#include "search/state.h"
#include "search/worker.h"

// A table win at ply p scores SYZYGY_WIN - p (a loss the negation): below
// every mate score (beyond MATE_THRESHOLD, search/mate.h), above every
// evaluation, and shown in centipawns, as the tables give no distance to mate.
constexpr int32_t SYZYGY_WIN = 25000;

// The score of node `w` (its side to move's view) from the endgame tables:
// Syzygy's for the positions of no more men than its largest table, probed
// where the half-move clock is 0 (the last move captured or moved a pawn), no
// castling right is left and at least SyzygyProbeDepth plies remain; the
// engine's own tables for larger positions or those Syzygy has no table of.
// Counts a hit in w.tb_hits.  False when no table answers.
bool probe_endgame_tables(Worker& w, int32_t depth, int32_t* score);

// Whether the search may probe any table at all: the cheap test before
// probe_endgame_tables.
inline bool endgame_tables_in_use(const Worker& w) {
    return w.settings().tablebase.tb_nalimov > 0 || w.settings().tablebase.syzygy_largest > 0;
}

// The root moves of the engine's own decision, reduced to those that keep the
// root's table value: a win won within the fifty-move rule, a draw never lost
// (see the ranking in syzygy_search.cpp), the move with the best DTZ first.
// Only for the root of a table position, one line and no analysis; the root
// list (ply_list_start[1], move_top, moves_added) shrinks in place.
void keep_table_root_moves(Worker& w);
