// What every fuzz entry shares: the engine's tables built once, a private
// working directory, standard input fed from memory and standard output
// swallowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

constexpr uint32_t FUZZ_HASH_ENTRIES = 1024;  // main and second table of the runs
constexpr uint32_t FUZZ_PAWN_ENTRIES = 256;

class Engine;
struct Worker;

// The runs' engine (one engine, made on the first call) and its worker.
Engine& fuzz_engine();
Worker& fuzz_worker();
// Builds the fixed tables on the first call; every call then puts every
// setting back to its start value, allocates small hash tables (of the sizes
// above) and puts the initial position on the board.
void fuzz_fresh_engine();
// A private directory (created on first use, removed at exit), with '/'.
const std::string& fuzz_dir();
// Writes `bytes` to fuzz_dir() + name; returns the full path.
std::string fuzz_write_file(const std::string& name, const void* bytes, std::size_t size);
// Sets `fen` and generates its root moves the way the root decision does
// (move_list[0 .. moves_added-1]); false when the FEN is refused.
bool fuzz_set_root(const char* fen);
// Generates the root moves of the search position.
void fuzz_generate_root();

// Runs the current directory as `dir` while alive.
class FuzzInDirectory {
  public:
    explicit FuzzInDirectory(const std::string& dir);
    ~FuzzInDirectory();
    FuzzInDirectory(const FuzzInDirectory&) = delete;
    FuzzInDirectory& operator=(const FuzzInDirectory&) = delete;

  private:
    std::string previous_;
};

// Runs `body` with standard input reading `bytes`, then the end of input
// (which the readers hand over as "quit", or which ends a dialogue).
void fuzz_run_reading(const void* bytes, std::size_t size, const std::function<void()>& body);

// While alive: standard input reads `bytes` (then end of input) and standard
// output goes nowhere.
class FuzzStdio {
  public:
    FuzzStdio(const void* bytes, std::size_t size);
    ~FuzzStdio();
    FuzzStdio(const FuzzStdio&) = delete;
    FuzzStdio& operator=(const FuzzStdio&) = delete;

  private:
    int saved_in_ = -1;
    int saved_out_ = -1;
};
