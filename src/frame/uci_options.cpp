/*
 * Holds the UCI option table: prints each option with its current value as default, and applies
 * setoption values to a Worker's settings, book, hash tables and tablebases. set_uci_option
 * matches the name case-insensitively and parses the value for that option's type. A bad value is
 * reported through the Say callback and leaves the setting as it was. Hash resizing frees and
 * reallocates the tables, falling back to the old sizes when memory runs out. OwnBook=true
 * restores the book mode that remember_uci_defaults recorded, so that call should come first.
 */
#include "frame/uci_options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "book/book.h"
#include "eval/evaluate.h"
#include "frame/output.h"
#include "platform/system.h"
#include "search/hashtable.h"
#include "search/move_overhead.h"
#include "search/multipv.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/threads.h"
#include "tablebase/syzygy.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int64_t MEGABYTE = 1 << 20;
constexpr int HASH_MIN_MB = 1;
constexpr int HASH_MAX_MB = 4096;
// These entry sizes are used both to turn megabytes into entry counts and to turn the current
// masks back into megabytes for the option line.
constexpr uint32_t MAIN_ENTRY_BYTES = 16, PAWN_ENTRY_BYTES = 64;
constexpr uint32_t MIN_MAIN_ENTRIES = 1024, MIN_PAWN_ENTRIES = 256;

// Option names and check values are compared in lower case; the unsigned char cast keeps tolower
// defined for negative chars.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Returns the largest power of two not above n, but never less than at_least. For example, n=1000
// gives 512, and n=0 gives at_least.
uint32_t power_of_two_below(uint64_t n, uint32_t at_least) {
    uint64_t p = 1;
    while (p * 2 <= n) p *= 2;
    return p < at_least ? at_least : static_cast<uint32_t>(p);
}

// Recomputes the size from the live masks, so it reports what was allocated rather than what was
// asked for. The division truncates, so 1 MB requested gives 2*16384*16 + 1024*64 = 589824 bytes,
// which is 0 MB and is clamped up to 1.
int hash_megabytes(Worker& worker) {
    const HashTables& t = *worker.tables;
    const int64_t bytes = (int64_t{t.hash_mask} + 1) * MAIN_ENTRY_BYTES +
                          (int64_t{t.second_mask} + 1) * MAIN_ENTRY_BYTES +
                          (int64_t{worker.pawn_mask} + 1) * PAWN_ENTRY_BYTES;
    const int64_t mb = bytes / MEGABYTE;
    return static_cast<int>(mb < HASH_MIN_MB ? HASH_MIN_MB : mb > HASH_MAX_MB ? HASH_MAX_MB : mb);
}

// Only "true" or "false" in any case are accepted; any other value leaves *on untouched and
// returns false.
bool parse_check(const std::string& value, bool* on) {
    const std::string v = lower(value);
    if (v == "true")
        *on = true;
    else if (v == "false")
        *on = false;
    else
        return false;
    return true;
}

// Empty string values: GUIs send "<empty>" (the announced default) or nothing.
std::string string_value(const std::string& value) { return value == "<empty>" ? "" : value; }

// Copies an option's path into a fixed settings buffer; a path too long for it is refused
// with an info string and leaves the buffer as it was.
template <std::size_t N>
bool copy_path(const char* option, const std::string& value, char (&target)[N], const Say& say) {
    const std::string path = string_value(value);
    // A path of exactly N characters is refused too, because the terminator needs the last byte.
    if (path.size() >= N) {
        say(std::string(option) + " is longer than " + std::to_string(N - 1) + " characters");
        return false;
    }
    // Copies the terminator along with the text (size + 1).
    std::memcpy(target, path.c_str(), path.size() + 1);
    return true;
}

// A spin value: a whole number from `min` to `max`; otherwise `option` is
// refused (its range in `unit`) and false.
bool parse_spin(const char* option, const std::string& value, long min, long max, const char* unit, long* number,
                const Say& say) {
    // The empty check is needed because strtol on "" yields 0 with end on the terminator. A huge
    // number saturates and then fails the max test. *number is written even on failure, so callers
    // read it only after true.
    char* end = nullptr;
    *number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != 0 || *number < min || *number > max) {
        say(std::string(option) + " takes " + std::to_string(min) + " to " + std::to_string(max) + unit + ", not " +
            value);
        return false;
    }
    return true;
}

void set_hash(Worker& worker, const std::string& value, const Say& say) {
    long mb = 0;
    // An empty, non-numeric or out-of-range value returns before any table is touched.
    if (!parse_spin("Hash", value, HASH_MIN_MB, HASH_MAX_MB, " MB", &mb, say)) return;
    // A 32-bit program cannot address what a 64-bit one can: the largest
    // request it can hold is used instead, and the GUI told so.
    const long cap_mb = static_cast<long>(platform::table_memory_limit() / MEGABYTE);
    // A limit under one megabyte, including zero, applies no cap.
    if (cap_mb > 0 && mb > cap_mb) {
        say("Hash " + value + " MB is more than this 32-bit program can hold; it uses " + std::to_string(cap_mb) +
            " MB");
        mb = cap_mb;
    }
    uint32_t main_entries, second_entries, pawn_entries;
    hash_entries_for(static_cast<int>(mb), &main_entries, &second_entries, &pawn_entries);
    HashTables& t = *worker.tables;
    // The old masks are kept because free_hash discards the tables; on failure they let the
    // previous sizes be allocated again.
    const uint32_t old_masks[3] = {t.hash_mask, t.second_mask, worker.pawn_mask};
    free_hash(worker);
    t.hash_mask = main_entries - 1;
    t.second_mask = second_entries - 1;
    worker.pawn_mask = pawn_entries - 1;
    if (allocate_hash(worker) != 0) {
        free_hash(worker);
        t.hash_mask = old_masks[0];
        t.second_mask = old_masks[1];
        worker.pawn_mask = old_masks[2];
        say("no memory for Hash " + value + " MB; the tables keep their size");
        // If even the old sizes cannot be allocated, this is reported as well.
        if (allocate_hash(worker) != 0) say("the hash tables could not be allocated again");
    }
    // Runs after both success and rollback.
    clear_hash(worker, -100);
}

// Move Overhead in whole milliseconds; anything else is refused with its range.
void set_move_overhead(Settings& s, const std::string& value, const Say& say) {
    char* end = nullptr;
    // Same rules as parse_spin (no empty value, no trailing text, inside the range) but read as
    // long long.
    const long long ms = std::strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end != 0 || ms < MOVE_OVERHEAD_MIN_MS || ms > MOVE_OVERHEAD_MAX_MS) {
        say("Move Overhead takes " + std::to_string(MOVE_OVERHEAD_MIN_MS) + " to " +
            std::to_string(MOVE_OVERHEAD_MAX_MS) + " ms, not " + value);
        return;
    }
    s.move_overhead.ms = ms;
}

void set_book_path(Book& book, const std::string& value, const Say& say) {
    if (!copy_path("BookPath", value, book.path, say)) return;
    // For other modes the path is only stored and the book is not reopened here.
    if (book.configured_mode != 2) return;  // book.dat is read from the program's directory
    // open_book is run with the configured mode and the current mode is then restored, so with
    // OwnBook off the book stays off after a new path.
    const int32_t mode = book.mode;
    book.mode = book.configured_mode;
    // On failure only a message is given; the new path remains stored.
    if (book.open_book() != 0) say("book.bin could not be opened in " + std::string(book.path));
    book.mode = mode;
}

void register_tablebases(Settings& s, TablebaseFiles& files, const Say& say) {
    // TablebaseMen 0 turns the tables off without scanning the path.
    if (s.tablebase.men == 0) {
        s.tablebase.tb_nalimov = 0;
        return;
    }
    const int found = tb_init(files, s.tablebase.tb_path);
    // The cache is allocated only once, the first time any table is found.
    if (found > 0 && files.cache_entries() == 0) files.allocate_cache(TB_CACHE_BYTES);
    // The active count is the smaller of found and wanted. With men 5 and found 4 it becomes 4,
    // and the message below reports 4.
    s.tablebase.tb_nalimov = found < s.tablebase.men ? found : s.tablebase.men;
    if (found < s.tablebase.men) say("tablebases found for up to " + std::to_string(found) + " men");
}

void set_tablebase_path(Settings& s, TablebaseFiles& files, const std::string& value, const Say& say) {
    if (!copy_path("TablebasePath", value, s.tablebase.tb_path, say)) return;
    register_tablebases(s, files, say);
}

void set_tablebase_men(Settings& s, TablebaseFiles& files, const std::string& value, const Say& say) {
    // Exact strings only, so " 3" or "05" are refused and the single-digit conversion below is
    // sound.
    if (value != "0" && value != "3" && value != "4" && value != "5") {
        say("TablebaseMen takes 0, 3, 4 or 5, not " + value);
        return;
    }
    s.tablebase.men = value[0] - '0';
    register_tablebases(s, files, say);
}

void set_syzygy_path(Settings& s, const std::string& value, const Say& say) {
    if (!copy_path("SyzygyPath", value, s.tablebase.syzygy_path, say)) return;
    load_syzygy_tables(s, say);
}

}  // namespace

// Loads the tables from the stored path and records the largest piece count loaded. With an empty
// Say nothing is reported. Problems are reported even for an empty path, but the summary only when
// a path is set.
void load_syzygy_tables(Settings& s, const Say& say) {
    const SyzygyReport report = SyzygyTables::process().load(s.tablebase.syzygy_path);
    s.tablebase.syzygy_largest = SyzygyTables::process().largest();
    if (!say) return;
    for (const std::string& problem : report.problems) say("Syzygy: " + problem);
    if (s.tablebase.syzygy_path[0] != 0) say(report.summary());
}

void say_info_string(const std::string& text) { write_line("info string " + text); }

// The clamped number goes through set_hash's text parsing, so it gets the same 32-bit cap and
// rollback.
void set_hash_megabytes(Worker& worker, int megabytes, const Say& say) {
    const int mb = megabytes < HASH_MIN_MB ? HASH_MIN_MB : megabytes > HASH_MAX_MB ? HASH_MAX_MB : megabytes;
    set_hash(worker, std::to_string(mb), say);
}

// Gives 4/9 of the bytes to each of the main and second tables and 1/9 to the pawn table, each
// rounded down to a power of two. For 1 MB that is 466033/16 = 29127, giving 16384 entries, and
// 116508/64 = 1820, giving 1024 pawn entries.
void hash_entries_for(int megabytes, uint32_t* main_entries, uint32_t* second_entries, uint32_t* pawn_entries) {
    const uint64_t bytes = static_cast<uint64_t>(megabytes) * MEGABYTE;
    *main_entries = *second_entries = power_of_two_below(bytes * 4 / 9 / MAIN_ENTRY_BYTES, MIN_MAIN_ENTRIES);
    *pawn_entries = power_of_two_below(bytes / 9 / PAWN_ENTRY_BYTES, MIN_PAWN_ENTRIES);
}

int tablebase_men_setting(const Settings& s) { return s.tablebase.men; }

// configured_mode is what OwnBook=true restores; a book that is off at start restores mode 1. men
// starts as the tablebase count found at start.
void remember_uci_defaults(Book& book, Settings& s) {
    book.configured_mode = book.mode > 0 ? book.mode : 1;
    s.tablebase.men = s.tablebase.tb_nalimov;
}

// Each default is the current value, so printing after setoption shows the changes. Empty strings
// are announced as "<empty>", which string_value maps back to "".
void print_uci_options(Worker& worker) {
    write_linef("option name Hash type spin default %d min %d max %d", hash_megabytes(worker), HASH_MIN_MB,
                HASH_MAX_MB);
    write_linef("option name Threads type spin default %d min %d max %d", worker.settings().thread_settings.threads,
                THREADS_MIN, THREADS_MAX);
    write_line("option name Clear Hash type button");
    write_linef("option name Ponder type check default %s", worker.settings().ponder_enabled ? "true" : "false");
    write_linef("option name OwnBook type check default %s", worker.book().mode > 0 ? "true" : "false");
    write_linef("option name BookPath type string default %s", worker.book().path[0] ? worker.book().path : "<empty>");
    write_linef("option name TablebasePath type string default %s",
                worker.settings().tablebase.tb_path[0] ? worker.settings().tablebase.tb_path : "<empty>");
    write_linef("option name TablebaseMen type combo default %d var 0 var 3 var 4 var 5",
                worker.settings().tablebase.men);
    // Syzygy options are announced only when that support is built in, matching the guarded keys
    // in set_uci_option.
    if (SyzygyTables::compiled_in()) {
        const TablebaseSettings& tb = worker.settings().tablebase;
        write_linef("option name SyzygyPath type string default %s", tb.syzygy_path[0] ? tb.syzygy_path : "<empty>");
        write_linef("option name SyzygyProbeDepth type spin default %d min %d max %d", tb.syzygy_probe_depth,
                    SYZYGY_PROBE_DEPTH_MIN, SYZYGY_PROBE_DEPTH_MAX);
        write_linef("option name Syzygy50MoveRule type check default %s", tb.syzygy_rule50 ? "true" : "false");
        write_linef("option name SyzygyProbeLimit type spin default %d min %d max %d", tb.syzygy_probe_limit,
                    SYZYGY_PROBE_LIMIT_MIN, SYZYGY_PROBE_LIMIT_MAX);
    }
    write_linef("option name MultiPV type spin default %d min %d max %d", worker.settings().multi_pv_settings.lines,
                MULTI_PV_MIN, MULTI_PV_MAX);
    write_linef("option name UCI_LimitStrength type check default %s",
                worker.settings().strength_settings.limit ? "true" : "false");
    write_linef("option name UCI_Elo type spin default %d min %d max %d", worker.settings().strength_settings.elo,
                STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    write_linef("option name Move Overhead type spin default %lld min %lld max %lld",
                static_cast<long long>(worker.settings().move_overhead.ms),
                static_cast<long long>(MOVE_OVERHEAD_MIN_MS), static_cast<long long>(MOVE_OVERHEAD_MAX_MS));
}

void set_uci_option(Worker& worker, const std::string& name, const std::string& value, const Say& say) {
    // The value is passed as given; only the name is lowered.
    const std::string key = lower(name);
    bool on = false;
    if (key == "hash") {
        set_hash(worker, value, say);
    } else if (key == "threads") {
        long threads = 0;
        if (parse_spin("Threads", value, THREADS_MIN, THREADS_MAX, "", &threads, say)) {
            worker.settings().thread_settings.threads = static_cast<int32_t>(threads);
            // A count above thread_limit is still stored; the GUI is only told the limit.
            if (threads > thread_limit())
                say("Threads " + value + ": this machine searches with " + std::to_string(thread_limit()) +
                    " at most (twice its hardware threads)");
        }
    } else if (key == "clear hash") {
        // A button: any value is ignored.
        clear_hash(worker, -100);
    } else if (key == "ponder") {
        if (parse_check(value, &on))
            worker.settings().ponder_enabled = on ? 1 : 0;
        else
            say("Ponder takes true or false, not " + value);
    } else if (key == "ownbook") {
        if (parse_check(value, &on))
            worker.book().mode = on ? worker.book().configured_mode : 0;
        else
            say("OwnBook takes true or false, not " + value);
    } else if (key == "bookpath") {
        set_book_path(worker.book(), value, say);
    } else if (key == "tablebasepath") {
        set_tablebase_path(worker.settings(), *worker.tablebases, value, say);
    } else if (key == "tablebasemen") {
        set_tablebase_men(worker.settings(), *worker.tablebases, value, say);
    } else if (SyzygyTables::compiled_in() && key == "syzygypath") {
        set_syzygy_path(worker.settings(), value, say);
    } else if (SyzygyTables::compiled_in() && key == "syzygyprobedepth") {
        long depth = 0;
        if (parse_spin("SyzygyProbeDepth", value, SYZYGY_PROBE_DEPTH_MIN, SYZYGY_PROBE_DEPTH_MAX, "", &depth, say))
            worker.settings().tablebase.syzygy_probe_depth = static_cast<int32_t>(depth);
    } else if (SyzygyTables::compiled_in() && key == "syzygy50moverule") {
        if (parse_check(value, &on))
            worker.settings().tablebase.syzygy_rule50 = on;
        else
            say("Syzygy50MoveRule takes true or false, not " + value);
    } else if (SyzygyTables::compiled_in() && key == "syzygyprobelimit") {
        long limit = 0;
        if (parse_spin("SyzygyProbeLimit", value, SYZYGY_PROBE_LIMIT_MIN, SYZYGY_PROBE_LIMIT_MAX, "", &limit, say))
            worker.settings().tablebase.syzygy_probe_limit = static_cast<int32_t>(limit);
    } else if (key == "multipv") {
        long lines = 0;
        if (parse_spin("MultiPV", value, MULTI_PV_MIN, MULTI_PV_MAX, "", &lines, say))
            worker.settings().multi_pv_settings.lines = static_cast<int32_t>(lines);
    } else if (key == "uci_limitstrength") {
        if (parse_check(value, &on))
            worker.settings().strength_settings.limit = on;
        else
            say("UCI_LimitStrength takes true or false, not " + value);
    } else if (key == "uci_elo") {
        long elo = 0;
        if (parse_spin("UCI_Elo", value, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, "", &elo, say))
            worker.settings().strength_settings.elo = static_cast<int32_t>(elo);
    } else if (key == "move overhead") {
        set_move_overhead(worker.settings(), value, say);
    } else {
        // The reply names the option as the GUI spelled it, not lowered.
        say("unknown option " + name);
    }
}
