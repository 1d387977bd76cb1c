#include "tb_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "board/position.h"
#include "frame/engine_process.h"
#include "tablebase/tbindex.h"

namespace {

// Removed by the process that made them, not by a death test's child.
struct TempDirs {
    std::vector<std::string> dirs;
    pid_t owner = ::getpid();
    ~TempDirs() {
        if (::getpid() != owner) return;
        std::error_code ec;
        for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};
TempDirs temp_dirs;
std::map<std::string, TbGenReport> reports;

}  // namespace

std::string fresh_temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zaza_tb_XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    temp_dirs.dirs.push_back(pattern);
    return pattern;
}

const std::string& generated_table_dir() {
    static const std::string dir = [] {
        std::string d = fresh_temp_dir();
        std::vector<TbGenReport> made;
        for (const char* name : {"kqk", "krk", "kpk", "kbnk", "kbbk"}) {
            std::string error;
            EXPECT_TRUE(tb_generate(d, tb_find_name(name), nullptr, &made, &error)) << name << ": " << error;
        }
        tb_generator_forget();
        for (const TbGenReport& r : made) reports[tb_combinations[r.table].name] = r;
        return d;
    }();
    return dir;
}

const TbGenReport& generated_report(const char* name) {
    generated_table_dir();
    return reports.at(name);
}

namespace {

// ZAZA_TB_CACHE, when set, names a directory that keeps the tables made here
// for the other test processes of the same run (CI sets it, so that the
// sanitizer builds use the tables the Debug build made instead of making the
// large ones again).  Each table is made once, under a lock, in a directory of
// its own and then moved in, so that a reader never sees half a table.
struct CacheLock {
    int fd = -1;
    explicit CacheLock(const std::string& dir) {
        fd = ::open((dir + "/.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (fd >= 0) ::flock(fd, LOCK_EX);
    }
    ~CacheLock() {
        if (fd >= 0) ::close(fd);
    }
};

bool has_table(const std::string& dir, int t) {
    const std::string base = dir + "/" + tb_combinations[t].name;
    return std::filesystem::exists(base + ".nbw") && std::filesystem::exists(base + ".nbb");
}

}  // namespace

const std::string& table_dir_with(const std::vector<int>& tables) {
    static const std::string dir = [] {
        const char* cache = std::getenv("ZAZA_TB_CACHE");
        if (!cache || !*cache) return fresh_temp_dir();
        std::filesystem::create_directories(cache);
        return std::string(cache);
    }();
    const bool shared = std::getenv("ZAZA_TB_CACHE") != nullptr;
    bool generated = false;
    for (int t : tables) {
        if (has_table(dir, t)) continue;
        const CacheLock lock(dir);
        if (has_table(dir, t)) continue;  // another process made it meanwhile
        const std::string made = shared ? dir + "/making-" + std::to_string(::getpid()) : dir;
        std::filesystem::create_directories(made);
        std::string error;
        EXPECT_TRUE(tb_generate(made, t, nullptr, nullptr, &error)) << tb_combinations[t].name << ": " << error;
        if (shared) {  // the table and the ones it was made from
            for (const auto& file : std::filesystem::directory_iterator(made))
                std::filesystem::rename(file.path(), dir + "/" + file.path().filename().string());
            std::filesystem::remove_all(made);
        }
        generated = true;
    }
    if (generated) tb_generator_forget();
    return dir;
}

std::string uci_output(const std::string& fen, const std::string& go, const std::vector<std::string>& setup) {
    EngineProcess e;
    e.send("uci");
    EXPECT_TRUE(e.expect("uciok\n")) << e.output();
    for (const std::string& line : setup) e.send(line);
    e.send("position fen " + fen);
    e.send(go);
    EXPECT_TRUE(e.expect("bestmove ", 60000)) << e.output();
    EXPECT_TRUE(e.expect("\n")) << e.output();
    const std::string out = e.output();
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0) << out;
    return out;
}
