// The system calls that differ between Linux (POSIX) and Windows.  Every
// other folder reaches the system through the standard library or these.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>

namespace platform {

// The running program's full path; `argv0` when the system cannot tell.
std::string program_path(const char* argv0);
// True for a character that separates directories in a path ('/', and '\\'
// or ':' after a drive letter on Windows).
bool is_path_separator(char c);
// The separator the system writes between directories in a path.
char path_separator();
// The separator between the directories of a list (':', ';' on Windows).
char path_list_separator();
// Creates `name` for binary writing, only if no file of that name exists.
// nullptr when it cannot; *exists is set when the name was taken.
std::FILE* create_exclusive(const char* name, bool* exists);
// The local calendar time of `t`; false when the system cannot tell.
bool local_time(std::time_t t, std::tm* out);
// True when the program may create files in `dir` ("" = the working directory).
bool directory_writable(const std::string& dir);
// The user's configuration directory with a trailing separator
// ($XDG_CONFIG_HOME, else ~/.config/ on Linux; %APPDATA%\ on Windows);
// "" when unknown.
std::string user_config_dir();

// The function `name` of the shared library (DLL) that holds `address`;
// nullptr when there is none.  For a name two loaded libraries both export.
void* symbol_in_library_of(const void* address, const char* name);

// Keeps standard error quiet while it lives (a library's own messages).
class QuietStandardError {
  public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

// A zeroed block of `bytes` for a large table, aligned for huge pages where
// the system offers them; nullptr when there is no memory.  Released with
// free_large.
void* allocate_large(std::size_t bytes);
void free_large(void* block);
// The most bytes of hash tables the program's address space can hold
// comfortably (a 32-bit program has 2 GB or less); 0 for no limit.
std::size_t table_memory_limit();

}  // namespace platform
