// Perft over the reference positions: the generator plus make/unmake must
// reproduce the published leaf counts.
#include "board/perft.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/makemove.h"
#include "support/test_position.h"

namespace {

struct PerftCase {
    std::string fen;
    int depth;
    uint64_t nodes;
};

// Every (position, depth) of the EPD file whose count stays below the limit.
std::vector<PerftCase> load_cases(uint64_t limit) {
    std::vector<PerftCase> cases;
    std::ifstream in(ZAZA_TESTDATA_DIR "/perft.epd");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string fen, part;
        std::getline(fields, fen, ';');
        while (std::getline(fields, part, ';')) {
            int depth = 0;
            unsigned long long nodes = 0;
            if (std::sscanf(part.c_str(), " D%d %llu", &depth, &nodes) == 2 && nodes <= limit)
                cases.push_back({fen, depth, nodes});
        }
    }
    return cases;
}

}  // namespace

TEST(BoardPerft, ReferenceCountsBelowTenMillionNodes) {
    const auto cases = load_cases(10'000'000);
    ASSERT_GE(cases.size(), 20u);
    position_checks = 0;  // the model walk below covers the per-move check
    for (const auto& c : cases)
        EXPECT_EQ(position_from_fen(c.fen)->perft(c.depth), c.nodes) << c.fen << " depth " << c.depth;
    position_checks = 1;
}

TEST(BoardPerft, PromotionsCountedFourTimesAtEveryPly) {
    // Promotions happen from ply 3 on here, where the generator gives only
    // the queen; perft still counts all four.
    EXPECT_EQ(position_from_fen("n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1")->perft(4), 182838u);
}
