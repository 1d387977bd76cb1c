/*
 * Gives the fuzz entries their shared harness: one static engine whose worker is reset for each
 * input with small hash tables, a temporary working directory made on first use and removed at
 * exit, and guards that, while alive, feed standard input from memory and send standard output to
 * /dev/null, or switch the current directory. fuzz_fresh_engine also writes the directory into
 * program_dir, so fuzz_dir is created before any entry writes a file. fuzz_generate_root brackets
 * the ply 0 move list with ply_list_start[0] and ply_list_start[1].
 */
#include "fuzz/driver.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "book/book_bin.h"
#include "eval/evaluate.h"
#include "frame/console.h"
#include "frame/startup.h"
#include "log/debug_log.h"
#include "records/game_moves.h"
#include "search/engine.h"
#include "search/hashtable.h"

namespace {

// Empty until the first fuzz_dir call; afterwards the directory path with a trailing '/'.
std::string work_dir;

void remove_work_dir() {
    std::error_code ignored;
    if (!work_dir.empty()) std::filesystem::remove_all(work_dir, ignored);
}

}  // namespace

const std::string& fuzz_dir() {
    if (work_dir.empty()) {
        // Uses /dev/shm when it is writable, otherwise /tmp.
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/zaza-fuzz-XXXXXX";
        // mkdtemp overwrites the six X's in place, hence the mutable string; on failure it throws
        // and work_dir stays empty, so the next call tries again.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        work_dir = pattern + "/";
        // Registered only once, because work_dir is no longer empty after this point.
        std::atexit(remove_work_dir);
    }
    return work_dir;
}

std::string fuzz_write_file(const std::string& name, const void* bytes, std::size_t size) {
    const std::string path = fuzz_dir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // A zero size still creates or truncates the file, so an empty input becomes an empty file.
    if (size > 0) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
    return path;
}

Engine& fuzz_engine() {
    static Engine engine;
    return engine;
}

Worker& fuzz_worker() { return fuzz_engine().worker(); }

void fuzz_fresh_engine() {
    Worker& w = fuzz_worker();
    fuzz_worker().book().close_book();
    free_hash(w);
    reset_engine_state(w);
    // Small tables: a fresh set for every input costs next to nothing.
    w.tables->hash_mask = w.tables->second_mask = FUZZ_HASH_ENTRIES - 1;
    w.pawn_mask = FUZZ_PAWN_ENTRIES - 1;
    if (allocate_hash(w) != 0) throw std::runtime_error("allocate_hash");
    // snprintf truncates rather than overflowing if the path is longer than program_dir.
    std::snprintf(program_dir, sizeof program_dir, "%s", fuzz_dir().c_str());
    w.set_initial_position(w.game());
    clear_game_record(w.game());
}

void fuzz_generate_root() {
    Worker& w = fuzz_worker();
    w.setup_search_position(w.game());
    // The move list starts empty at ply 0; after generation, ply_list_start[1] marks the end of
    // the root moves.
    w.move_top = 0;
    w.ply_list_start[0] = 0;
    // The comparison with 1 turns king_attacked's result into a 0/1 flag.
    w.in_check = w.king_attacked(w.side) == 1 ? 1 : 0;
    w.generate_moves(&w);
    w.ply_list_start[1] = w.move_top;
}

bool fuzz_set_root(const char* fen) {
    std::string error;
    if (!fuzz_worker().set_position_from_full_fen(fuzz_worker().game(), fen, &error)) return false;
    fuzz_generate_root();
    return true;
}

FuzzStdio::FuzzStdio(const void* bytes, std::size_t size) {
    // The input goes into an anonymous in-memory file and is rewound to offset 0, so reads start
    // at the first byte and see end of file after the last one.
    const int in = memfd_create("zaza-fuzz-input", 0);
    if (in < 0) throw std::runtime_error("memfd_create");
    if (size > 0 && write(in, bytes, size) != static_cast<ssize_t>(size)) throw std::runtime_error("input");
    lseek(in, 0, SEEK_SET);
    // Flushed before fd 1 is replaced, so text already buffered reaches the real standard output
    // rather than /dev/null.
    std::fflush(stdout);
    saved_in_ = dup(0);
    saved_out_ = dup(1);
    dup2(in, 0);
    // After dup2, fd 0 holds its own reference to the memfd, so closing `in` does not end the
    // input.
    close(in);
    reset_console_input();
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}

// Undoes the constructor in reverse order: the flush sends leftover output to /dev/null, then the
// saved descriptors are restored and their copies closed.
FuzzStdio::~FuzzStdio() {
    reset_console_input();
    std::fflush(stdout);
    dup2(saved_in_, 0);
    dup2(saved_out_, 1);
    close(saved_in_);
    close(saved_out_);
}

// previous_ is initialised before the body changes directory, so it records the directory to
// return to.
FuzzInDirectory::FuzzInDirectory(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

FuzzInDirectory::~FuzzInDirectory() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if the old directory is gone.
    std::filesystem::current_path(previous_, ignored);
}

void fuzz_run_reading(const void* bytes, std::size_t size, const std::function<void()>& body) {
    // io lives for exactly the duration of body, and its destructor restores the streams even if
    // body throws.
    FuzzStdio io(bytes, size);
    body();
}
