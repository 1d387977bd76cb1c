#include "board/geometry.h"

namespace {

constexpr ByBit<Bitboard> make_bit_mask() {
    ByBit<Bitboard> t{};
    for (int i = 0; i < 64; ++i) t[i] = Bitboard(1) << i;
    return t;
}

constexpr ByBit<uint8_t> make_bit_square() {
    ByBit<uint8_t> t{};
    for (int i = 0; i < 64; ++i) t[i] = static_cast<uint8_t>(21 + i % 8 + 10 * (i / 8));
    return t;
}

// Each entry of a table, complemented.
template <typename Table>
constexpr Table complement(const Table& t) {
    Table c{};
    for (std::size_t i = 0; i < t.size(); ++i) c[i] = ~t[i];
    return c;
}

}  // namespace

constexpr ByBit<Bitboard> bit_mask = make_bit_mask();
constexpr ByBit<Bitboard> bit_mask_clear = complement(bit_mask);
constexpr ByBit<uint8_t> bit_square = make_bit_square();

constexpr BySquare<uint8_t> square_index = [] {
    BySquare<uint8_t> t{};
    for (uint8_t& i : t) i = 255;
    for (int i = 0; i < 64; ++i) t[bit_square[i]] = static_cast<uint8_t>(i);
    return t;
}();

constexpr BySquare<Bitboard> square_bit = [] {
    BySquare<Bitboard> t{};
    for (int i = 0; i < 64; ++i) t[bit_square[i]] = bit_mask[i];
    return t;
}();
constexpr BySquare<Bitboard> square_clear = complement(square_bit);

constexpr std::array<Bitboard, 10> file_masks = [] {
    std::array<Bitboard, 10> t{};
    for (int f = 1; f <= 8; ++f) t[f] = FILE_A_BITS << (f - 1);
    return t;
}();

constexpr std::array<uint8_t, 65536> msb_square16 = [] {
    std::array<uint8_t, 65536> t{};
    for (int w = 1; w < 65536; ++w) {
        int hi = 15;
        while (!(w & (1 << hi))) --hi;
        t[w] = bit_square[hi];
    }
    return t;
}();

constexpr std::array<uint8_t, 65536> lsb_square16 = [] {
    std::array<uint8_t, 65536> t{};
    for (int w = 1; w < 65536; ++w) {
        int lo = 0;
        while (!(w & (1 << lo))) ++lo;
        t[w] = bit_square[lo];
    }
    return t;
}();
