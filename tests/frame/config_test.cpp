// velkch.ini: keys, values, quirks and hostile files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "book/book.h"
#include "eval/evaluate.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "frame/stdin_feed.h"
#include "records/pgn.h"
#include "search/hashtable.h"
#include "search/state.h"
#include "support/test_worker.h"
#include "tablebase/tablebase.h"

namespace {

// parse_config gets the length as well as the pointer, so a text holding a NUL byte, as one case
// below does, reaches it whole.
void parse(Worker& worker, const std::string& text) {
    parse_config(worker, text.data(), static_cast<int>(text.size()));
}

// Each case reads one text into a freshly reset worker and checks the settings it should leave.
// The expectations fix the parser's rules: a table size becomes a mask one below it (262144 gives
// 262143), keys count only in upper case, a later line overrides an earlier one, and a resign
// value is scaled by 1000 (3.5 gives 3500, -1 gives -1000) while a malformed or non-finite number
// leaves 0.
TEST(FrameConfig, SettingsTable) {
    TestWorker own;
    Worker& worker = *own;
    // The predicates capture the worker by reference and run after parse, so they see the settings
    // as the text left them. Some cases show where reading stops: a line with an unknown key ends
    // it (PONDER after @X keeps its default of 1), and so do more than 2199 leading blanks; a
    // missing, unreadable or too distant value reads as 0.
    const struct {
        std::string text;
        std::function<bool()> holds;
    } cases[] = {
        {"@HASH 262144 ;", [&worker] { return worker.tables->hash_mask == 262143; }},
        {"@HASHSECOND 1024 ;\r\n@HASHBAUER 16 ;",
         [&worker] { return worker.tables->second_mask == 1023 && worker.pawn_mask == 15; }},
        {"@RESIGN 3.5 ;", [&worker] { return worker.settings().resign_threshold == 3500; }},
        {"@RESIGN -1 ;", [&worker] { return worker.settings().resign_threshold == -1000; }},
        {"@RESIGN .25 ;", [&worker] { return worker.settings().resign_threshold == 250; }},
        {"@RESIGN 2.5x ;", [&worker] { return worker.settings().resign_threshold == 0; }},
        {"@RESIGN nan ;", [&worker] { return worker.settings().resign_threshold == 0; }},
        {"@RESIGN -inf ;", [&worker] { return worker.settings().resign_threshold == 0; }},
        {"@RESIGN 0x1p4 ;", [&worker] { return worker.settings().resign_threshold == 0; }},
        {"@RESIGN 1e300 ;", [&worker] { return worker.settings().resign_threshold == 0; }},
        {"@RESIGN - ;", [&worker] { return worker.settings().resign_threshold == 0; }},
        {"@X ;\n@PONDER 0 ;", [&worker] { return worker.settings().ponder_enabled == 1; }},
        {"@PONDER 0 ;\n@X ;", [&worker] { return worker.settings().ponder_enabled == 0; }},
        {"@TB_PATH C:\\tb\\ ;", [&worker] { return std::string(worker.settings().tablebase.tb_path) == "C:\\tb\\"; }},
        {"@TB_PATH C:\\tb\r\n@X ;",
         [&worker] { return std::string(worker.settings().tablebase.tb_path) == "C:\\tb"; }},  // the line end ends it
        {"@TB_PATH /usr/share/tb/five men;/home/chess/tables/four-men, /mnt/tb ;\n@PONDER 0 ;",
         [&worker] {
             // Blanks, semicolons and commas inside a path are kept and only the closing " ;" ends
             // it, with the next line still read; a ';' with no blank before it stays part of the
             // path.
             return std::string(worker.settings().tablebase.tb_path) ==
                        "/usr/share/tb/five men;/home/chess/tables/four-men, /mnt/tb" &&
                    worker.settings().ponder_enabled == 0;
         }},
        {"@TB_PATH /a/tb;/b/tb;",
         [&worker] { return std::string(worker.settings().tablebase.tb_path) == "/a/tb;/b/tb;"; }},
        {"@TB_PATH ;", [&worker] { return worker.settings().tablebase.tb_path[0] == 0; }},
        {"@TB_PATH /var/tb/ ;", [&worker] { return std::string(worker.settings().tablebase.tb_path) == "/var/tb/"; }},
        {"@BOOK_PATH /opt/books;", [&worker] { return std::string(worker.book().path) == "/opt/books"; }},
        {"@BOOK_PATH C:\\Program Files (x86)\\Arena\\Books ;\r\n@PONDER 0 ;",
         [&worker] {
             // A Windows path with blanks and parentheses also ends at " ;", and the CRLF line end
             // does not keep the next key from being read.
             return std::string(worker.book().path) == "C:\\Program Files (x86)\\Arena\\Books" &&
                    worker.settings().ponder_enabled == 0;
         }},
        {"@BOOK_PATH /home/me/my books\r\n",
         [&worker] { return std::string(worker.book().path) == "/home/me/my books"; }},
        {"@PONDER 0/comment", [&worker] { return worker.settings().ponder_enabled == 0; }},
        {"@hash 1024 ;", [&worker] { return worker.tables->hash_mask == DEFAULT_HASH_MASK; }},
        {"@HASH 1024 ;\n@HASH 2048 ;", [&worker] { return worker.tables->hash_mask == 2047; }},
        {"@OPENBOOK 2 ;\n@DEBUG 0 ;\n@PGNS 0 ;\n@TB_NALIMOV 1 ;",
         [&worker] {
             // Four keys in one file each reach their own setting; debug_enabled is a global, not
             // part of settings().
             return worker.book().mode == 2 && debug_enabled == 0 && worker.settings().pgn_enabled == 0 &&
                    worker.settings().tablebase.tb_nalimov == 1;
         }},
        {"@PONDER abc ;", [&worker] { return worker.settings().ponder_enabled == 0; }},
        {"@PONDER                         1 ;",
         [&worker] { return worker.settings().ponder_enabled == 0; }},  // blanks end at index 25
        {std::string(2200, ' ') + "@PONDER 0 ;", [&worker] { return worker.settings().ponder_enabled == 1; }},
        {std::string(2199, ' ') + "@PONDER 0 ;", [&worker] { return worker.settings().ponder_enabled == 0; }},
        {"@HASH 99999999999999999999 ;", [&worker] { return worker.tables->hash_mask == 2147483646u; }},
        {"@RESIGN 99999999999 ;", [&worker] { return worker.settings().resign_threshold == 2147483647; }},
        {"@PONDER", [&worker] { return worker.settings().ponder_enabled == 0; }},  // truncated last line
        {"@TB_PATH " + std::string(200, 'x'),
         [&worker] { return std::string(worker.settings().tablebase.tb_path).size() == 200; }},
        {"@TB_PATH " + std::string(400, 'x'),
         [&worker] { return std::string(worker.settings().tablebase.tb_path).size() == TB_PATH_SIZE - 1; }},
        {std::string("@PONDER\0 0 ;", 12), [&worker] { return worker.settings().ponder_enabled == 0; }},
        {"no at sign at all\n\x01\x02\x80\xff",
         [&worker] { return worker.tables->hash_mask == DEFAULT_HASH_MASK && worker.settings().ponder_enabled == 1; }},
    };
    // Resetting before each case makes every predicate compare against the defaults rather than
    // values a previous case left; the message quotes 60 characters because some texts run past
    // 2000.
    for (const auto& c : cases) {
        reset_engine_state(worker);
        parse(worker, c.text);
        EXPECT_TRUE(c.holds()) << c.text.substr(0, 60);
    }
    // Resets once more so the last case's values are not left behind.
    reset_engine_state(worker);
}

TEST(FrameConfig, ProgramDirectoryFromTheExecutable) {
    const std::string saved = program_dir;
    find_program_dir("ignored");
    const std::string dir = program_dir;
    // program_dir is restored before any ASSERT can return early, so a failure does not leave
    // later tests with a changed global.
    std::snprintf(program_dir, sizeof program_dir, "%s", saved.c_str());
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_NE(dir.find('/'), std::string::npos);
}

// Next to the program when it is there and the directory writable; else the
// user's configuration directory's when that exists; else next to the program.
TEST(FrameConfig, ConfigurationFileLookupOrder) {
    TempWorkDir program;
    TempWorkDir config_home;
    const std::string saved_dir = program_dir;
    // The value is copied at once because setenv may overwrite the storage getenv returned.
    const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg_before = saved_xdg ? saved_xdg : "";
    // Points the user configuration directory at an empty temporary one, so no real user's files
    // take part.
    setenv("XDG_CONFIG_HOME", config_home.path().c_str(), 1);
    // program_dir gets the trailing '/' that find_program_dir leaves on it.
    std::snprintf(program_dir, sizeof program_dir, "%s/", program.path().c_str());
    const std::string beside = program.path() + "/velkch.ini";
    const std::string user = config_home.path() + "/zazadiziv/velkch.ini";

    EXPECT_EQ(config_path(), beside);  // neither exists: the one next to the program, missing
    std::filesystem::create_directories(config_home.path() + "/zazadiziv");
    config_home.write("zazadiziv/velkch.ini", "@PONDER 0 ;\n");
    // Only the user's file exists, so it is chosen.
    EXPECT_EQ(config_path(), user);
    program.write("velkch.ini", "@PONDER 1 ;\n");
    // Once a file lies beside the program in a writable directory, it wins over the user's.
    EXPECT_EQ(config_path(), beside);
    if (geteuid() != 0) {  // root writes into any directory
        // Removing owner write makes the program's directory read-only, so the lookup falls back
        // to the user's file although one lies beside the program.
        std::filesystem::permissions(program.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        EXPECT_EQ(config_path(), user);  // an installed program's read-only directory
        // Write permission is given back so the temporary directory's contents can be removed.
        std::filesystem::permissions(program.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    // Restores the caller's environment exactly, including the variable's absence.
    if (saved_xdg)
        setenv("XDG_CONFIG_HOME", xdg_before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // program_dir goes back to the value other tests expect.
    std::snprintf(program_dir, sizeof program_dir, "%s", saved_dir.c_str());
}

}  // namespace
