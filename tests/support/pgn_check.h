// The engine's game records read by an independent PGN reader: Debian's
// pgn-extract, through tools/pgn-check.
#pragma once

#include <string>
#include <vector>

// Whether pgn-extract must be there (ZAZA_REQUIRE_PGN_EXTRACT set and not
// "0", as CI sets it): then a missing reader fails the checks below instead
// of leaving them out.
bool pgn_extract_required();
// Whether tools/pgn-check finds pgn-extract.
bool pgn_extract_available();
// The engine's game records in `dir` ("   1.pgn", "  12.pgn", ...), as paths.
std::vector<std::string> game_record_paths(const std::string& dir);
// Today as a PGN date tag writes it ("2026.12.13").
std::string pgn_date_today();
// Creates the empty files "   1.pgn" .. `count` in `dir` (numbers taken
// before the engine saves); their paths.
std::vector<std::string> create_empty_records(const std::string& dir, int count);
// Every game record in `dir` is read cleanly by pgn-extract: a test failure
// with what it said otherwise.  Does nothing when pgn-extract is missing
// and not required.
void expect_records_read_cleanly(const std::string& dir);
