// The generated tables against an independent reference: the win, draw or
// loss of every position in tests/data/tablebase-wdl.txt, taken from the
// public Syzygy tables (fifty-move rule ignored).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/position.h"
#include "support/test_position.h"
#include "support/test_worker.h"
#include "tablebase/tablebase.h"
#include "tb_fixture.h"

namespace {

// One line of the file: `FEN;wdl` or `FEN;wdl;ep`, wdl for the side to move.
struct ReferenceLine {
    std::string fen;
    int wdl;
    bool double_step;  // a pawn may step twice past an enemy pawn that could take it en passant
};

std::vector<ReferenceLine> read_reference(const std::string& path) {
    std::vector<ReferenceLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        const std::size_t first = text.find(';');
        if (first == std::string::npos) continue;
        const std::size_t second = text.find(';', first + 1);
        const std::string wdl =
            text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        lines.push_back({text.substr(0, first), std::stoi(wdl),
                         second != std::string::npos && text.compare(second + 1, 2, "ep") == 0});
    }
    return lines;
}

// The table combination of a FEN's men, whichever side owns the first side's.
int table_of(const std::string& fen) {
    static const char letters[] = "PNBRQpnbrq";
    int counts[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (char c : fen.substr(0, fen.find(' ')))
        if (const char* at = std::strchr(letters, c); c && at) ++counts[at - letters];
    const int t = tb_find_material(counts);
    return t < 0 ? -t : t;
}

}  // namespace

TEST(TablebaseReference, EveryPositionAgreesWithSyzygyDoubleStepsPastAPawnIncluded) {
    TestWorker own;
    Worker& worker = *own;
    const std::vector<ReferenceLine> lines = read_reference(std::string(ZAZA_TESTDATA_DIR) + "/tablebase-wdl.txt");
    ASSERT_FALSE(lines.empty());
    std::set<int> needed;
    for (const ReferenceLine& l : lines) {
        const int t = table_of(l.fen);
        ASSERT_GT(t, 0) << l.fen;
        needed.insert(t);
    }
    const std::string& dir = table_dir_with({needed.begin(), needed.end()});
    ASSERT_EQ(tb_init(*worker.tablebases, dir.c_str()), 4);

    int wrong[2] = {0, 0};  // plain lines, double-step lines
    for (const ReferenceLine& l : lines) {
        set_up(worker, l.fen);
        int32_t score = 0;
        if (!tb_probe(*worker.tablebases, worker, 0, &score)) {
            ADD_FAILURE() << l.fen << ": no table value";
            continue;
        }
        // The probe scores from the view of the side that made the last move.
        const int wdl = score < 0 ? 1 : score > 0 ? -1 : 0;
        if (wdl != l.wdl && ++wrong[l.double_step] <= 10)
            ADD_FAILURE() << l.fen << (l.double_step ? " (double step)" : "") << ": table " << wdl << ", Syzygy "
                          << l.wdl;
    }
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}
