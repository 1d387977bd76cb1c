// Making and unmaking moves on a position (Position::make_move and
// Position::unmake_move) and the checks of the incrementally kept model.
#pragma once

#include "board/position.h"

extern char bitboard_error_text[128];  // last message of check_bitboards ("" when none)
extern int32_t position_checks;        // debug builds: 1 = verify the model after every make and unmake
