// The retrograde generator: published longest mates, file lengths, the tool,
// and (when the Gaviota tables are installed) every 3-men position.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tablebase/tbgen.h"
#include "tablebase/tbindex.h"
#include "tb_fixture.h"

#ifdef ZAZA_HAVE_GAVIOTA
#include <gtb-probe.h>
#endif

namespace {

// Reads a whole table file as signed bytes, one per index: side 0 opens the .nbw file and any
// other side the .nbb file. A file that cannot be opened yields an empty vector, which the length
// checks below then catch.
std::vector<int8_t> read_table(const std::string& dir, const char* name, int side) {
    std::ifstream in(dir + "/" + name + (side ? ".nbb" : ".nbw"), std::ios::binary);
    return std::vector<int8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Index 0 of the report arrays is the stronger side (White) to move and index 1 is the defender
// (Black) to move.
TEST(TablebaseGenerator, LongestMatesMatchThePublishedMaxima) {
    struct Case {
        const char* name;
        int white_to_move;  // longest mate with the stronger side to move
        int black_to_move;  // longest mate with the defender to move (0 = not checked)
    };
    const Case cases[] = {
        {"kqk", 10, 10}, {"krk", 16, 16}, {"kpk", 28, 28}, {"kbnk", 33, 0}, {"kbbk", 19, 0},
    };
    for (const Case& c : cases) {
        const TbGenReport& r = generated_report(c.name);
        EXPECT_EQ(r.longest_win[0], c.white_to_move) << c.name;
        if (c.black_to_move) {
            EXPECT_EQ(r.longest_loss[1], c.black_to_move) << c.name;
        }
        // The stronger side to move can never be mated, and the defender to move can never win, so
        // both maxima must stay 0.
        EXPECT_EQ(r.longest_loss[0], 0) << c.name << ": the stronger side never loses";
        EXPECT_EQ(r.longest_win[1], 0) << c.name;
        EXPECT_FALSE(r.overflow);
    }
    // A lone knight or bishop cannot force mate, so knk has no White-to-move wins and kbk has no
    // Black-to-move losses.
    EXPECT_EQ(generated_report("knk").wins[0], 0u);
    EXPECT_EQ(generated_report("kbk").losses[1], 0u);
}

// Each file must hold exactly one byte per index of its combination, for both sides to move,
// whatever the material.
TEST(TablebaseGenerator, FilesHoldOneByteForEveryIndex) {
    const std::string& dir = generated_table_dir();
    for (const char* name : {"kqk", "krk", "kpk", "knk", "kbk", "kbnk", "kbbk"})
        for (int side = 0; side < 2; ++side) {
            const auto values = read_table(dir, name, side);
            EXPECT_EQ(values.size(), tb_combinations[tb_find_name(name)].size) << name;
        }
    // Unused indices (touching kings, the side not to move in check) hold -128.
    const auto kqk = read_table(dir, "kqk", 0);
    TbPosition p;
    // Index 0 decodes to the kings on squares 0 and 2, which the next two checks confirm as a1 and
    // c1.
    tb_decode(tb_find_name("kqk"), 0, &p);
    EXPECT_EQ(p.man[0].square, 0);  // a1 ...
    EXPECT_EQ(p.man[1].square, 2);  // ... c1: the queen on b1 checks the king not to move
    EXPECT_EQ(kqk[0], -128);
}

TEST(TablebaseGenerator, ToolWritesTheNamedTables) {
    // The subdirectory does not exist yet, so the run succeeds only if the tool creates it.
    const std::string dir = fresh_temp_dir() + "/sub";
    const std::string quiet = " >/dev/null 2>&1";
    // The material is given in upper case here, yet the files are expected under lower-case names.
    EXPECT_EQ(std::system((std::string(ZAZA_BINARY) + " tbgen " + dir + " KQK" + quiet).c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/kqk.nbw"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/kqk.nbb"));
    // The tool's output must match the fixture's in-process generation byte for byte.
    EXPECT_EQ(read_table(dir, "kqk", 1), read_table(generated_table_dir(), "kqk", 1));
    // An unknown material and a missing material name must both end with exit status 2, which
    // WEXITSTATUS extracts from the system() result.
    const int unknown = std::system((std::string(ZAZA_BINARY) + " tbgen " + dir + " kqkqq" + quiet).c_str());
    EXPECT_EQ(WEXITSTATUS(unknown), 2);
    const int missing = std::system((std::string(ZAZA_BINARY) + " tbgen " + dir + quiet).c_str());
    EXPECT_EQ(WEXITSTATUS(missing), 2);
}

// Overwriting a table's files, the tool tells how many positions changed
// value against them (tables written by an older build may be wrong).
TEST(TablebaseGenerator, ToolCountsThePositionsThatChangedWhenItOverwrites) {
    const std::string dir = fresh_temp_dir();
    // Stderr is merged into the pipe, so the report is captured whichever stream the tool writes
    // it to.
    const std::string run = std::string(ZAZA_BINARY) + " tbgen " + dir + " kqk 2>&1";
    // Runs the tool once, returns everything it printed, and fails the test if the tool's exit
    // status is not zero.
    auto output = [&] {
        std::string text;
        std::FILE* p = ::popen(run.c_str(), "r");
        EXPECT_NE(p, nullptr);
        if (!p) return text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
        EXPECT_EQ(::pclose(p), 0) << text;
        return text;
    };
    // The first run writes into an empty directory, so there is nothing to compare against and no
    // count line. The second run overwrites identical files and must report 0.
    const std::string fresh = output();
    EXPECT_EQ(fresh.find("changed value"), std::string::npos) << fresh;
    EXPECT_NE(output().find("kqk: 0 positions changed value against the files overwritten\n"), std::string::npos);

    // Three values spoilt in the two files.
    for (const auto& [suffix, offset] : {std::pair{".nbw", 100}, std::pair{".nbw", 5000}, std::pair{".nbb", 7}}) {
        std::fstream f(dir + "/kqk" + suffix, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(offset);
        const char old = static_cast<char>(f.get());
        // A seek is required between reading and writing on the same file stream. Without it the
        // put is not guaranteed to land at the offset.
        f.seekp(offset);
        f.put(static_cast<char>(old == 0 ? 1 : 0));
    }
    EXPECT_NE(output().find("kqk: 3 positions changed value against the files overwritten\n"), std::string::npos);
    // After overwriting, both files are back to the freshly generated contents.
    EXPECT_EQ(read_table(dir, "kqk", 0), read_table(generated_table_dir(), "kqk", 0));
    EXPECT_EQ(read_table(dir, "kqk", 1), read_table(generated_table_dir(), "kqk", 1));
}

#ifdef ZAZA_HAVE_GAVIOTA
// Every legal 3-men position, both sides to move: win, draw or loss and the
// distance to mate agree with Gaviota's tables (distances in plies there).
TEST(TablebaseGenerator, EveryThreeMenPositionAgreesWithGaviota) {
    const char* paths_dir = "/usr/share/gaviotatb/gtb4";
    // The test is skipped, not failed, on machines without the CP4-compressed Gaviota tables.
    if (!std::filesystem::exists(std::string(paths_dir) + "/kqk.gtb.cp4"))
        GTEST_SKIP() << "Gaviota tables not installed";
    const char** paths = tbpaths_init();
    paths = tbpaths_add(paths, paths_dir);
    // Starts the probe library quietly with the CP4 scheme, then gives it an 8 MiB cache (8 << 20
    // bytes).
    tb_init(0, tb_CP4, paths);
    tbcache_init(8 << 20, 0);
    const std::string& dir = generated_table_dir();
    for (const char* name : {"kpk", "knk", "kbk", "krk", "kqk"}) {
        const int t = tb_find_name(name);
        uint64_t compared = 0, differ = 0;
        for (int side = 0; side < 2; ++side) {
            const auto values = read_table(dir, name, side);
            ASSERT_EQ(values.size(), tb_combinations[t].size);
            for (uint64_t i = 0; i < values.size(); ++i) {
                // Unused indices hold -128 and are not compared.
                if (values[i] == -128) continue;
                TbPosition p;
                tb_decode(t, i, &p);
                unsigned white_sq[4], black_sq[4];
                unsigned char white_pc[4], black_pc[4];
                int nw = 0, nb = 0;
                for (int m = 0; m < p.count; ++m) {
                    const TbMan& man = p.man[m];
                    // Colour 0 is White. Piece types run from pawn 1 to king 6, which matches
                    // Gaviota's piece codes, so they are passed on unchanged.
                    if (man.colour == 0) {
                        white_sq[nw] = static_cast<unsigned>(man.square);
                        white_pc[nw++] = static_cast<unsigned char>(man.type);
                    } else {
                        black_sq[nb] = static_cast<unsigned>(man.square);
                        black_pc[nb++] = static_cast<unsigned char>(man.type);
                    }
                }
                white_sq[nw] = black_sq[nb] = tb_NOSQUARE;
                white_pc[nw] = black_pc[nb] = tb_NOPIECE;
                unsigned info = 0, plies = 0;
                // The side index doubles as Gaviota's side to move (0 White, 1 Black). The
                // position carries no en-passant square and no castling rights.
                ASSERT_TRUE(tb_probe_hard(static_cast<unsigned>(side), tb_NOSQUARE, tb_NOCASTLE, white_sq, black_sq,
                                          white_pc, black_pc, &info, &plies));
                int expected = 0;
                // Converts Gaviota's plies to the table convention: a win for the mover is stored
                // negative, a loss positive, and a draw 0. For example, mate in one ply gives
                // -(1+1)/2 = -1; being mated on the board (0 plies) gives 0/2+1 = 1; 2 plies to
                // being mated gives 2.
                if (info == tb_WMATE || info == tb_BMATE) {
                    const bool mover_wins = (info == tb_WMATE) == (side == 0);
                    expected = mover_wins ? -static_cast<int>((plies + 1) / 2) : static_cast<int>(plies / 2 + 1);
                }
                ++compared;
                // Only the first five mismatches of a table are printed, while every mismatch is
                // still counted.
                if (values[i] != expected && ++differ <= 5)
                    ADD_FAILURE() << name << " side " << side << " index " << i << ": " << int(values[i]) << " vs "
                                  << expected;
            }
        }
        EXPECT_EQ(differ, 0u) << name;
        // The count guards against the loop silently skipping nearly every index.
        EXPECT_GT(compared, 40000u) << name;
    }
    // Shutdown runs in the reverse order of the set-up calls.
    tbcache_done();
    tb_done();
    tbpaths_done(paths);
}
#endif
