// The game record file: written as "   n.pgn" at the end of every game,
// read back move by move by the LG command.
#pragma once

#include <cstdint>

struct Worker;
struct Game;
struct Settings;
class SearchHost;
#include <cstdio>

// ---- globals --------------------------------------------------------------------

// ---- functions ----------------------------------------------------------------
// Writes the current game to the lowest free "%4i.pgn" in the current
// directory, created exclusively (a number another engine took meanwhile is
// passed over), with CR LF line ends: the seven tags Event, Site, Date
// ("YYYY.MM.DD"), Round, White, Black and Result, SetUp and FEN when the
// game did not start from the initial position, a line of two blanks, one
// line per full move ("12. Nf3 Nc6"; a game that Black opens starts with
// "7... Kf8" alone) and the result.  Does nothing when the PGNS setting (pgn_enabled) is not 1
// or no move was played, nor when the file cannot be created (then, when
// every number is taken, `host` is told so).  Must run outside a search
// (the result looks for mate on the game position).
void save_pgn(const Game& game, const Settings& s, SearchHost* host = nullptr);

// Opens name (cut at its first blank) + ".PGN" (or, when that does not exist, the same name in lower
// case) in the current directory for reading; nullptr when neither opens.
std::FILE* open_game_file(const char* name);

// Replays the first game in `file` and closes the file.  The game is read
// as PGN (tags, comments, move numbers, annotations and results are
// skipped; a FEN tag sets the start position, otherwise the initial one);
// each move in standard notation, with the from-file and from-rank it
// gives, is found among the legal moves and played as a game move (echoed
// at most, never announced as the engine's).  The first move that names no
// legal move or more than one ends the reading.  Leaves the game position
// after the replayed moves, with the castling counters and the en-passant
// target the moves produced and the engine on no side.  Must run outside a
// search: it rebuilds the search position and clears the tables.
void load_pgn(Worker& w, std::FILE* file);
