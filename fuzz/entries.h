// In-process entry points for the fuzz targets and their regression replays.
// Each takes one input, runs it through one reader of the engine from a
// fresh engine state and returns 0.  A fault shows as a crash, a sanitizer
// report or a run that does not end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using FuzzEntry = int (*)(const uint8_t* data, std::size_t size);

// The command channel: the input as lines from a GUI, through the
// interpreter and the main loop; every search stops at a small depth.
int fuzz_commands(const uint8_t* data, std::size_t size);
// One FEN line through setboard, FENPOS and the tools' FEN reader.
int fuzz_fen(const uint8_t* data, std::size_t size);
// The input as velkch.ini.
int fuzz_config(const uint8_t* data, std::size_t size);
// The first byte picks the format and the position; the rest is book.dat,
// or for book.bin a bucket offset and the bytes behind the bucket index.
int fuzz_book(const uint8_t* data, std::size_t size);
// The input as a PGN file for makebook's reader and for LG's.
int fuzz_pgn(const uint8_t* data, std::size_t size);
// The input as a .PAR position file.
int fuzz_position_file(const uint8_t* data, std::size_t size);
// The first bytes pick a table and the men of the probed positions; the rest
// fills the table's two files.
int fuzz_tablebase(const uint8_t* data, std::size_t size);

// Name -> entry, for the replay test and the targets; null for an unknown name.
FuzzEntry fuzz_entry(const std::string& name);
