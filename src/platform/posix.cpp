// Linux and other POSIX systems.
#ifndef _WIN32

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/input.h"
#include "platform/reader.h"
#include "platform/system.h"

namespace platform {

namespace {

// Set by the SIGTERM handler and checked by read_standard_input both before and after each poll.
volatile sig_atomic_t terminate_requested = 0;
struct Terminal {
    int wake_pipe[2] = {-1, -1};  // the SIGTERM handler writes here to wake the blocked reader
    struct termios saved;         // the mode single_keys_begin changed
} terminal;

// Only sets a flag and writes one byte to the pipe, both of which may be done inside a signal
// handler; the byte wakes the reader's poll.
void on_sigterm(int) {
    terminate_requested = 1;
    if (terminal.wake_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = write(terminal.wake_pipe[1], &byte, 1);
    }
}

}  // namespace

void init_process() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    // On failure both ends become -1, so the reader polls standard input alone.
    if (pipe(terminal.wake_pipe) != 0) terminal.wake_pipe[0] = terminal.wake_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_sigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked poll returns
    sigaction(SIGTERM, &action, nullptr);
}

long read_standard_input(char* buffer, unsigned long size) {
    for (;;) {
        if (terminate_requested) return -1;
        struct pollfd p[2] = {{0, POLLIN, 0}, {terminal.wake_pipe[0], POLLIN, 0}};
        const int ready = poll(p, terminal.wake_pipe[0] >= 0 ? 2 : 1, -1);
        if (terminate_requested) return -1;
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Any poll error other than an interruption is reported as the end of input.
            return 0;
        }
        // Hang-up and error events also lead to a read, which then returns 0 or fails and ends
        // input; a wake byte alone loops back to the flag check, which returns -1.
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        const ssize_t got = read(0, buffer, size);
        if (got > 0) return static_cast<long>(got);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return 0;
    }
}

bool input_is_terminal() { return isatty(0) == 1; }

void discard_terminal_input() { tcflush(0, TCIFLUSH); }

bool single_keys_begin() {
    if (tcgetattr(0, &terminal.saved) != 0) return false;
    struct termios raw = terminal.saved;
    // Clearing ICANON hands over each byte without waiting for Enter, and VMIN 1 with VTIME 0
    // makes a read return after one byte.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(0, TCSANOW, &raw) == 0;
}

void single_keys_end() { tcsetattr(0, TCSANOW, &terminal.saved); }

std::string program_path(const char* argv0) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return argv0 ? argv0 : "";
    path[n] = 0;
    return path;
}

bool is_path_separator(char c) { return c == '/'; }

char path_separator() { return '/'; }

char path_list_separator() { return ':'; }

void* symbol_in_library_of(const void* address, const char* name) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    // RTLD_NOLOAD gives a handle only to a library that is already loaded, so nothing new is
    // mapped.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}

QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    // saved_ stays -1 when /dev/null cannot be opened or dup fails, and the destructor then does
    // nothing.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = dup(2);
    if (saved_ >= 0) dup2(null, 2);
    close(null);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
}

std::FILE* create_exclusive(const char* name, bool* exists) {
    *exists = false;
    // O_EXCL makes creation fail with EEXIST when the name already exists; the 0666 mode is
    // reduced by the umask.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *exists = errno == EEXIST;
        return nullptr;
    }
    if (std::FILE* f = fdopen(fd, "wb")) return f;
    // If fdopen fails, the newly created empty file is removed so the name is free again.
    close(fd);
    unlink(name);
    return nullptr;
}

bool local_time(std::time_t t, std::tm* out) { return localtime_r(&t, out) != nullptr; }

bool directory_writable(const std::string& dir) { return access(dir.empty() ? "." : dir.c_str(), W_OK) == 0; }

std::string user_config_dir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config/";
    return "";
}

// Large tables are aligned to 2 MiB and offered to the kernel as huge
// pages: probes land on random entries, and on the development machine
// random reads spread over 8 MiB took 156 ns each with 4 KiB pages and 32 ns
// with huge pages.
void* allocate_large(std::size_t bytes) {
    constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
    // Requests under 1 MiB come from calloc, with at least one byte so that a request of zero
    // still gets a block; larger ones are rounded up to whole 2 MiB pages, so 3 MiB becomes 4 MiB.
    if (bytes < HUGE_PAGE / 2) return std::calloc(1, bytes > 0 ? bytes : 1);
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* p = nullptr;
    if (posix_memalign(&p, HUGE_PAGE, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    // Only the requested bytes are zeroed; madvise's result is ignored, so the block works with
    // normal pages too.
    std::memset(p, 0, bytes);
    return p;
}

// A single free releases both calloc and posix_memalign blocks.
void free_large(void* block) { std::free(block); }

// 64-bit builds have no limit; others are capped at 1 GiB.
std::size_t table_memory_limit() { return sizeof(void*) >= 8 ? 0 : std::size_t{1} << 30; }

}  // namespace platform

#endif
