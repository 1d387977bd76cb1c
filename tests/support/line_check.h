// Judges what the engine prints during a search with the independent
// RuleBoard: every line of moves it shows is legal from the search's position
// and stops where the game ends, a mate it reports fits the line, the
// centipawns stay below the mate range, and the move it plays is legal.
#pragma once

#include <string>
#include <vector>

#include "support/rule_board.h"

// The position of a UCI "position startpos|fen <FEN> [moves ...]" command.
// False when the command names no position or a move is illegal.
bool uci_position(const std::string& command, RuleBoard* board);

// The fault of `moves` played from `start` ("" when there is none): a move
// that is not legal, or a move after a position in which the game is over.
std::string line_fault(RuleBoard start, const std::vector<std::string>& moves);

// The fault of a mate in `n` moves (n < 0: mated in -n) reported with the line
// `moves` from `start`: a line that ends in mate must give its distance; a
// line that does not must be shorter than the mate, and the mate within what
// a search can see.
std::string mate_fault(RuleBoard start, const std::vector<std::string>& moves, int n);

// The faults of the UCI output of one search from `start`, one per line:
// each "info ... score ... pv ..." line (the line, its mate or centipawns),
// and "bestmove" (legal, or 0000 without a legal move; the first move of the
// last line shown, of the last first line when several are shown ("info
// multipv 1 ..."); the ponder move legal after it while the game goes on).
std::string uci_output_faults(const RuleBoard& start, const std::string& output);

// The same for the xboard thinking lines ("depth score time nodes moves", a
// pondering line beginning with the predicted move in parentheses) and the
// "move" line.  `protocol_2`: mates are scored 100000 + N after "protover 2",
// else a mate at ply p shows as 32766 - p.
std::string xboard_output_faults(const RuleBoard& start, const std::string& output, bool protocol_2);
