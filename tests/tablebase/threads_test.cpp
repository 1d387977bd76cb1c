// Several threads probing the same table files at once.
#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <random>
#include <thread>
#include <vector>

#include "tablebase/tablebase.h"
#include "tb_fixture.h"

namespace {

constexpr int THREADS = 4;
constexpr int PROBES = 300;

struct Probe {
    int table;
    int side;
    uint64_t index;
};

// Probes as the search makes them: a random legal placement of king and
// piece against king, either colour first, turned into an index by the
// table's index function.
std::vector<Probe> random_probes(const std::vector<int>& tables, std::mt19937& rng) {
    std::vector<Probe> probes;
    while (probes.size() < PROBES) {
        const int table = tables[rng() % tables.size()];
        const int piece = tb_combinations[table].first[0];
        const int king = static_cast<int>(rng() % 64), enemy = static_cast<int>(rng() % 64);
        const int square = static_cast<int>(rng() % 64);
        const int df = (king & 7) - (enemy & 7), dr = (king >> 3) - (enemy >> 3);
        if (df * df <= 1 && dr * dr <= 1) continue;
        if (square == king || square == enemy) continue;
        int first[16] = {0}, second[16] = {0};
        first[(piece - 1) * 3] = square;
        first[TB_KING_SLOT] = king;
        second[TB_KING_SLOT] = enemy;
        const int side = static_cast<int>(rng() % 2);
        const int invert = static_cast<int>(rng() % 2);
        probes.push_back({table, side, tb_index(table, first, second, invert)});
    }
    return probes;
}

// The stored byte, read from the file without the engine's code.
int8_t file_value(const std::string& dir, const Probe& p) {
    std::ifstream in(dir + "/" + tb_combinations[p.table].name + (p.side ? ".nbb" : ".nbw"), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(p.index));
    char byte = 0;
    in.get(byte);
    return static_cast<int8_t>(byte);
}

}  // namespace

// Without a cache every read seeks the shared file; with a small one the
// threads keep replacing each other's blocks; with the full one they share
// its entries.  Every thread must read what one thread reads alone.
TEST(TablebaseThreads, ParallelProbesReadWhatOneThreadReads) {
    const std::vector<int> tables = {tb_find_name("kqk"), tb_find_name("krk")};
    const std::string& dir = table_dir_with(tables);
    std::mt19937 rng(29);
    const std::vector<Probe> probes = random_probes(tables, rng);
    std::vector<int8_t> expected;
    for (const Probe& p : probes) expected.push_back(file_value(dir, p));

    struct Case {
        const char* cache;
        int32_t bytes;
    };
    const Case cases[] = {{"none", 0}, {"two entries", 2 * TB_CACHE_ENTRY_BYTES}, {"full", TB_CACHE_BYTES}};
    std::vector<unsigned char> buffer(TB_CACHE_BYTES);
    for (const Case& c : cases) {
        TablebaseFiles files;
        ASSERT_GE(tb_init(files, dir.c_str()), 3) << c.cache;  // the directory may hold more tables
        tb_set_cache(files, c.bytes ? buffer.data() : nullptr, c.bytes);
        for (std::size_t i = 0; i < probes.size(); ++i)
            ASSERT_EQ(files.read_value(probes[i].table, probes[i].side, probes[i].index), expected[i])
                << c.cache << ", one thread, probe " << i;
        tb_set_cache(files, c.bytes ? buffer.data() : nullptr, c.bytes);  // the threads start on an empty cache

        std::vector<std::vector<int8_t>> seen(THREADS, std::vector<int8_t>(probes.size()));
        std::vector<std::thread> threads;
        std::latch start(THREADS);
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&files, &probes, &seen, &start, t] {
                start.arrive_and_wait();
                // Each thread walks the probes from its own starting point.
                for (std::size_t k = 0; k < probes.size(); ++k) {
                    const std::size_t i = (k + static_cast<std::size_t>(t) * probes.size() / THREADS) % probes.size();
                    seen[t][i] = files.read_value(probes[i].table, probes[i].side, probes[i].index);
                }
            });
        for (std::thread& th : threads) th.join();
        for (int t = 0; t < THREADS; ++t)
            for (std::size_t i = 0; i < probes.size(); ++i)
                ASSERT_EQ(seen[t][i], expected[i]) << c.cache << ", thread " << t << ", probe " << i;
    }
}
