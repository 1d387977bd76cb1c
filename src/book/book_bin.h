// The opening book "book.bin": 32768 buckets of 16-byte position records keyed
// by a 64-bit position key.  A record describes a position; the probe plays
// each root move and looks the resulting position up in the bucket of the
// root position (children keep their parent's top 16 key bits).
//
// File, little-endian: 32768 uint32 bucket offsets (0 = empty bucket, bucket
// b = key >> 49), then per bucket a uint32 count and count records of uint64
// key, uint32 status (bits 0-1: never play, bit 3: weight 2000, bit 4: weight
// 3000), float32 learned value (the weight otherwise).
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

// ---- constants ------------------------------------------------------------------
constexpr int BIN_BUCKETS = 32768;                        // entries of the bucket index
constexpr int BIN_RECORD_SIZE = 16;                       // bytes per position record
constexpr int BIN_BUCKET_LIMIT = 600;                     // records read from one bucket
constexpr uint64_t BIN_TOP_MASK = 0xFFFF000000000000ULL;  // bits a child shares with its parent

// One position record of "book.bin", unpacked.
struct BinRecord {
    uint64_t bin_key;     // position key with the side-to-move key
    uint32_t bin_status;  // flags, only the lowest byte matters
    float bin_learn;      // learned value
};

// ---- globals --------------------------------------------------------------------
// The position keys, built when the program is compiled.
// [man][bit]: man 0 white pawn, 1 black pawn, 2 white knight ... 11 black king.
extern const std::array<std::array<uint64_t, 64>, 12> bin_piece_keys;
extern const std::array<uint64_t, 2> bin_side_keys;  // [0] White to move, [1] Black to move

// ---- functions ----------------------------------------------------------------
// Index of a man (piece code -6..6, not 0) in bin_piece_keys.
inline int bin_man(int code) { return code > 0 ? 2 * (code - 1) : 2 * (-code - 1) + 1; }
// XOR of bin_piece_keys over the men of `board`; no side term.
uint64_t bin_key(Position& pos);
// Weight of a record: the learned value truncated toward zero (clamped to
// 16 bits, 0 for a NaN), replaced by 2000 for status bit 3 and by 3000 for
// status bit 4.
int16_t bin_weight(const BinRecord& record);
// Packs / unpacks the 16-byte little-endian file form of a record.
void pack_bin_record(const BinRecord& record, unsigned char out[BIN_RECORD_SIZE]);
BinRecord unpack_bin_record(const unsigned char in[BIN_RECORD_SIZE]);
