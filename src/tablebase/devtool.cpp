/*
 * Command-line driver for the table generator. Each name argument is lowercased, then either
 * expanded from a group name ("all3", "all4", "all5") into a run of combination numbers or looked
 * up as a single table. Next the output directory is found or created. The tables are then
 * generated one at a time in the order collected. The exit status is 2 for a bad argument list, 1
 * when the directory or a table fails, and 0 otherwise.
 */
#include "tablebase/devtool.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tablebase/tbgen.h"
#include "tablebase/tbindex.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: zazadiziv tbgen <directory> <name>...\n"
                 "  names: kqk krk kpk kbnk krpkr ... or all3, all4, all5\n");
    return 2;
}

// Adds the tables a name stands for; false for an unknown name.
bool collect(const std::string& name, std::vector<int>* tables) {
    // The group ranges are half-open: "all3" gives combinations 1 to 5, "all4" gives 1 to 35, and
    // "all5" runs up to TB_COMBINATIONS. A name that repeats, or groups that overlap, push the
    // same table more than once.
    const int first3 = 1, first4 = 6, first5 = 36;
    int from = 0, to = 0;
    if (name == "all3")
        from = first3, to = first4;
    else if (name == "all4")
        from = first3, to = first5;
    else if (name == "all5")
        from = first3, to = TB_COMBINATIONS;
    if (to) {
        for (int t = from; t < to; ++t) tables->push_back(t);
        return true;
    }
    const int t = tb_find_name(name.c_str());
    // A lookup result below 1 counts as an unknown name.
    if (t < 1) return false;
    tables->push_back(t);
    return true;
}

}  // namespace

int tbgen_tool(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string dir = argv[2];
    std::vector<int> tables;
    for (int i = 3; i < argc; ++i) {
        std::string name = argv[i];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!collect(name, &tables)) {
            std::fprintf(stderr, "tbgen: unknown table '%s'\n", argv[i]);
            return 2;
        }
    }
    std::error_code dir_error;
    // create_directory makes only the last path component, so a missing parent directory fails
    // here with status 1.
    if (!std::filesystem::is_directory(dir, dir_error) && !std::filesystem::create_directory(dir, dir_error)) {
        std::fprintf(stderr, "tbgen: cannot create directory %s\n", dir.c_str());
        return 1;
    }
    for (int t : tables) {
        std::string error;
        std::vector<TbGenReport> reports;
        // Generation stops at the first table that fails, and the tables after it are not
        // attempted.
        if (!tb_generate(dir, t, stdout, &reports, &error)) {
            std::fprintf(stderr, "tbgen: %s: %s\n", tb_combinations[t].name, error.c_str());
            return 1;
        }
    }
    return 0;
}
