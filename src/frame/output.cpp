/*
 * Writes each line whole: write_linef formats into a 512-byte stack buffer, or a heap buffer sized
 * from the first pass, and both paths end in write_line's single fwrite and flush.
 */
#include "frame/output.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void write_line(const std::string& line) {
    std::string whole;
    whole.reserve(line.size() + 1);
    whole += line;
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

void write_linef(const char* fmt, ...) {
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    // A second copy of the arguments, because the first vsnprintf uses up ap and a line of 512 or
    // more characters must be formatted again.
    va_copy(again, ap);
    const int length = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        write_line(std::string(small, static_cast<std::size_t>(length)));
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), fmt, again);
    va_end(again);
    write_line(std::string(large.data(), static_cast<std::size_t>(length)));
}
