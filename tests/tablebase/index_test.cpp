// Combination numbering, material lookup and the index functions.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "tablebase/tbindex.h"

namespace {

// Squares of the eight board symmetries.
int transform(int sq, int symmetry) {
    // Bit 0 mirrors the files, bit 1 mirrors the ranks and bit 2 swaps file and rank, applied in
    // that order; symmetry 0 is the identity. For example, b1 (square 1) under symmetry 4 has f=1,
    // r=0, which swaps to f=0, r=1, giving square 8 (a2).
    int f = sq & 7, r = sq >> 3;
    if (symmetry & 1) f = 7 - f;
    if (symmetry & 2) r = 7 - r;
    if (symmetry & 4) std::swap(f, r);
    return r * 8 + f;
}

// A random placement of the table's men on distinct squares, pawns on ranks 2-7.
TbPosition random_position(int table, std::mt19937& rng) {
    TbPosition p;
    // Decoding index 0 only supplies the men's count, colours and types; every square is
    // overwritten below.
    tb_decode(table, 0, &p);
    while (true) {
        uint64_t used = 0;
        bool ok = true;
        for (int m = 0; m < p.count; ++m) {
            int sq = static_cast<int>(rng() % 64);
            // A pawn (type 1) is redrawn from squares 8 to 55, that is ranks 2 to 7.
            if (p.man[m].type == 1) sq = 8 + static_cast<int>(rng() % 48);
            // A collision does not stop the loop: the remaining men are still placed, and the
            // whole placement is drawn again.
            if (used & (uint64_t{1} << sq)) ok = false;
            used |= uint64_t{1} << sq;
            p.man[m].square = static_cast<int8_t>(sq);
        }
        // Men 0 and 1 are the kings. The placement is rejected when they stand on neighbouring
        // squares, that is when both the file difference and the rank difference lie within ±1.
        const int a = p.man[0].square, b = p.man[1].square;
        const int df = (a & 7) - (b & 7), dr = (a >> 3) - (b >> 3);
        if (ok && (df * df > 1 || dr * dr > 1)) return p;
    }
}

}  // namespace

TEST(TablebaseIndex, CombinationNumbersNamesAndSizes) {
    struct Case {
        int number;
        const char* name;
        int men;
        uint64_t size;
    };
    // Sizes are products of the squares left for each man. Two like men share an unordered-pair
    // factor, for example 1891 = 62·61/2 for two queens and 1128 = 48·47/2 for two pawns.
    const Case cases[] = {
        {0, "kk", 2, 462},
        {1, "kpk", 3, 24 * 63 * 62},
        {2, "knk", 3, 462 * 62},
        {4, "krk", 3, 462 * 62},
        {5, "kqk", 3, 462 * 62},
        {6, "kpkp", 4, 24 * 47 * 62 * 61},
        {7, "knkp", 4, 24 * 63 * 62 * 61},
        {20, "kqkq", 4, 462 * 62 * 61},
        {21, "kppk", 4, 1128 * 62 * 61},
        {25, "kbnk", 4, 462 * 62 * 61},
        {26, "kbbk", 4, 462 * 1891},
        {35, "kqqk", 4, 462 * 1891},
        {36, "kppkp", 5, 1128ull * 46 * 61 * 60},
        {69, "krpkr", 5, 24ull * 63 * 62 * 61 * 60},
        {110, "kqqkq", 5, 462ull * 1891 * 60},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(tb_combinations[c.number].name, c.name);
        EXPECT_EQ(tb_combinations[c.number].men, c.men) << c.name;
        EXPECT_EQ(tb_combinations[c.number].size, c.size) << c.name;
        EXPECT_EQ(tb_find_name(c.name), c.number);
    }
    std::set<std::string> names;
    for (int t = 0; t < TB_COMBINATIONS; ++t) {
        names.insert(tb_combinations[t].name);
        // The numbering is grouped by the number of men: 0 has two, 1 to 5 have three, 6 to 35
        // have four, and 36 onward have five.
        EXPECT_EQ(tb_combinations[t].men, t == 0 ? 2 : t < 6 ? 3 : t < 36 ? 4 : 5) << tb_combinations[t].name;
    }
    // A set shorter than the count would mean two combinations share a name.
    EXPECT_EQ(names.size(), static_cast<size_t>(TB_COMBINATIONS));
    EXPECT_EQ(tb_find_name("kqkqq"), -1);
    EXPECT_EQ(tb_find_name("krkq"), -1);  // only the stronger man first
}

TEST(TablebaseIndex, FindMaterialSignsExchangedColours) {
    struct Case {
        int counts[10];  // white P N B R Q, black P N B R Q
        const char* name;
        int sign;
    };
    // The result is the combination number, negated when White holds what the name gives to its
    // second side. For example, a lone black rook gives -krk.
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "krk", 1},    {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, "krk", -1},
        {{0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, "krkr", 1},   {{0, 0, 0, 1, 0, 1, 0, 0, 0, 0}, "krkp", 1},
        {{1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, "krkp", -1},  {{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "kbnk", 1},
        {{0, 0, 0, 0, 0, 0, 1, 1, 0, 0}, "kbnk", -1},  {{1, 0, 0, 1, 0, 0, 0, 0, 1, 0}, "krpkr", 1},
        {{0, 0, 0, 0, 1, 2, 0, 0, 0, 0}, "kppkq", -1}, {{2, 0, 0, 0, 0, 1, 0, 0, 0, 0}, "kppkp", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(tb_find_material(c.counts), c.sign * tb_find_name(c.name)) << c.name;
    const int none[][10] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // bare kings
        {2, 0, 0, 0, 0, 2, 0, 0, 0, 0},  // four pawns
        {3, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // three men against a bare king
        {0, 0, 0, 1, 1, 0, 0, 0, 1, 1},  // six men
    };
    // Materials without a table, including bare kings, give 0.
    for (const auto& counts : none) EXPECT_EQ(tb_find_material(counts), 0);
}

// Every material of up to four men besides the kings against the plain
// definition: the combination whose men it counts, with the colours as
// named or exchanged (a table with equal sides as named).
TEST(TablebaseIndex, FindMaterialAgreesWithTheCombinationListForEveryMaterial) {
    // Builds the ten counts of table t's men other than the kings (men 0 and 1), placed at type-1
    // plus 5 for the second colour. The colours are swapped when `exchanged` is set.
    auto counts_of = [](int t, bool exchanged) {
        std::array<int, 10> counts{};
        for (int m = 2; m < tb_men(t).count; ++m) {
            const TbMan& man = tb_men(t).man[m];
            ++counts[static_cast<std::size_t>(man.type - 1 + 5 * (exchanged ? 1 - man.colour : man.colour))];
        }
        return counts;
    };
    std::array<int, 10> counts{};
    int checked = 0;
    // Every way to put `left` more men on kinds from `kind` on.
    std::function<void(int, int)> walk = [&](int kind, int left) {
        if (kind == 10) {
            int expected = 0;
            // Scanning from the highest number down lets the lowest-numbered match win. Within one
            // t the named-colours test runs last, so a table with equal sides, which matches both
            // ways, gives the positive number. t = 0 is skipped because its all-zero counts would
            // give 0 anyway.
            for (int t = TB_COMBINATIONS - 1; t >= 1; --t) {
                if (counts_of(t, true) == counts) expected = -t;
                if (counts_of(t, false) == counts) expected = t;
            }
            EXPECT_EQ(tb_find_material(counts.data()), expected)
                << counts[0] << counts[1] << counts[2] << counts[3] << counts[4] << "/" << counts[5] << counts[6]
                << counts[7] << counts[8] << counts[9];
            ++checked;
            return;
        }
        for (int n = 0; n <= left; ++n) {
            counts[static_cast<std::size_t>(kind)] = n;
            walk(kind + 1, left - n);
        }
        counts[static_cast<std::size_t>(kind)] = 0;
    };
    walk(0, 4);
    // The number of ways to place at most four men on ten kinds is C(14,4) = 1001.
    EXPECT_EQ(checked, 1001);  // the materials of at most four men of ten kinds
}

// The men order of each table: the kings, the first side's men as named,
// then the second side's, as decoded positions list them.
TEST(TablebaseIndex, MenOrderFollowsTheName) {
    // Indexed by type: 1 is p through 6 is k; index 0 is unused.
    const char letters[] = " pnbrqk";
    for (int t = 0; t < TB_COMBINATIONS; ++t) {
        const TbPosition& men = tb_men(t);
        std::string name;
        for (int colour = 0; colour < 2; ++colour) {
            name += 'k';
            for (int m = 2; m < men.count; ++m)
                if (men.man[m].colour == colour) name += letters[men.man[m].type];
        }
        EXPECT_EQ(name, tb_combinations[t].name);
        EXPECT_EQ(men.man[0].type, 6);
        EXPECT_EQ(men.man[1].type, 6);
        TbPosition decoded;
        // The decoded men must keep tb_men's order of colours and types, so the slots of a decoded
        // position can be read by that order.
        ASSERT_TRUE(tb_decode(t, 0, &decoded));
        ASSERT_EQ(decoded.count, men.count) << name;
        for (int m = 0; m < men.count; ++m) {
            EXPECT_EQ(decoded.man[m].colour, men.man[m].colour) << name;
            EXPECT_EQ(decoded.man[m].type, men.man[m].type) << name;
        }
    }
}

TEST(TablebaseIndex, DecodedPositionsIndexBackIntoTheirClass) {
    for (const char* name : {"kqk", "kpk", "kbbk", "kppk", "kpkp", "knkp", "krpkr", "kppkn", "kqqkq"}) {
        const int t = tb_find_name(name);
        const uint64_t size = tb_combinations[t].size;
        // At most about 20011 indices are sampled per table; for kqk, size 28644 gives step
        // 28644/20011+1 = 2.
        const uint64_t step = size / 20011 + 1;
        for (uint64_t i = 0; i < size; i += step) {
            TbPosition p;
            ASSERT_TRUE(tb_decode(t, i, &p)) << name << " " << i;
            uint64_t seen = 0;
            for (int m = 0; m < p.count; ++m) {
                // No two decoded men share a square, and every pawn stands on squares 8 to 55.
                ASSERT_FALSE(seen & (uint64_t{1} << p.man[m].square)) << name << " " << i;
                seen |= uint64_t{1} << p.man[m].square;
                if (p.man[m].type == 1) {
                    ASSERT_TRUE(p.man[m].square >= 8 && p.man[m].square < 56);
                }
            }
            // The canonical index of a decoded position is a fixed point.
            const uint64_t j = tb_index_of(t, p);
            // Index i itself need not come back from tb_index_of; only the index j it yields must
            // map to itself.
            ASSERT_LT(j, size);
            TbPosition q;
            tb_decode(t, j, &q);
            EXPECT_EQ(tb_index_of(t, q), j) << name << " " << i;
        }
        TbPosition p;
        // The first index past the end must fail to decode.
        EXPECT_FALSE(tb_decode(t, size, &p));
    }
}

TEST(TablebaseIndex, SymmetricImagesShareTheirIndices) {
    // A fixed seed makes the random positions the same on every run.
    std::mt19937 rng(7);
    for (const char* name : {"krk", "kbnk", "kbbk", "kqrkr", "kpk", "kppk", "kpkp", "kppkr"}) {
        const int t = tb_find_name(name);
        const bool pawns = tb_combinations[t].has_pawns;
        for (int n = 0; n < 3000; ++n) {
            const TbPosition p = random_position(t, rng);
            uint64_t own[2];
            // tb_all_indices returns how many indices the position has (1 or 2) and fills own with
            // them; a second index is accepted only when the count is 2.
            const int count = tb_all_indices(t, p, own);
            EXPECT_EQ(own[0], tb_index_of(t, p));
            // Pawn tables are checked only under the file mirror (symmetry 1), since pawns fix the
            // rank direction. Other tables are checked under all seven non-identity symmetries.
            for (int symmetry = 1; symmetry < (pawns ? 2 : 8); ++symmetry) {
                TbPosition image = p;
                for (int m = 0; m < p.count; ++m)
                    image.man[m].square = static_cast<int8_t>(transform(p.man[m].square, symmetry));
                const uint64_t j = tb_index_of(t, image);
                EXPECT_TRUE(j == own[0] || (count == 2 && j == own[1])) << name << " symmetry " << symmetry;
            }
        }
    }
}

TEST(TablebaseIndex, InvertReadsExchangedColoursWithFlippedRanks) {
    std::mt19937 rng(11);
    for (const char* name : {"kpk", "krpkr", "kbnk", "kppkp"}) {
        const int t = tb_find_name(name);
        for (int n = 0; n < 500; ++n) {
            const TbPosition p = random_position(t, rng);
            // The table's own view: first side as White.
            int first[16] = {0}, second[16] = {0};
            int used[2][6] = {};
            for (int m = 0; m < p.count; ++m) {
                const TbMan& man = p.man[m];
                int* list = man.colour == 0 ? first : second;
                // Kings go to TB_KING_SLOT. The n-th man of a type goes to slot (type-1)·3+n,
                // counted separately per colour; for example, a second rook is at slot 3·3+1 = 10.
                const int slot = man.type == 6 ? TB_KING_SLOT : (man.type - 1) * 3 + used[man.colour][man.type]++;
                list[slot] = man.square;
            }
            // The same position with the colours exchanged on the board.
            int white[16] = {0}, black[16] = {0};
            for (int s = 0; s < 16; ++s) {
                // XOR with 56 maps rank r to 7-r on the same file, for example a2 (8) to a7 (48).
                // The first side's men thus become Black's and the second side's White's.
                black[s] = first[s] ^ 56;
                white[s] = second[s] ^ 56;
            }
            // With the last argument 0 the first list is read as the table's first side; with 1
            // the lists are read with colours exchanged and ranks flipped. Both must reach the
            // same index.
            EXPECT_EQ(tb_index(t, first, second, 0), tb_index_of(t, p)) << name;
            EXPECT_EQ(tb_index(t, black, white, 1), tb_index_of(t, p)) << name;
        }
    }
}
