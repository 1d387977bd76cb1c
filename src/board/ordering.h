// Move-ordering inputs the generators read.
//
// The search writes these (PV hints, killers, history, the check flag); they
// live here because the generators below the search read them on every call.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- globals --------------------------------------------------------------------
extern int32_t follow_pv;                   // 1 while the search descends the previous PV
extern uint8_t pv_move[MAX_PLY][2];         // PV hint per ply: from, to
extern int32_t root_research;               // 1 while a root move is re-searched
extern int32_t killers[MAX_PLY][2][2];      // [ply][killer 1/2][from/to]
extern int32_t history[MAX_PLY][100][100];  // history counters
extern int32_t in_check;                    // attack test result on the mover's king
