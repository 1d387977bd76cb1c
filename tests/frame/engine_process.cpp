/*
 * Runs the engine binary as a child process joined to the test by two pipes, in a private
 * temporary directory holding a copy of it, or in another engine's directory. send_raw writes to
 * the child's standard input; read_some polls its output and appends it to output_ with CRLF
 * turned into LF; expect searches output_ from mark_ and moves mark_ on, so successive calls find
 * successive lines. wait_exit reaps the child once and keeps its status in status_, where -2 means
 * not yet reaped. The destructor closes input, waits, kills a lingering child and, for the
 * directory's owner only, checks the records and removes the directory.
 */
#include "frame/engine_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/pgn_check.h"
#include "tablebase/syzygy.h"

namespace fs = std::filesystem;

namespace {

// The program the tests start: ZAZA_ENGINE_EXE when set (the Windows
// build, say), else the engine built with the tests.  It is copied under
// its own file name; ZAZA_ENGINE_WRAPPER, when set, is the command that runs
// it (a script doing `exec wine "$@"`).
std::string engine_file() {
    const char* exe = std::getenv("ZAZA_ENGINE_EXE");
    return exe && exe[0] ? exe : ZAZA_BINARY;
}

std::string engine_name() { return fs::path(engine_file()).filename().string(); }

// Windows programs end their lines with "\r\n": the tests read "\n".
void drop_carriage_returns(std::string& text, std::size_t from) {
    // Compacts in place, dropping a CR only when an LF follows it; a CR at the buffer's end stays
    // until a later read shows what comes after it.
    std::size_t to = from;
    for (std::size_t i = from; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[to++] = text[i];
    text.resize(to);
}

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

EngineProcess::EngineProcess(const std::string& config, const std::vector<std::string>& args,
                             unsigned long long address_space_bytes) {
    char pattern[] = "/tmp/zaza-frame-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    // The binary is copied under its own file name and made owner-executable so that start can run
    // it as ./name from this directory.
    fs::copy_file(engine_file(), dir_ + "/" + engine_name());
    fs::permissions(dir_ + "/" + engine_name(), fs::perms::owner_all);
    // An empty config writes no velkch.ini at all.
    if (!config.empty()) write_file("velkch.ini", config);
    start(args, address_space_bytes);
}

// Shares the owner's directory without copying anything; owns_dir_ false keeps the destructor from
// checking or removing it.
EngineProcess::EngineProcess(SameDirectoryAs shared) : dir_(shared.owner.dir()), owns_dir_(false) { start({}, 0); }

void EngineProcess::start(const std::vector<std::string>& args, unsigned long long address_space_bytes) {
    const char* wrapper = std::getenv("ZAZA_ENGINE_WRAPPER");
    const std::string program = "./" + engine_name();
    std::vector<std::string> words;
    if (wrapper && wrapper[0]) words.push_back(wrapper);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings held by words, which stay alive until execvp has replaced the
    // child.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int to_engine[2], from_engine[2];
    if (pipe(to_engine) != 0 || pipe(from_engine) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        // In the child the pipe ends become standard input and output, and all four originals are
        // closed so that the engine sees end of input once the test closes its write end.
        dup2(to_engine[0], 0);
        dup2(from_engine[1], 1);
        close(to_engine[0]);
        close(to_engine[1]);
        close(from_engine[0]);
        close(from_engine[1]);
        // Exit status 127 marks a child that could not enter the directory, set its limit or start
        // the program; the relative ./name only resolves after this chdir.
        if (chdir(dir_.c_str()) != 0) _exit(127);
        const struct rlimit limit = {address_space_bytes, address_space_bytes};
        if (address_space_bytes > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes the child's ends, so a read returns 0 once the engine has exited and no
    // writer remains.
    close(to_engine[0]);
    close(from_engine[1]);
    in_ = to_engine[1];
    out_ = from_engine[0];
    ::signal(SIGPIPE, SIG_IGN);  // a test writing to an engine that ended must not die
}

EngineProcess::~EngineProcess() {
    if (in_ >= 0) close(in_);
    if (status_ == -2 && pid_ > 0) {
        // wait_exit returns -1 both on timeout and when a signal ended the child; status_ is still
        // -2 only on timeout, the case that needs the kill.
        if (wait_exit(3000) == -1 && status_ == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (out_ >= 0) close(out_);
    // A second engine in a shared directory stops here; the owner checks and removes the
    // directory.
    if (!owns_dir_) return;
    expect_records_read_cleanly(dir_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void EngineProcess::send_raw(const std::string& bytes) {
    std::size_t done = 0;
    // Writes may be partial, so the loop goes on from done; a failed write, such as one to an
    // engine that has ended, stops it.
    while (done < bytes.size() && in_ >= 0) {
        const ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
        read_some(0);  // keep the engine's output pipe from filling up
    }
}

void EngineProcess::close_input() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

void EngineProcess::read_some(int timeout_ms) {
    if (out_ < 0) return;
    struct pollfd p {
        out_, POLLIN, 0
    };
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n > 0) {
        // Rescanning from one byte before the new data catches a CR whose LF arrives in this read:
        // "ab\r" followed by "\nc" gives "ab\nc".
        const std::size_t from = output_.empty() ? 0 : output_.size() - 1;
        output_.append(buffer, static_cast<std::size_t>(n));
        drop_carriage_returns(output_, from);
    }
    // End of file closes the read end, so later calls to expect and drain stop waiting at once.
    if (n == 0) {
        close(out_);
        out_ = -1;
    }
}

bool EngineProcess::expect(const std::string& text, int timeout_ms) {
    const long long end = now_ms() + timeout_ms;
    for (;;) {
        const std::size_t at = output_.find(text, mark_);
        // The text counts once its whole line has come: a pipe may hand over
        // a line in pieces (Wine's does), and callers read the line after it.
        if (at != std::string::npos &&
            (text.empty() || text.back() == '\n' || output_.find('\n', at + text.size()) != std::string::npos)) {
            // Moving the mark past the match makes the next search for the same text find a later
            // occurrence.
            mark_ = at + text.size();
            return true;
        }
        const long long left = end - now_ms();
        if (left <= 0 || out_ < 0) return false;
        // Waits in slices of at most 50 ms so the buffer is searched again between reads.
        read_some(static_cast<int>(left < 50 ? left : 50));
    }
}

void EngineProcess::drain(int ms) {
    const long long end = now_ms() + ms;
    while (out_ >= 0 && now_ms() < end) read_some(static_cast<int>(end - now_ms()));
}

int EngineProcess::wait_exit(int timeout_ms) {
    if (status_ != -2) return status_;
    const long long end = now_ms() + timeout_ms;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A child ended by a signal gets -1, the same value a timeout returns.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Collects whatever the engine wrote just before it ended.
            drain(50);
            return status_;
        }
        if (now_ms() >= end) return -1;
        // Reading while waiting keeps an engine that is blocked on a full output pipe able to
        // finish and exit.
        read_some(20);
    }
}

void EngineProcess::signal(int sig) { kill(pid_, sig); }

std::string EngineProcess::file(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void EngineProcess::write_file(const std::string& name, const std::string& contents) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << contents;
}

bool EngineProcess::exists(const std::string& name) const { return fs::exists(dir_ + "/" + name); }

bool engine_offers_syzygy() {
    const char* exe = std::getenv("ZAZA_ENGINE_EXE");
    return SyzygyTables::compiled_in() && !(exe && exe[0]);
}

void sync(EngineProcess& e, int n) {
    // Expecting "pong n" together with its line end keeps "pong 1" from matching "pong 10".
    e.send("ping " + std::to_string(n));
    ASSERT_TRUE(e.expect("pong " + std::to_string(n) + "\n")) << e.output();
}

void quit(EngineProcess& e) {
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0) << e.output();
}
