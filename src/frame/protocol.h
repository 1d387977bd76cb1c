// Lines today's GUIs send that the classic command table left to the
// catch-all move row: the protocol-2 handshake, ping, setboard and sd.  They
// are tested after every classic row, so no classic line changes its meaning.
#pragma once

#include <cstdint>
#include <string>

struct Worker;
class XboardFrontEnd;

// ---- functions ----------------------------------------------------------------
// Handles `line` (the 21-character upper-cased input line; `raw` is the whole
// line as typed) when it is one of the additions.  Returns -1 when it is not;
// otherwise the interpreter's result (0, or ABORT_SCORE with abort_reason set).
int32_t protocol_command(XboardFrontEnd& x, Worker& worker, const char* line, const char* raw);
// After "xboard", answers a line that the move row refused: "Illegal move:
// <word>" when it named squares (parse_move left `line` as it was), else
// "Error (unknown command): <word>" unless its first word is a command that
// had nothing to do.  Nothing before "xboard".
void answer_refused_line(const XboardFrontEnd& x, const char* line, const char* raw);
// After "xboard", answers a move that was read but not played: "Illegal move: <word>".
void answer_refused_move(const XboardFrontEnd& x, const char* raw);
// Places the FEN of the last setboard on the game board with its castling
// rights, en-passant square and half-move clock.  A malformed FEN is refused
// with "Error (bad FEN): <text>" and changes nothing (false).
bool apply_setboard(XboardFrontEnd& x, Worker& worker);
// Places a full FEN on the game board with its castling rights, en-passant
// square and half-move clock; false (nothing changed, reason in `error`)
// when it is malformed.  Shared by setboard and UCI's position command.
bool place_fen(Worker& worker, const std::string& fen, std::string* error);
