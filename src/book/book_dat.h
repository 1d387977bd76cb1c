// The opening book "book.dat": fixed 13-byte move records sorted by a 32-bit
// position key, read straight from the open file at every probe.
//
// Record, little-endian: uint32 key, 4 bytes the reader skips (makebook puts
// the position's second key half there), int16 weight in White's view (-1 =
// never play), int8 side to move, uint8 from, uint8 to.  The key is the XOR of
// zobrist_lo over the men of the position, so a book only fits the key tables
// that built it.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- constants ------------------------------------------------------------------
constexpr int BOOK_RECORD_SIZE = 13;  // bytes per record in the file

// One record of "book.dat", unpacked.
struct BookRecord {
    uint32_t book_key;    // position key before the move
    uint32_t book_check;  // not read by the engine
    int16_t book_weight;  // White's view; -1 marks a move never to be played
    int8_t book_side;     // +1 White, -1 Black to move
    uint8_t book_from;    // mailbox squares of the move
    uint8_t book_to;
};

// ---- functions ----------------------------------------------------------------
// XOR of zobrist_lo over every man on squares 21..98 of `board`.
uint32_t book_position_key(Position& pos);
// Packs / unpacks the 13-byte little-endian file form of a record.
void pack_book_record(const BookRecord& record, unsigned char out[BOOK_RECORD_SIZE]);
BookRecord unpack_book_record(const unsigned char in[BOOK_RECORD_SIZE]);
