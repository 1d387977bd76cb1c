/*
 * Holds the process-wide debug log and status text; each write helper returns quietly when no log
 * is open.
 */
#include "log/debug_log.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

std::FILE* debug_file = nullptr;
int32_t debug_enabled;
char status_message[256] = "";
char program_dir[181] = "";

void open_debug_log(const char* dir) {
    std::string path = std::string(dir) + "velkdeb.txt";
    // "a+b" appends in binary mode, so earlier runs' lines are kept and the CRLF endings written
    // here pass through unchanged.
    debug_file = std::fopen(path.c_str(), "a+b");
    if (!debug_file) {
        std::fprintf(stderr, "Kann Debug Datei %s nicht oeffnen!\n", path.c_str());
        return;
    }
    std::fputs("--------- NEUE PARTIE ----------------------------------\r\n", debug_file);
}

void close_debug_log() {
    if (debug_file) std::fclose(debug_file);
    debug_file = nullptr;
}

void debug_log(const char* fmt, ...) {
    if (!debug_file) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(debug_file, fmt, ap);
    va_end(ap);
}

void debug_write(const char* data, std::size_t size) {
    if (debug_file) std::fwrite(data, 1, size, debug_file);
}

void debug_flush() {
    if (debug_file) std::fflush(debug_file);
}

void set_status(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts longer messages to 255 characters plus the terminator.
    std::vsnprintf(status_message, sizeof status_message, fmt, ap);
    va_end(ap);
}

void stop_on_broken_model(const char* where, const char* what) {
    std::fprintf(stderr, "position model broken after %s: %s\n", where, what);
    std::abort();
}
