// Placeholder evaluation: material only.  Replaced by the full evaluation.
#include "eval/evaluate.h"

PawnEntry* pawn_table = nullptr;
uint32_t pawn_mask = 65535;
int32_t pawn_store_flag = 1;
int32_t endgame_mode, mate_mode, strong_side = 1, bishop_colour = 1;
int32_t pawn_hits, pawn_probes;

int32_t evaluate(int32_t, int32_t) { return material[ply]; }
void init_eval_tables() {}
void clear_pawn_table() {
    if (!pawn_table) return;
    for (uint32_t i = 0; i <= pawn_mask; ++i) pawn_table[i].pawn_phase = 0;
}
void reset_pawn_stats() { pawn_hits = pawn_probes = 0; }
