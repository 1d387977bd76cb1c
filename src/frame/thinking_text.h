// The words of a thinking line in either protocol: the scores and the
// moves as xboard and UCI read them, and the line's record in the debug log.
#pragma once

#include <cstdint>
#include <string>

#include "search/host.h"

// Score as shown: mate scores moved out by 767 (a mate at ply p shows 32766 - p).
int32_t shown_score(int32_t score);
// Score of an xboard line: a mate as shown_score() gives it, or after
// "protover 2" as xboard reads it (mate in N moves 100000 + N, mated in N
// -100000 - N); any other score in centipawns.
int32_t xboard_score(int32_t protocol_version, int32_t score);
// Score field of a UCI info line: "cp N", or "mate N" with the moves to
// mate (negative when the side to move is mated).
std::string uci_score_text(int32_t score);
// The moves of an xboard line, in lower case, each followed by a blank,
// the ponder move first in parentheses ("(e7-e5) g1f3 b8c6 ").
std::string xboard_line_text(const ThinkingReport& report);
// The line as the debug log keeps it (the xboard form, the time in tenths),
// when the log is on.
void log_thinking_line(const ThinkingReport& report, int32_t protocol_version);
