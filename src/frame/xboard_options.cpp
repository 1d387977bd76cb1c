/*
 * Translates xboard's option commands into the UCI option setters, so that both front ends change
 * the same settings. print_xboard_option_features first calls remember_uci_defaults and then
 * announces each setting as a feature line showing its current value. xboard_option_command then
 * handles the typed lines memory, cores, egtpath and option NAME=VALUE. Most values go through
 * set_as, which calls set_uci_option under the UCI name and rewrites any refusal to start with the
 * xboard name before sending it as telluser. Resign threshold and Debug log bypass the UCI setter
 * and write the settings and the global flag directly.
 */
#include "frame/xboard_options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/book.h"
#include "frame/main_loop.h"
#include "frame/output.h"
#include "frame/startup.h"
#include "frame/uci_options.h"
#include "log/debug_log.h"
#include "search/multipv.h"
#include "search/state.h"
#include "search/strength.h"
#include "search/threads.h"
#include "tablebase/syzygy.h"
#include "tablebase/tablebase.h"  // tb_path

namespace {

constexpr int PAWN_THOUSANDTHS = 1000;  // the resign threshold's unit per pawn

void tell_user(const std::string& text) { write_linef("telluser %s", text.c_str()); }

// Strips whitespace from both ends; text made only of whitespace is emptied by the first loop, so
// the second loop stops at once.
std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t k = 0;
    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    return text.substr(k);
}

std::string lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values;
    // lowering the text is what lets option names match regardless of case.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// xboard's check boxes send 0 or 1.
bool parse_check(const std::string& value, bool* on) {
    // Any other text, such as "true" or "2", is refused and leaves *on untouched.
    if (value != "0" && value != "1") return false;
    *on = value == "1";
    return true;
}

std::string resign_text(const Settings& s) {
    char text[32];
    // %g drops trailing zeros, so a stored 1500 prints as 1.5 and -3000 prints as -3.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(s.resign_threshold) / PAWN_THOUSANDTHS);
    return text;
}

// Sets the UCI option `uci_name` to `value`; a refusal names the xboard
// setting `xboard_name`, which is what the user sees in xboard's dialog.
void set_as(Worker& worker, const std::string& uci_name, const std::string& xboard_name, const std::string& value) {
    // The lambda captures by reference, which works because it is only called inside
    // set_uci_option while both names still live.
    set_uci_option(worker, uci_name, value, [&](const std::string& text) {
        // rfind(uci_name, 0) == 0 tests whether the message starts with the UCI name, so a message
        // beginning "OwnBook" is sent as "Own book" followed by the same rest; other messages pass
        // unchanged.
        tell_user(text.rfind(uci_name, 0) == 0 ? xboard_name + text.substr(uci_name.size()) : text);
    });
}

void set_option(Worker& worker, const std::string& name, const std::string& value, bool has_value) {
    const std::string key = lower(name);
    bool on = false;
    // Clear hash is a button without a value, so it is tested before the has_value check that
    // every later option must pass.
    if (key == "clear hash") {
        set_as(worker, "Clear Hash", "Clear hash", "");
    } else if (!has_value) {
        tell_user("option " + name + " needs a value");
    } else if (key == "resign threshold") {
        // Refused when the text has no digit, or when it parses to 0.0 while holding characters
        // other than signs, zeros and points; "0" and "-0.0" are accepted as zero, and "abc" fails
        // for want of a digit.
        if (value.find_first_of("0123456789") == std::string::npos ||
            (plain_decimal(value.c_str()) == 0.0 && value.find_first_not_of("+-0.") != std::string::npos))
            tell_user("Resign threshold takes a decimal number of pawns, not " + value);
        else
            worker.settings().resign_threshold = resign_threshold_from(value.c_str());
    } else if (key == "own book") {
        // The check box's 0 or 1 is passed on as the text "true" or "false".
        if (parse_check(value, &on))
            set_as(worker, "OwnBook", "Own book", on ? "true" : "false");
        else
            tell_user("Own book takes 0 or 1, not " + value);
    } else if (key == "book path") {
        set_as(worker, "BookPath", "Book path", value);
    } else if (key == "tablebase path") {
        set_as(worker, "TablebasePath", "Tablebase path", value);
    } else if (key == "tablebase men") {
        set_as(worker, "TablebaseMen", "Tablebase men", value);
    } else if (key == "multipv") {
        set_as(worker, "MultiPV", "MultiPV", value);
    } else if (key == "limit strength") {
        if (parse_check(value, &on))
            set_as(worker, "UCI_LimitStrength", "Limit strength", on ? "true" : "false");
        else
            tell_user("Limit strength takes 0 or 1, not " + value);
    } else if (key == "elo") {
        set_as(worker, "UCI_Elo", "Elo", value);
    } else if (key == "debug log") {
        // Unlike the other options, this one writes the global debug_enabled itself instead of
        // going through set_uci_option.
        if (parse_check(value, &on))
            debug_enabled = on ? 1 : 0;
        else
            tell_user("Debug log takes 0 or 1, not " + value);
    } else {
        tell_user("unknown option " + name);
    }
}

// The first word of `raw` in lower case and the text after it.
std::string first_word(const char* raw, const char** rest) {
    // Skips leading spaces and tabs and takes the run up to the next blank or the end; *rest is
    // left at that blank, so callers trim it.
    const char* p = raw;
    while (*p == ' ' || *p == '\t') ++p;
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t') ++end;
    *rest = end;
    return lower(std::string(p, end));
}

}  // namespace

void print_xboard_option_features(Book& book, Settings& s) {
    remember_uci_defaults(book, s);
    write_linef("feature option=\"Resign threshold -string %s\"", resign_text(s).c_str());
    write_linef("feature option=\"Own book -check %d\"", book.mode > 0 ? 1 : 0);
    write_linef("feature option=\"Book path -path %s\"", book.path);
    write_linef("feature option=\"Tablebase path -path %s\"", s.tablebase.tb_path);
    const int men = tablebase_men_setting(s);
    // A leading * marks the current choice: with men 4 the list reads "0 /// 3 /// *4 /// 5".
    write_linef("feature option=\"Tablebase men -combo %s0 /// %s3 /// %s4 /// %s5\"", men == 0 ? "*" : "",
                men == 3 ? "*" : "", men == 4 ? "*" : "", men == 5 ? "*" : "");
    write_linef("feature option=\"Clear hash -button\"");
    write_linef("feature option=\"MultiPV -spin %d %d %d\"", s.multi_pv_settings.lines, MULTI_PV_MIN, MULTI_PV_MAX);
    write_linef("feature option=\"Limit strength -check %d\"", s.strength_settings.limit ? 1 : 0);
    write_linef("feature option=\"Elo -spin %d %d %d\"", s.strength_settings.elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    write_linef("feature option=\"Debug log -check %d\"", debug_enabled == 1 ? 1 : 0);
}

// Returns false only for a first word it does not handle; egtpath also counts as unhandled when
// Syzygy support is not compiled in.
bool xboard_option_command(Worker& worker, const char* raw) {
    const char* rest = nullptr;
    const std::string word = first_word(raw, &rest);
    if (word == "memory") {
        char* end = nullptr;
        const long megabytes = std::strtol(rest, &end, 10);
        // Refused when no digits were read, when anything other than whitespace follows the
        // number, or when it is zero or less; values above INT32_MAX are clamped before
        // set_hash_megabytes applies the Hash range.
        if (end == rest || trimmed(end) != "" || megabytes <= 0)
            tell_user("memory takes a number of megabytes, not" + std::string(rest));
        else
            set_hash_megabytes(worker, megabytes > INT32_MAX ? INT32_MAX : static_cast<int>(megabytes), tell_user);
        return true;
    }
    if (word == "cores") {
        // The number of search threads xboard allows (protocol 2, smp=1);
        // more than the engine can run are taken as its largest number.
        std::string value = trimmed(rest);
        char* end = nullptr;
        const long cores = std::strtol(value.c_str(), &end, 10);
        // Only a well-formed number above THREADS_MAX is replaced; anything else goes to Threads
        // unchanged, and any refusal is then reported under the name cores.
        if (!value.empty() && *end == 0 && cores > THREADS_MAX) value = std::to_string(THREADS_MAX);
        set_as(worker, "Threads", "cores", value);
        return true;
    }
    if (word == "egtpath" && SyzygyTables::compiled_in()) {
        // "egtpath syzygy DIR": the kind of tables, then their directories.
        const char* path = nullptr;
        // The kind is compared in lower case, so SYZYGY also matches; the path still starts with a
        // blank and is trimmed before use.
        const std::string kind = first_word(rest, &path);
        if (kind == "syzygy")
            set_uci_option(worker, "SyzygyPath", trimmed(path), tell_user);
        else
            tell_user("egtpath: only Syzygy tables are read, not " + kind);
        return true;
    }
    if (word != "option") return false;
    const std::string text = trimmed(rest);
    // Without '=', the whole text is the name and has_value is false, so only Clear hash can
    // succeed; otherwise the text is split at the first '=' and both sides are trimmed, so "option
    // Elo = 1800" passes "1800".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        set_option(worker, text, "", false);
    else
        set_option(worker, trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)), true);
    return true;
}
