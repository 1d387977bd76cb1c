// Standard input through the reader thread and the console's line: line
// ends, a last line without one, the end of input handed to a front end as
// "quit", and what the search's poll sees.
#include <gtest/gtest.h>

#include <string>

#include "frame/console.h"
#include "frame/stdin_feed.h"

namespace {

// Reads bytes with `reader` up to and including `count` line feeds.
std::string read_lines(int (*reader)(), int count) {
    std::string text;
    while (count > 0) {
        const char c = static_cast<char>(reader());
        text += c;
        if (c == '\n') --count;
    }
    return text;
}

}  // namespace

TEST(ConsoleInput, EveryLineEndsInALineFeedWhateverEndedIt) {
    const struct {
        const char* bytes;
        const char* lines;
        int count;
    } cases[] = {
        {"uci\r\nisready\r\n", "uci\nisready\n", 2},  // a Windows GUI
        {"new\ngo\n", "new\ngo\n", 2},                // a Unix one
        {"a\r\rb\r\n\r\n", "a\r\rb\n\n", 2},          // only the last CR before LF goes
        {"ping 1\nquit", "ping 1\nquit\n", 2},        // a last line without its end still counts
        {"\n\nx\n", "\n\nx\n", 3},                    // empty lines stay
    };
    for (const auto& c : cases) {
        StdinFeed feed(c.bytes);
        EXPECT_EQ(read_lines(read_char, c.count), c.lines) << c.bytes;
    }
}

TEST(ConsoleInput, TheEndOfInputIsAQuitForTheFrontEndAtEveryRead) {
    {
        StdinFeed feed("force\n");
        EXPECT_EQ(read_lines(read_command_char, 3), "force\nquit\nquit\n");
        EXPECT_GT(input_available(), 0u);  // the end: a reader must run and meet it
    }
    {
        StdinFeed feed("");  // a dialogue reading on (edit mode, a FEN) meets the end itself
        EXPECT_EQ(read_char(), INPUT_ENDED);
        EXPECT_EQ(read_char(), INPUT_ENDED);
    }
}

TEST(ConsoleInput, ThePollSeesTheRestOfALineAndWhatWaits) {
    StdinFeed feed("e2e4\tb1c3\nd2d4\n");
    wait_for_input(5000);
    EXPECT_GT(input_available(), 0u);
    EXPECT_EQ(read_char(), 'e');
    for (int i = 0; i < 4; ++i) read_char();  // "2e4\t": a tab ends an xboard line, the rest waits
    EXPECT_GE(input_available(), 5u);
    EXPECT_EQ(read_lines(read_char, 2), "b1c3\nd2d4\n");
    wait_for_input(5000);  // returns at the end of input
    EXPECT_EQ(input_available(), 1u);
}
