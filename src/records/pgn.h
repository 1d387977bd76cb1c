// The game record file: written as "   n.pgn" at the end of every game,
// read back move by move by the LG command.
#pragma once

#include <cstdint>
#include <cstdio>

// ---- globals --------------------------------------------------------------------
extern int32_t pgn_enabled;  // PGNS setting: 1 = write a record at every game end

// ---- functions ----------------------------------------------------------------
// Start values of the records' settings: PGNS 1, DEBUG 1.
void reset_records_settings();
// Writes the current game to the lowest free "%4i.pgn" in the current
// directory (header, blank line, one line per move pair, CR LF line ends).
// Does nothing when pgn_enabled is not 1 or the file cannot be created.
void save_pgn();

// Opens name (cut at its first blank) + ".PGN" (or, when that does not exist, the same name in lower
// case) in the current directory for reading; nullptr when neither opens.
std::FILE* open_game_file(const char* name);

// Replays the game in `file` from the initial position and closes the file:
// header and blank lines are skipped, moves are found among the generated
// moves by destination, piece and promotion letter; the first token that
// does not give exactly one move ends the reading.  Leaves the game position
// after the replayed moves with the engine on no side.  Must run outside a
// search: it rebuilds the search position and clears the tables.
void load_pgn(std::FILE* file);
