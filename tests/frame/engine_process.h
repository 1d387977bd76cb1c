// Drives the real engine binary through pipes.  Each engine runs in a fresh
// temporary directory holding a copy of the binary, so its configuration file,
// debug log, game records and position files stay there; when it ends, every
// game record it wrote must be read cleanly by pgn-extract.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class EngineProcess;

// Names the engine whose directory a second engine shares.
struct SameDirectoryAs {
    const EngineProcess& owner;
};

class EngineProcess {
  public:
    // Copies the binary into a new temporary directory, writes `config` as its
    // velkch.ini (small tables unless the text says otherwise) and starts it
    // with `args` after the program name, its address space limited to
    // `address_space_bytes` when not 0.
    explicit EngineProcess(const std::string& config = "@HASH 65536 ;\n@HASHSECOND 65536 ;\n@HASHBAUER 4096 ;\n",
                           const std::vector<std::string>& args = {}, unsigned long long address_space_bytes = 0);
    // A second engine in the directory of `owner` (same binary and
    // configuration), as two engines of a tournament manager share one; it
    // must end before its owner, which checks and removes the directory.
    explicit EngineProcess(SameDirectoryAs shared);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes raw bytes / one line plus '\n' to the engine's standard input.
    void send_raw(const std::string& bytes);
    void send(const std::string& line) { send_raw(line + "\n"); }
    // Closes the engine's standard input.
    void close_input();
    // Reads output until `text` appears after the current read mark and the
    // line holding it has ended (true) or the time runs out (false).  The mark
    // moves past the found text.
    bool expect(const std::string& text, int timeout_ms = 10000);
    // Reads whatever arrives within `ms` milliseconds.
    void drain(int ms);
    // Output after the read mark that is already read.
    std::string unread() const { return output_.substr(mark_); }
    // Everything the engine printed so far.
    const std::string& output() const { return output_; }
    // Waits for the process to end; its exit status, or -1 on timeout or signal.
    int wait_exit(int timeout_ms = 10000);
    void signal(int sig);
    // The temporary directory (the engine's working and program directory).
    const std::string& dir() const { return dir_; }
    // Contents of a file in the directory ("" when missing).
    std::string file(const std::string& name) const;
    void write_file(const std::string& name, const std::string& contents) const;
    bool exists(const std::string& name) const;

  private:
    // Starts ./zazadiziv with `args` in dir_.
    void start(const std::vector<std::string>& args, unsigned long long address_space_bytes);
    void read_some(int timeout_ms);
    std::string dir_;
    bool owns_dir_ = true;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string output_;
    std::size_t mark_ = 0;
    int status_ = -2;
};

// Sends "ping n" and waits for its pong (a test failure when it never comes):
// everything sent before it has been read.
void sync(EngineProcess& e, int n = 1);
// Whether the program under test offers Syzygy tables: the build made with
// the tests when it has Fathom; a program named by ZAZA_ENGINE_EXE (the
// Windows builds, which go without it) does not.
bool engine_offers_syzygy();
// Sends quit and expects the engine to end with status 0.
void quit(EngineProcess& e);
