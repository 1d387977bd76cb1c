// Hostile input for the real binary: random bytes, very long lines, control
// characters, odd file names and files, and more moves than the record holds.
// Runs under the sanitizer build too; the engine must stay alive and answer.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "frame/engine_process.h"

namespace {

void alive(EngineProcess& e, int n) {
    e.send("ping " + std::to_string(n));
    ASSERT_TRUE(e.expect("pong " + std::to_string(n) + "\n", 20000)) << e.output().substr(0, 2000);
}

TEST(FrameHostile, RandomBytesLongLinesAndControlCharacters) {
    EngineProcess e;
    e.send("sd 1");
    std::mt19937 random(20261212);
    // Random lines behind a harmless first letter, so that none of them is a
    // command that ends or redirects the session; every byte but the line ends.
    for (int line = 0; line < 200; ++line) {
        std::string bytes = "x";
        const int length = line % 20 == 0 ? 6000 : static_cast<int>(random() % 120);
        for (int k = 0; k < length; ++k) {
            char c = static_cast<char>(random() % 256);
            if (c == '\n' || c == '\r' || c == '\t') c = '\x7f';
            bytes += c;
        }
        e.send(bytes);
    }
    alive(e, 1);
    for (const char* line : {"level 99999999999999 99999:99999999 999999999999",
                             "level",
                             "level 0 0 0",
                             "time -5",
                             "time",
                             "time 99999999999999999999",
                             "T-1",
                             "FT",
                             "sd -4",
                             "sd 999999999999",
                             "protover 99999999999999999",
                             "ping 123456789012345678901234567890",
                             "setboard",
                             "setboard 8/8/8/8/8/8/8/8/8/8/8 w - - 0 1",
                             "0-0-0-0-0",
                             "00000000000000000000",
                             "e7e8qqqqqqqqqqqqqqqqqqqq",
                             "e2e4e2e4e2e4e2e4e2e4e2e4e2e4",
                             "\x01\x02\x03\x1b\x7f\x80\xff",
                             "a\tb\tc",
                             "\t\t\t",
                             "+",
                             "-",
                             "remove",
                             "undo",
                             "exit",
                             "."})
        e.send(line);
    alive(e, 2);
    e.send("setboard " + std::string(6000, 'p'));
    e.send("fenpos\n" + std::string(3000, 'K') + "/" + std::string(3000, '8'));
    e.send("fenpos\n99999999/ppppppppppppppppppppppppppppp w");
    e.send("edit\n#\n" + std::string(5000, 'Q') + "\nPA9\nPI1\nKE1\n\x01\x02\x80\nC\nKE8\n.");
    e.send("new");
    alive(e, 3);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(20000), 0);
}

TEST(FrameHostile, FileNamesAndBrokenFiles) {
    EngineProcess e;
    e.send("force");
    e.send("save\n" + std::string(100, 'z') + "Y");
    e.send("save\n\x1b");
    alive(e, 1);
    EXPECT_TRUE(e.exists("sav/ZZZZZZZY.PAR"));
    e.write_file("sav/SHORT.PAR", "W  K");
    e.write_file("GARBAGE.PGN", std::string("1. \x01\xff\xfe e4 e5\n2. ") + std::string(3000, '[') + "\n\n\n");
    std::string many;
    const char* cycle[] = {"Ngf3", "Ngf6", "Nfg1", "Nfg8"};
    for (int i = 0; i < 1000; i += 2)
        many += std::to_string(i / 2 + 1) + ". " + cycle[i % 4] + " " + cycle[(i + 1) % 4] + "\r\n";
    e.write_file("MANY.PGN", many);
    for (const char* input :
         {"lp\nshort", "lp\nmissing", "lp\n\x1b", "lg\nmissing", "lg\ngarbage", "lg\nmany", "lg\n\x1b", "lp\n"})
        e.send(input);
    e.send("new");
    alive(e, 2);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(20000), 0);
    // The 500-move game was replayed to its end.
    bool found = false;
    for (int n = 1; n < 10 && !found; ++n)
        found = e.file("   " + std::to_string(n) + ".pgn").find("500. Nfg1 Nfg8\r\n") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(FrameHostile, LongGamesGoOnAndKeepTheirWholeRecord) {
    EngineProcess e;
    e.send("force");
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // 700 half-moves, two more taken back: every one is played and recorded.
    for (int i = 0; i < 700; ++i) e.send(cycle[i % 4]);
    e.send("undo");
    e.send("undo");
    e.send("f3g1");
    e.send("f3g1");  // Black's turn now: refused
    ASSERT_TRUE(e.expect("echo Fehlerzug F3G1     \n", 60000)) << e.output().substr(0, 400);
    alive(e, 1);
    EXPECT_EQ(e.output().find("Fehlerzug"), e.output().rfind("Fehlerzug"));  // no other move refused
    EXPECT_EQ(e.output().find("1/2-1/2"), std::string::npos);
    EXPECT_EQ(e.output().find("Hier ist ZazaDiziv\n"), e.output().rfind("Hier ist ZazaDiziv\n"));  // one game
    e.send("quit");
    EXPECT_EQ(e.wait_exit(20000), 0);
    const std::string record = e.file("   1.pgn");
    EXPECT_NE(record.find("349. Ngf3 Ngf6\r\n350. Nfg1 \r\n"), std::string::npos) << record;
}

}  // namespace
