// Replays through the fuzz targets' entry points every input kept under
// tests/fuzz: the seeds of each target and the regressions, each of which
// once crashed, hung or tripped a sanitizer.  Passing means the run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries.h"

namespace {

std::vector<std::filesystem::path> inputs_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::string& target, const std::filesystem::path& dir) {
    const FuzzEntry entry = fuzz_entry(target);
    ASSERT_NE(entry, nullptr) << target;
    for (const auto& file : inputs_in(dir)) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

class FuzzReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzReplay, SeedsAndRegressionsRunToTheirEnd) {
    const std::filesystem::path root = ZAZA_FUZZ_DIR;
    replay(GetParam(), root / GetParam());
    replay(GetParam(), root / "regressions" / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values("commands", "fen", "config", "book", "pgn", "position_file", "tablebase"),
                         [](const ::testing::TestParamInfo<const char*>& target) { return std::string(target.param); });

}  // namespace
