// Making and unmaking moves on a position (Position::make_move and
// Position::unmake_move) and the checks of the incrementally kept model.
#pragma once

#include "board/position.h"

// ---- transitional: the main position ---------------------------------------------
inline void make_move(int index) { main_position.make_move(index); }
inline void unmake_move(int index) { main_position.unmake_move(index); }
inline void forget_made_move(const MoveEntry& e) { main_position.forget_made_move(e); }
inline void check_bitboards(int from, int to, int32_t nodes) { main_position.check_bitboards(from, to, nodes); }
inline const char* position_model_error() { return main_position.position_model_error(); }

extern char bitboard_error_text[128];  // last message of check_bitboards ("" when none)
extern int32_t position_checks;        // debug builds: 1 = verify the model after every make and unmake
