// Mate scores of the search.  Taking the king scores MATE_SCORE - ply; a
// side without a move out of check at ply p scores mated_in(p).
#pragma once

#include <cstdint>

constexpr int32_t MATE_SCORE = 32000;      // the king can be taken; also the widest window bound
constexpr int32_t MATE_THRESHOLD = 31000;  // scores beyond +-31000 are mates, stored relative to the node

// Score of the side to move mated at ply `p`.
constexpr int32_t mated_in(int32_t p) { return -(MATE_SCORE - 1 - p); }
// Score of the side to move when it mates at ply `p`: mate_in(1) is a root
// move that mates at once, mate_in(0) a root where the king is already lost.
constexpr int32_t mate_in(int32_t p) { return -mated_in(p); }

// The transposition tables answer with an upper mate bound pulled this far
// toward zero (search/hashtable.cpp).
constexpr int32_t MATE_BOUND_PULL = 500;
// Scores beyond +-31500 are mates with their distance, found by the search or
// read from the tablebases (which lie within 32001 - 2 * 125 - ply).  Between
// MATE_THRESHOLD and here lie only the tables' pulled mate bounds: a mate is
// there, but not its distance.
constexpr int32_t PROVEN_MATE = mate_in(0) - MATE_BOUND_PULL + 1;
