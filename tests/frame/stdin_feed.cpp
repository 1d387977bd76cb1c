/*
 * Swaps the process's file descriptors and working directory so tests can drive the engine's code
 * in-process. StdinFeed puts a pipe holding fixed bytes in place of descriptor 0, StdoutCapture
 * points descriptor 1 at an unlinked temporary file, and TempWorkDir makes a new directory
 * current. Each constructor saves what it replaces and its destructor puts it back, so nested
 * objects restore in reverse order as scoped locals do.
 */
#include "frame/stdin_feed.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frame/console.h"
#include "support/pgn_check.h"

StdinFeed::StdinFeed(const std::string& bytes) {
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe");
    // Small feeds only: the whole text must fit the pipe buffer.
    if (write(p[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("feed");
    // Closing the write end now lets a reader that runs past the bytes see end of input instead of
    // blocking.
    close(p[1]);
    saved_ = dup(0);
    dup2(p[0], 0);
    close(p[0]);
    reset_console_input();  // the next read starts a reader on the feed
}

StdinFeed::~StdinFeed() {
    // The console reader is reset before descriptor 0 is swapped back, and again after it is first
    // replaced, so each reader stays with one descriptor.
    reset_console_input();  // the feed's reader has met its end before the descriptor goes back
    dup2(saved_, 0);
    close(saved_);
}

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    char name[] = "/tmp/zaza-out-XXXXXX";
    file_ = mkstemp(name);
    // Once unlinked, the file lives only through file_ and disappears when it is closed.
    unlink(name);
    saved_ = dup(1);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    close(file_);
}

std::string StdoutCapture::text() {
    std::fflush(stdout);
    std::string out;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        // pread from an explicit offset reads everything written so far without moving the file
        // offset that the redirected stdout writes at.
        const ssize_t n = pread(file_, buffer, sizeof buffer, at);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return out;
}

TempWorkDir::TempWorkDir() {
    char pattern[] = "/tmp/zaza-work-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    expect_records_read_cleanly(path_);
    // Errors from restoring the directory or removing it are ignored, so the destructor does not
    // throw.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempWorkDir::read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempWorkDir::write(const std::string& name, const std::string& contents) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << contents;
}
