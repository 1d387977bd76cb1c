// Endgame tablebase interface: what the start-up and the search call.
//
// The access code behind it lives in tbindex (combinations and indexing),
// tbfiles (registration, cache, reading) and tbgen (the generator).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "tablebase/tbfiles.h"
#include "tablebase/tbindex.h"

// ---- constants --------------------------------------------------------------
constexpr int32_t TB_CACHE_BYTES = 2097152;  // the read cache allocated at start-up
constexpr int TB_PATH_SIZE = 256;            // characters kept of TB_PATH, terminator included
constexpr int SYZYGY_PATH_SIZE = 1024;       // characters kept of SyzygyPath, terminator included
constexpr int SYZYGY_PROBE_DEPTH_MIN = 1, SYZYGY_PROBE_DEPTH_MAX = 100;
constexpr int SYZYGY_PROBE_LIMIT_MIN = 0, SYZYGY_PROBE_LIMIT_MAX = 7;

// ---- settings -------------------------------------------------------------------
// One engine's tablebase settings (a member of its Settings).
struct TablebaseSettings {
    int32_t tb_nalimov = 0;           // TB_NALIMOV: 1 = register at start-up; afterwards the largest men count (0 none)
    char tb_path[TB_PATH_SIZE] = {};  // TB_PATH: directories of the table files, ',' or ';' between them
    int32_t men = 0;                  // UCI TablebaseMen: the largest men count asked for (0 none)
    // Syzygy tables (tablebase/syzygy.h).
    char syzygy_path[SYZYGY_PATH_SIZE] = {};  // SyzygyPath, SYZYGY_PATH: their directories
    int32_t syzygy_probe_depth = 1;           // SyzygyProbeDepth: plies left at least for a probe in the search
    bool syzygy_rule50 = true;                // Syzygy50MoveRule: a win the fifty-move rule spoils is a draw
    int32_t syzygy_probe_limit = 7;           // SyzygyProbeLimit: the most men probed
    int32_t syzygy_largest = 0;               // men of the largest table the last load found (0 none)
    // The men the search probes: up to the largest table, up to the limit.
    int32_t syzygy_men() const { return syzygy_largest < syzygy_probe_limit ? syzygy_largest : syzygy_probe_limit; }
};

// ---- functions ----------------------------------------------------------------
// Probes the position (its side to move) as a node at ply ply_now; on success stores the score (from the view of
// the side that made the last move) and returns 1, else 0.  Mate scores are
// relative to the root like the search's: the side to move at ply p that
// mates in n moves scores 32000 - p - 2n, one mated after n moves of its own
// -(31999 - p - 2n); the stored score is the negation.  A position in which
// the side to move may take en passant has no value in the tables (their
// positions carry no en-passant right): the probe finds nothing there.
// The values are read from `files`.
int tb_probe(TablebaseFiles& files, const Position& position, int32_t ply_now, int32_t* score);
// Registers the tables found in the directories of `path` (',' or ';'
// separated) in `files`; returns the largest number of men registered (0, 3, 4, 5).
int tb_init(TablebaseFiles& files, const char* path);
// Hands the cache buffer (`size` bytes) to `files`; 1 on success, 0 when
// size is below 32.
int tb_set_cache(TablebaseFiles& files, void* buffer, int32_t size);
