/*
 * Maps a target name to its entry function by a linear scan of a fixed table; an unknown name
 * gives null, which the libFuzzer target turns into an abort.
 */
#include "fuzz/entries.h"

FuzzEntry fuzz_entry(const std::string& name) {
    static const struct {
        const char* name;
        FuzzEntry entry;
    } kEntries[] = {
        {"commands", fuzz_commands},   {"fen", fuzz_fen}, {"config", fuzz_config},
        {"book", fuzz_book},           {"pgn", fuzz_pgn}, {"position_file", fuzz_position_file},
        {"tablebase", fuzz_tablebase},
    };
    for (const auto& e : kEntries)
        if (name == e.name) return e.entry;
    return nullptr;
}
