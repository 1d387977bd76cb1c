// Endgame tablebase interface.
#pragma once

#include <cstdint>

// ---- globals --------------------------------------------------------------------
extern int32_t tb_nalimov;   // TB_NALIMOV: 1 = register at start-up; afterwards the largest men count (0 none)
extern char tb_path[61];     // TB_PATH: directories of the table files

// ---- functions ----------------------------------------------------------------
// Probes the search position; on success stores the score (from the view of
// the side that made the last move) and returns 1, else 0.
int tb_probe(int32_t ply_now, int32_t white_to_move, int32_t* score);
