// Every line the engine says leaves it in one write: a GUI reading a pipe
// (a Windows pipe above all) gets each write as it comes, and a line written
// in pieces reaches it in pieces.  The engine's standard output here is a
// packet socket, which keeps each write a message of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/stdin_feed.h"

namespace {

// Runs the engine built with the tests on `input`, then sends "quit" once a
// message starts with `last`.  Returns every write the engine made, in order.
std::vector<std::string> engine_writes(const std::string& input, const std::string& last) {
    TempWorkDir work;  // the engine's log and records stay there
    std::filesystem::copy_file(ZAZA_BINARY, work.path() + "/zazadiziv");
    int to_engine[2], from_engine[2];
    if (pipe(to_engine) != 0 || socketpair(AF_UNIX, SOCK_SEQPACKET, 0, from_engine) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_engine[0], 0);
        dup2(from_engine[1], 1);
        close(to_engine[1]);
        close(from_engine[0]);
        execl("./zazadiziv", "./zazadiziv", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_engine[0]);
    close(from_engine[1]);
    if (write(to_engine[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
    std::vector<std::string> writes;
    char buffer[1 << 16];
    pollfd p{from_engine[0], POLLIN, 0};
    while (poll(&p, 1, 60000) > 0) {
        const ssize_t n = recv(from_engine[0], buffer, sizeof buffer, 0);
        if (n <= 0) break;
        writes.emplace_back(buffer, static_cast<std::size_t>(n));
        if (writes.back().rfind(last, 0) == 0 && write(to_engine[1], "quit\n", 5) != 5) break;
    }
    close(to_engine[1]);
    close(from_engine[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return writes;
}

TEST(FrameOutput, EveryLineLeavesTheEngineInOneWrite) {
    const struct {
        const char* input;
        const char* last;   // the line that ends the search
        const char* shown;  // a line the search must have said
    } cases[] = {
        {"uci\nsetoption name MultiPV value 2\nisready\nposition startpos moves e2e4\ngo depth 5\n", "bestmove ",
         "info multipv 2 depth 5 "},
        {"xboard\nprotover 2\nnew\npost\nsd 5\ngo\n", "move ", " 5 "},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> writes = engine_writes(c.input, c.last);
        bool shown = false, ended = false;
        for (const std::string& w : writes) {
            EXPECT_TRUE(!w.empty() && w.find('\n') == w.size() - 1) << "[" << w << "]";
            shown = shown || w.rfind(c.shown, 0) == 0;
            ended = ended || w.rfind(c.last, 0) == 0;
        }
        EXPECT_TRUE(shown && ended) << c.input;
    }
}

}  // namespace
