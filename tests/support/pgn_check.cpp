/*
 * Runs the tools/pgn-check script through the shell on game record files and turns its exit status
 * into test results. Status 77 means the script found no pgn-extract; the probe for that runs once
 * on /dev/null and is cached. The record names are four-character right-aligned numbers, and
 * create_empty_records makes files under those same names.
 */
#include "support/pgn_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

constexpr int READER_MISSING = 77;  // tools/pgn-check's status without pgn-extract

// Runs tools/pgn-check on `paths`; its exit status, with what it printed in *said.
int run_pgn_check(const std::vector<std::string>& paths, std::string* said) {
    // Each path goes in single quotes so that spaces in it keep it one shell argument.
    std::string command = std::string("'") + ZAZA_TOOLS_DIR + "/pgn-check'";
    for (const std::string& path : paths) command += " '" + path + "'";
    // Error output is merged in, so every message reaches *said.
    command += " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) said->append(buffer, n);
    const int status = pclose(pipe);
    // A run ended by a signal gives -1, which matches neither 0 nor READER_MISSING.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "   1.pgn" .. "9999.pgn": a number right-aligned in four characters.
bool is_record_name(const std::string& name) {
    // A space in the last digit place means there is no number at all, as in "    .pgn"; the loop
    // then allows only leading spaces, so " 1 2.pgn" fails at the space after the 1.
    if (name.size() != 8 || name.compare(4, 4, ".pgn") != 0 || name[3] == ' ') return false;
    bool digits = false;
    for (int k = 0; k < 4; ++k) {
        if (name[k] >= '0' && name[k] <= '9')
            digits = true;
        else if (name[k] != ' ' || digits)
            return false;
    }
    return true;
}

}  // namespace

bool pgn_extract_required() {
    const char* value = std::getenv("ZAZA_REQUIRE_PGN_EXTRACT");
    return value && *value && std::string(value) != "0";
}

bool pgn_extract_available() {
    // The probe runs on the first call only, with /dev/null given as an empty record.
    static const bool available = [] {
        std::string said;
        return run_pgn_check({"/dev/null"}, &said) != READER_MISSING;
    }();
    return available;
}

std::vector<std::string> game_record_paths(const std::string& dir) {
    std::vector<std::pair<int, std::string>> found;
    // A missing or unreadable directory yields no paths instead of an exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        const std::string name = entry.path().filename().string();
        // atoi skips the leading spaces and stops at the dot, so "  12.pgn" sorts as 12.
        if (is_record_name(name)) found.emplace_back(std::atoi(name.c_str()), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) paths.push_back(path);
    return paths;
}

std::string pgn_date_today() {
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    return date;
}

std::vector<std::string> create_empty_records(const std::string& dir, int count) {
    std::vector<std::string> paths;
    for (int n = 1; n <= count; ++n) {
        char name[16];
        // %4d gives the padding is_record_name expects; from 10000 on the names grow longer and
        // game_record_paths skips them.
        std::snprintf(name, sizeof name, "%4d.pgn", n);
        paths.push_back(dir + "/" + name);
        std::ofstream(paths.back());
    }
    return paths;
}

void expect_records_read_cleanly(const std::string& dir) {
    const std::vector<std::string> paths = game_record_paths(dir);
    if (paths.empty()) return;
    if (!pgn_extract_available()) {
        if (pgn_extract_required()) ADD_FAILURE() << "pgn-extract is required but not installed";
        return;
    }
    std::string said;
    EXPECT_EQ(run_pgn_check(paths, &said), 0) << said;
}
