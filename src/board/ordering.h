// Move-ordering inputs the generators read.
//
// The search writes these (PV hints, killers, history, the check flag); they
// live here because the generators below the search read them on every call.
#pragma once

#include <cstdint>

#include "board/position.h"

// The ordering inputs of one search.
struct OrderingHints {
    uint8_t pv_move[MAX_PLY][2];         // PV hint per ply: from, to
    int32_t root_research;               // 1 while a root move is re-searched
    int32_t killers[MAX_PLY][2][2];      // [ply][killer 1/2][from/to]
    int32_t history[MAX_PLY][100][100];  // history counters
};
