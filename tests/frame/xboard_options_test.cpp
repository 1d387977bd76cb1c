// xboard's settings: the option features after protover 2, and `option` and
// `memory` changing the same settings as velkch.ini and the UCI options.
#include "frame/xboard_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "book/book.h"
#include "frame/engine_process.h"
#include "frame/frame_fixture.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "frame/stdin_feed.h"
#include "frame/uci_options.h"
#include "log/debug_log.h"
#include "search/hashtable.h"
#include "search/multipv.h"
#include "search/strength.h"
#include "support/test_worker.h"

namespace {

// Starts a real engine process, announces protocol version 2, and checks each option feature line
// for its form, its position before the plain feature line, and its name.
TEST(XboardOptions, FeatureLinesAreWellFormedAndEndWithDone) {
    EngineProcess e;
    e.send("xboard");
    e.send("protover 2");
    // Waiting for done=1 puts all the feature lines into output() before the parse below. The
    // assertion stops the test if they never come.
    ASSERT_TRUE(e.expect(" done=1\n")) << e.output();
    // Each option is NAME -TYPE [value]; a combo lists values split by ///
    // with one marked * as the current one.
    const std::regex option_line(
        R"re(feature option="[A-Za-z][A-Za-z ]*[A-Za-z] -(button|check [01]|string [^"]*|path [^"]*|spin -?\d+ -?\d+ -?\d+|combo \*?\w+( /// \*?\w+)*)")re");
    std::istringstream lines(e.output());
    std::string line, names;
    int features_line = 0;
    // n counts lines from 1, so features_line stays 0 only until the first plain feature line is
    // read.
    for (int n = 1; std::getline(lines, line); ++n) {
        if (line.rfind("feature option=", 0) == 0) {
            EXPECT_TRUE(std::regex_match(line, option_line)) << line;
            // Option lines must all come before any plain feature line. Once features_line is set,
            // any later option line fails here.
            EXPECT_EQ(features_line, 0) << "option after the line that ends with done=1";
            // The name starts after the 16 characters of feature option=" and runs to the first "
            // -". For feature option="MultiPV -spin ..." that is substr(16, 7), which gives
            // MultiPV.
            names += line.substr(16, line.find(" -") - 16) + ",";
        } else if (line.rfind("feature ", 0) == 0) {
            features_line = n;
            // The blanks on both sides make sure memory=1 is a whole feature, not the end of a
            // longer one.
            EXPECT_NE(line.find(" memory=1 "), std::string::npos) << line;
        }
    }
    // Each name was appended with a comma, so the list ends in one. The comparison also checks the
    // order in which the engine sends the options.
    EXPECT_EQ(names,
              "Resign threshold,Own book,Book path,Tablebase path,Tablebase men,Clear hash,MultiPV,Limit strength,Elo,"
              "Debug log,");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// Runs option commands in-process against one worker. SetUp and TearDown reset the engine state so
// that changed settings and the global debug flag don't carry into other tests.
class XboardOptionCommands : public ::testing::Test {
  protected:
    TestWorker own;
    Worker& worker = *own;

    void SetUp() override {
        reset_engine_state(worker);
        frame_position(worker, START_FEN);
    }
    void TearDown() override { reset_engine_state(worker); }
};

// The cases run in order and lean on each other: a refused value must leave the value the case
// before set. So nan still finds 2500 from 2.5, MultiPV=300 still finds 3 lines, and Elo=1000
// still finds 1500.
TEST_F(XboardOptionCommands, EachOptionChangesItsSetting) {
    struct Case {
        const char* line;
        std::function<bool()> effect;
        const char* reply;  // what the engine prints ("" for nothing)
    } cases[] = {
        {"option Resign threshold=2.5", [this] { return worker.settings().resign_threshold == 2500; }, ""},
        {"option Resign threshold=nan", [this] { return worker.settings().resign_threshold == 2500; },
         "telluser Resign threshold takes a decimal number of pawns, not nan\n"},
        {"option Own book=0", [this] { return worker.book().mode == 0; }, ""},
        {"option Own book=1", [this] { return worker.book().mode > 0; }, ""},
        {"option Own book=yes", [this] { return worker.book().mode > 0; }, "telluser Own book takes 0 or 1, not yes\n"},
        {"option Debug log=1", [] { return debug_enabled == 1; }, ""},
        {"option Debug log=0", [] { return debug_enabled == 0; }, ""},
        {"option Tablebase men=7", [this] { return tablebase_men_setting(worker.settings()) == 0; },
         "telluser Tablebase men takes 0, 3, 4 or 5, not 7\n"},
        {"option Clear hash", [] { return true; }, ""},
        {"option MultiPV=3", [this] { return worker.settings().multi_pv_settings.lines == 3; }, ""},
        {"option MultiPV=300", [this] { return worker.settings().multi_pv_settings.lines == 3; },
         "telluser MultiPV takes 1 to 256, not 300\n"},
        {"option Limit strength=1", [this] { return worker.settings().strength_settings.limit; }, ""},
        {"option Limit strength=on", [this] { return worker.settings().strength_settings.limit; },
         "telluser Limit strength takes 0 or 1, not on\n"},
        {"option Elo=1500", [this] { return worker.settings().strength_settings.elo == 1500; }, ""},
        {"option Elo=1000", [this] { return worker.settings().strength_settings.elo == 1500; },
         "telluser Elo takes 1350 to 1950, not 1000\n"},
        {"option Limit strength=0", [this] { return !worker.settings().strength_settings.limit; }, ""},
        {"option Style=wild", [] { return true; }, "telluser unknown option Style\n"},
        {"memory 64",
         [this] {
             // hash_entries_for gives the entry counts for 64 megabytes through the same helper
             // the engine uses. Each table's mask must then be its count minus one.
             uint32_t main = 0, second = 0, pawn = 0;
             hash_entries_for(64, &main, &second, &pawn);
             return worker.tables->hash_mask == main - 1 && worker.tables->second_mask == second - 1 &&
                    worker.pawn_mask == pawn - 1;
         },
         ""},
        {"memory lots", [] { return true; }, "telluser memory takes a number of megabytes, not lots\n"},
    };
    for (const Case& c : cases) {
        StdoutCapture capture;
        // A refused value still returns true, because the command was recognised. Only the
        // telluser reply tells why nothing changed.
        EXPECT_TRUE(xboard_option_command(worker, c.line)) << c.line;
        EXPECT_EQ(capture.text(), c.reply) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
    // A word that merely starts with option, or a line that is no option command at all, returns
    // false and is left to the other handlers.
    EXPECT_FALSE(xboard_option_command(worker, "optional"));
    EXPECT_FALSE(xboard_option_command(worker, "e2e4"));
}

}  // namespace
