// Windows (built with MinGW-w64).
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/input.h"
#include "platform/reader.h"
#include "platform/system.h"

namespace platform {

void init_process() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // text mode: each "\n" goes out as "\r\n"
    std::signal(SIGINT, SIG_IGN);
}

// A pipe, a file or the console alike: ReadFile blocks until there is
// something (a console in line mode hands over a line when Enter is pressed).
// No peeking: PeekNamedPipe is not available on every pipe (Wine's fail).
long read_standard_input(char* buffer, unsigned long size) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer, size, &got, nullptr)) return 0;  // broken pipe: the GUI is gone
        if (got > 0) return static_cast<long>(got);
        // A console reports 0 bytes for Ctrl-Z as for the end of a file.
        return 0;
    }
}

bool input_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void discard_terminal_input() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

// The reader thread is blocked in a line-mode ReadFile: a key counts once
// Enter is pressed.
bool single_keys_begin() { return false; }
void single_keys_end() {}

std::string program_path(const char* argv0) {
    char path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return argv0 ? argv0 : "";
    return std::string(path, n);
}

bool is_path_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

char path_separator() { return '\\'; }

char path_list_separator() { return ';'; }

void* symbol_in_library_of(const void* address, const char* name) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module))
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    const int null = _open("NUL", _O_WRONLY);
    if (null < 0) return;
    saved_ = _dup(2);
    if (saved_ >= 0) _dup2(null, 2);
    _close(null);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    _dup2(saved_, 2);
    _close(saved_);
}

std::FILE* create_exclusive(const char* name, bool* exists) {
    *exists = false;
    const int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        *exists = errno == EEXIST;
        return nullptr;
    }
    if (std::FILE* f = _fdopen(fd, "wb")) return f;
    _close(fd);
    _unlink(name);
    return nullptr;
}

bool local_time(std::time_t t, std::tm* out) { return localtime_s(out, &t) == 0; }

bool directory_writable(const std::string& dir) {
    // Creating a file tells more than the attributes: Program Files is
    // read-only for a user without its attribute saying so.
    const std::string probe = (dir.empty() ? std::string(".\\") : dir) + "zazadiziv-write-test.tmp";
    const HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(h);
    return true;
}

std::string user_config_dir() {
    const char* appdata = std::getenv("APPDATA");
    if (appdata && appdata[0]) return std::string(appdata) + "\\";
    return "";
}

void* allocate_large(std::size_t bytes) {
    constexpr std::size_t ALIGN = 64;
    void* p = _aligned_malloc(bytes > 0 ? bytes : 1, ALIGN);
    if (p) std::memset(p, 0, bytes);
    return p;
}

void free_large(void* block) { _aligned_free(block); }

// A 32-bit program has 2 GB of address space (4 GB with the large-address
// flag on a 64-bit Windows), shared with the program, its stacks and the
// system's DLLs: 1 GB of tables leaves room for the rest.
std::size_t table_memory_limit() { return sizeof(void*) >= 8 ? 0 : std::size_t{1} << 30; }

}  // namespace platform

#endif
