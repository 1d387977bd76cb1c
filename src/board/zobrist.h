// The Zobrist keys of a man on a square, built when the program is compiled.
// Their values are part of the book.dat format: a book position is keyed by
// zobrist_lo over its men, so a book fits only the keys it was written with.
#pragma once

#include <array>
#include <cstdint>

// One key half per square 0..127 and piece code + 6 (0..12).
using ZobristHalves = std::array<std::array<uint32_t, 13>, 128>;
// The two halves of a key as one pair, by piece code + 6 and square: one load
// gives both halves, and the squares of one man lie in one row (make_move's
// form of the tables).
using ZobristPairs = std::array<std::array<uint64_t, 128>, 13>;

// ---- tables ---------------------------------------------------------------------
extern const ZobristHalves zobrist_lo;   // low halves: 31-bit values of a fixed generator
extern const ZobristHalves zobrist_hi;   // high halves
extern const ZobristPairs zobrist_pair;  // zobrist_lo | zobrist_hi << 32

// ---- functions ----------------------------------------------------------------
// Zobrist key of a man (code -6..6) on a square.
inline uint32_t zob_lo(int sq, int code) { return zobrist_lo[sq][code + 6]; }
inline uint32_t zob_hi(int sq, int code) { return zobrist_hi[sq][code + 6]; }
inline uint64_t zob_pair(int sq, int code) { return zobrist_pair[code + 6][sq]; }
