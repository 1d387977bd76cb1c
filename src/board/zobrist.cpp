#include "board/zobrist.h"

namespace {

struct ZobristKeys {
    ZobristHalves lo{};
    ZobristHalves hi{};
    ZobristPairs pair{};
};

// A fixed 64-bit linear congruential sequence; the top 31 bits of each step
// give one key, the low half and then the high half of each square and code.
constexpr ZobristKeys make_zobrist_keys() {
    ZobristKeys keys;
    uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    };
    for (int sq = 0; sq < 128; ++sq)
        for (int c = 0; c < 13; ++c) {
            keys.lo[sq][c] = next();
            keys.hi[sq][c] = next();
            keys.pair[c][sq] = keys.lo[sq][c] | uint64_t(keys.hi[sq][c]) << 32;
        }
    return keys;
}

constexpr ZobristKeys keys = make_zobrist_keys();

}  // namespace

constexpr ZobristHalves zobrist_lo = keys.lo;
constexpr ZobristHalves zobrist_hi = keys.hi;
constexpr ZobristPairs zobrist_pair = keys.pair;
