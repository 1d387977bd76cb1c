// In-process helpers: feed bytes to the engine's standard input and capture
// what it prints, so the interpreter and the readers can be tested without
// starting the binary.
#pragma once

#include <string>

// Replaces file descriptor 0 with a pipe holding `bytes` (followed by end of
// input only when the test lets a reader run past them) for its lifetime.
class StdinFeed {
  public:
    explicit StdinFeed(const std::string& bytes);
    ~StdinFeed();
    StdinFeed(const StdinFeed&) = delete;
    StdinFeed& operator=(const StdinFeed&) = delete;

  private:
    int saved_ = -1;
};

// Captures everything written to standard output while it lives.
class StdoutCapture {
  public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // What was printed so far.
    std::string text();

  private:
    int saved_ = -1;
    int file_ = -1;
};

// A fresh temporary directory that is the working directory while it lives;
// every game record written into it must be read cleanly by pgn-extract.
class TempWorkDir {
  public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::string& path() const { return path_; }
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& contents) const;

  private:
    std::string path_;
    std::string previous_;
};
