// The options the UCI front end offers: Hash, Clear Hash, Ponder, OwnBook,
// BookPath, TablebasePath, TablebaseMen and (in a build with Fathom) the
// Syzygy options are views of settings the
// configuration file gives (velkch.ini sets the defaults, setoption changes
// them); MultiPV, UCI_LimitStrength and UCI_Elo are the search's own, and
// Move Overhead the UCI mode's own (search/move_overhead.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Worker;
struct Book;
struct Settings;

// How a setter answers a refused value: UCI says "info string ...", xboard
// "telluser ..." with its own names of the settings.
using Say = std::function<void(const std::string& text)>;
void say_info_string(const std::string& text);

// ---- functions ----------------------------------------------------------------
// Takes the current settings as the defaults the option lines announce.
// Called once when the run enters the UCI mode.
void remember_uci_defaults(Book& book, Settings& s);
// The TablebaseMen value in force (0, 3, 4 or 5).
int tablebase_men_setting(const Settings& s);
// Prints one "option name ... type ..." line per option.
void print_uci_options(Worker& worker);
// Applies "setoption name <name> [value <value>]"; the name is matched
// without regard to case.  An unknown name or a value the option cannot take
// is answered with an "info string" and changes nothing.
void set_uci_option(Worker& worker, const std::string& name, const std::string& value,
                    const Say& say = say_info_string);
// Loads the Syzygy tables of the settings' SyzygyPath (tablebase/syzygy.h)
// and tells `say` what was found and what was left out (nothing when `say`
// is empty).  No search may run meanwhile.
void load_syzygy_tables(Settings& s, const Say& say);
// Sizes the hash tables for `megabytes` (clamped to the Hash range) as the
// Hash option does.
void set_hash_megabytes(Worker& worker, int megabytes, const Say& say);
// Main, second and pawn table entries for a Hash of `megabytes`: the three
// keep the default proportion (4 : 4 : 1 in bytes), each rounded down to a
// power of two.
void hash_entries_for(int megabytes, uint32_t* main_entries, uint32_t* second_entries, uint32_t* pawn_entries);
