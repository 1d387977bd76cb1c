/*
 * Starts the engine, reads velkch.ini settings and ends the run. engine_main resets every setting,
 * hands over to a developer tool when one is named, then locates the program directory, opens the
 * debug log, seeds the book's random generator, resets again and runs the main loop with an xboard
 * front end as the search's host. Configuration goes config_path, read_config, parse_config: each
 * '@' in the text starts a setting whose key and value are cut from the bytes after it; path keys
 * reread the raw bytes through path_value, all others go to apply_setting.
 */
#include "frame/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "board/ordering.h"
#include "board/position.h"
#include "board/random.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "frame/console.h"
#include "frame/devtool.h"
#include "frame/interpreter.h"
#include "frame/main_loop.h"
#include "frame/protocol.h"
#include "platform/system.h"
#include "records/pgn.h"
#include "search/engine.h"
#include "search/hashtable.h"
#include "search/state.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int LINE_AFTER_AT = 58;  // bytes of a setting line after its '@'
// The key holds at most 15 characters; the blanks after it are skipped only up to offset 25 of the
// line, and the value is cut at offset 40.
constexpr int KEY_LIMIT = 15;
constexpr int BLANK_SKIP_END = 25;
constexpr int VALUE_END = 40;

// The directory part of `path` with its trailing separator, if it fits program_dir.
void set_dir_from(const std::string& path) {
    // end stops one past the last separator: "/opt/z/velk" gives end 7 and "/opt/z/".
    std::size_t end = path.size();
    while (end > 0 && !platform::is_path_separator(path[end - 1])) --end;
    // Cleared first, so a path without a separator or one too long leaves program_dir empty.
    program_dir[0] = 0;
    if (end == 0) return;
    const std::size_t length = end;
    // Room must remain for the terminating zero.
    if (length >= sizeof program_dir) return;  // too long to keep: use the current directory
    std::memcpy(program_dir, path.data(), length);
    program_dir[length] = 0;
}

// strtoll returns LLONG_MAX or LLONG_MIN on overflow; both clamp here.
int32_t clamp_to_int32(long long v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// snprintf cuts the text to size - 1 characters and terminates it.
void copy_text(char* target, std::size_t size, const char* value) { std::snprintf(target, size, "%s", value); }

// A path value (TB_PATH, SYZYGY_PATH): from `start` to the " ;" that ends its line, or to the
// line end; it may hold blanks and the ',' and ';' between directories.
// BOOK_PATH (`one_directory`) names one directory and ends at any ';'.
std::string path_value(const char* bytes, int start, int count, bool one_directory = false) {
    // A ';' ends the value only at its start or after a blank, so "a;b" stays whole while "C:\TB
    // ;x" gives "C:\TB" once trailing blanks are dropped.
    int end = start;
    for (; end < count && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != 0; ++end)
        if (bytes[end] == ';' && (one_directory || end == start || bytes[end - 1] == ' ')) break;
    while (end > start && bytes[end - 1] == ' ') --end;
    return std::string(bytes + start, bytes + end);
}

// One setting: key and value as cut from the line.
void apply_setting(Worker& worker, ConfigNotes& notes, const char* key, const char* value) {
    // Parsed once for every numeric key; text without leading digits gives 0, and unknown keys
    // fall through untouched. RESIGN reads the raw text instead, since it takes decimals.
    const int32_t number = clamp_to_int32(std::strtoll(value, nullptr, 10));
    // The hash masks are the given size minus one, a mask only for a power of two: 1048576 gives
    // 0xFFFFF.
    if (std::strcmp(key, "TB_NALIMOV") == 0)
        worker.settings().tablebase.tb_nalimov = number;
    else if (std::strcmp(key, "HASH") == 0)
        worker.tables->hash_mask = static_cast<uint32_t>(number) - 1u;
    else if (std::strcmp(key, "HASHSECOND") == 0)
        worker.tables->second_mask = static_cast<uint32_t>(number) - 1u;
    else if (std::strcmp(key, "HASHBAUER") == 0)
        worker.pawn_mask = static_cast<uint32_t>(number) - 1u;
    else if (std::strcmp(key, "PONDER") == 0)
        worker.settings().ponder_enabled = number;
    else if (std::strcmp(key, "OPENBOOK") == 0)
        worker.book().mode = number;
    else if (std::strcmp(key, "DEBUG") == 0) {
        debug_enabled = number;
        notes.debug_configured = true;
    } else if (std::strcmp(key, "MAUSAN") == 0)
        notes.mausan_value = number;
    else if (std::strcmp(key, "PGNS") == 0)
        worker.settings().pgn_enabled = number;
    else if (std::strcmp(key, "THREADS") == 0)
        worker.settings().thread_settings.threads = number < THREADS_MIN   ? THREADS_MIN
                                                    : number > THREADS_MAX ? THREADS_MAX
                                                                           : number;
    else if (std::strcmp(key, "RESIGN") == 0)
        worker.settings().resign_threshold = resign_threshold_from(value);
}

}  // namespace

double plain_decimal(const char* text) {
    // At most one leading sign is skipped; "-" or "." alone has no digit and gives 0.
    std::size_t k = text[0] == '+' || text[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; text[k]; ++k) {
        if (text[k] >= '0' && text[k] <= '9')
            digits = true;
        else if (text[k] == '.' && !point)
            point = true;
        else
            return 0.0;
    }
    // strtod only sees text already checked, so hex, exponents and "inf" never reach it: "-0.25"
    // gives -0.25.
    return digits ? std::strtod(text, nullptr) : 0.0;
}

int32_t resign_threshold_from(const char* text) {
    // "1.5" gives 1500; the double is clamped before the cast because converting an out-of-range
    // double to int32 is undefined.
    const double v = plain_decimal(text) * 1000.0;
    return v >= 2147483647.0 ? INT32_MAX : (v <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(v));
}

void find_program_dir(const char* argv0) { set_dir_from(platform::program_path(argv0)); }

ConfigNotes parse_config(Worker& worker, const char* bytes, int count) {
    ConfigNotes notes;
    // An '@' past the scan limit is ignored, but its line may still be read from bytes up to
    // count.
    const int scan_end = count < CONFIG_SCAN_LIMIT ? count : CONFIG_SCAN_LIMIT;
    for (int p = 0; p < scan_end; ++p) {
        if (bytes[p] != '@') continue;
        // The line: the next 58 bytes, as far as they were read.
        char line[LINE_AFTER_AT + 1] = {};
        // Bytes beyond count stay zero, which ends key and value scanning.
        for (int k = 0; k < LINE_AFTER_AT && p + 1 + k < count; ++k) line[k] = bytes[p + 1 + k];
        char key[KEY_LIMIT + 1] = {};
        int i = 0;
        while (i < KEY_LIMIT && line[i] != ' ' && line[i] != 0) {
            key[i] = line[i];
            ++i;
        }
        while (line[i] == ' ' && i < BLANK_SKIP_END) ++i;
        const int value_start = i;
        char value[VALUE_END + 1] = {};
        int v = 0;
        while (i < VALUE_END && line[i] != 0 && line[i] != ' ' && line[i] != '@' && line[i] != ';' && line[i] != '/')
            value[v++] = line[i++];
        // Paths are reread from the raw bytes because the cut value stops at blanks, '/' and ';'.
        if (std::strcmp(key, "TB_PATH") == 0)
            copy_text(worker.settings().tablebase.tb_path, sizeof worker.settings().tablebase.tb_path,
                      path_value(bytes, p + 1 + value_start, count).c_str());
        else if (std::strcmp(key, "SYZYGY_PATH") == 0)
            copy_text(worker.settings().tablebase.syzygy_path, sizeof worker.settings().tablebase.syzygy_path,
                      path_value(bytes, p + 1 + value_start, count).c_str());
        else if (std::strcmp(key, "BOOK_PATH") == 0)  // blanks and backslashes kept: C:\Books\Main Line
            copy_text(worker.book().path, sizeof worker.book().path,
                      path_value(bytes, p + 1 + value_start, count, true).c_str());
        else
            apply_setting(worker, notes, key, value);
        // A key "X" ends the scan; later '@' lines are ignored.
        if (std::strcmp(key, "X") == 0) break;
    }
    return notes;
}

std::string config_path() {
    const std::string beside = std::string(program_dir) + "velkch.ini";
    std::error_code error;
    // The error_code overload keeps exists from throwing; a file next to the program counts only
    // when its directory is writable.
    if (std::filesystem::exists(beside, error) && platform::directory_writable(program_dir)) return beside;
    const std::string user_dir = platform::user_config_dir();
    if (!user_dir.empty()) {
        const std::string user = user_dir + "zazadiziv" + platform::path_separator() + "velkch.ini";
        if (std::filesystem::exists(user, error)) return user;
    }
    // The fallback may not exist; read_config then reports the failed open.
    return beside;
}

ConfigNotes read_config(Worker& worker) {
    const std::string path = config_path();
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        set_status("VELKCH.INI konnte nicht geladen werden!\n");
        return ConfigNotes{};
    }
    // The buffer is not zero-terminated; parse_config stays within count, which never exceeds 2900
    // and so fits an int.
    char bytes[CONFIG_READ_LIMIT];
    const std::size_t count = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    return parse_config(worker, bytes, static_cast<int>(count));
}

void seed_random(Book& book) {
    int64_t seconds = 0;
    int32_t millis = 0;
    wall_clock(&seconds, &millis);
    // Only the milliseconds feed the seed; seconds is fetched and not used.
    book.random.seed(static_cast<uint32_t>(millis * 60));
}

void shutdown_engine() {
    set_status("****Programm wird verlassen****\n");
    // The log is closed only when debug_enabled is exactly 1.
    if (debug_enabled == 1) close_debug_log();
}

void reset_engine_state(Worker& worker) {
    // Process-wide switch first, then the worker's search settings, book, table sizes and pawn
    // table.
    reset_engine_settings();
    reset_search_settings(worker.settings());
    worker.book().reset_book_settings();
    reset_table_sizes(*worker.tables);
    worker.reset_pawn_table_size();
}

void reset_engine_settings() { debug_enabled = 1; }

int engine_main(int argc, char** argv) {
    Engine engine;
    Worker& worker = engine.worker();
    reset_engine_state(worker);  // the developer tools start from the defaults too
    // A negative result means argv names no tool.
    int tool = run_dev_tool(argc, argv);
    if (tool >= 0) return tool;
    // Any other argument ("xboard", adapters' own words) is ignored: the engine starts.
    find_program_dir(argc > 0 ? argv[0] : nullptr);
    // An installed program's directory is read-only: the log goes to the working directory then.
    open_debug_log(platform::directory_writable(program_dir) ? program_dir : "");
    init_console();  // unbuffered streams, signals
    set_status("ZAZADIZIV %s geladen\n", version_text);
    seed_random(worker.book());
    // Reset again after the log and console are set up, so the engine starts from defaults
    // whatever the earlier steps changed.
    reset_engine_state(worker);
    worker.set_initial_position(worker.game());
    XboardFrontEnd xboard;  // the front end a run starts with; "uci" as the first line hands over
    // The front end is a local, so the host pointer is valid only while main_loop runs.
    worker.decision.host = &xboard;
    const int result = main_loop(engine, xboard);
    worker.book().close_book();
    shutdown_engine();
    // Any nonzero loop result becomes exit status 1.
    return result == 0 ? 0 : 1;
}
