// The additive generator (55 words, lags 24 and 55) whose results are the
// book.bin keys.  The book files were keyed with its fixed start state, so a
// generator is a value that always starts there; the key tables are built
// from one when the program is compiled.
#pragma once

#include <array>
#include <cstdint>

class BookRandom {
  public:
    // Next 32-bit result.
    constexpr uint32_t next() {
        state_[j_] += state_[i_];
        const uint32_t result = state_[j_];
        i_ = i_ == 0 ? 54 : i_ - 1;
        j_ = j_ == 0 ? 54 : j_ - 1;
        return result;
    }
    // Two results: the first is the low half, the second the high half.
    constexpr uint64_t next64() {
        const uint64_t lo = next();
        const uint64_t hi = next();
        return lo | hi << 32;
    }

  private:
    std::array<uint32_t, 55> state_ = {
        0x5414D5F4, 0xB3935330, 0xD0773E27, 0xAC62A182, 0x5DB20C92, 0xC1E618AC, 0xD003926A, 0x171FA3B3,
        0x9AD12101, 0x762172C1, 0xBC5D9DC3, 0x07B72A70, 0x6E5AC890, 0xF7BE54D1, 0x0D6332FA, 0x56BA8FBE,
        0xEBA585EC, 0x571421C5, 0x96B3C079, 0x12EB9B92, 0xC07C0978, 0x0700C5BD, 0x31A43513, 0x74EBA4AA,
        0x4EC55DB5, 0x2C91C2E9, 0x208771F6, 0x304EE204, 0x1E004673, 0xF3AC22F9, 0xA8561FEB, 0xDED13435,
        0xD03E7513, 0xDAE66BC2, 0x01C20BE1, 0x46638997, 0xFB26CE62, 0x01F87FC3, 0xC0016099, 0x44429270,
        0xB04F4481, 0xF31B8AD7, 0x86DD7A46, 0x03E72091, 0x96A22589, 0x74DCB7D4, 0x12D0FC03, 0x474A16E8,
        0x2FF5717C, 0x54BDED92, 0x783A9487, 0xE767978C, 0x3052D5CD, 0x16ECA191, 0x8EAF6D15};
    int i_ = 23, j_ = 54;
};
