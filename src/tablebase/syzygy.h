// Syzygy tables (WDL ".rtbw" and distance-to-zeroing ".rtbz" files),
// probed through Debian's Fathom library (libfathom-dev).
//
// Fathom keeps its tables in process-wide state and its loading and root
// probes are not safe to call from two threads at once, so the process has
// one SyzygyTables object (`process()`) that owns that state: loading and
// root probes take its mutex; the WDL probe of the search is safe in any
// thread while no load runs (the front ends load only while no search thread
// probes).  Built without Fathom (ZAZA_HAVE_FATHOM unset) the object finds
// no table and every probe fails.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/position.h"

// The value of a position for its side to move; a cursed win is a win the
// fifty-move rule turns into a draw, a blessed loss the same loss.
enum class SyzygyWdl : uint8_t { loss = 0, blessed_loss = 1, draw = 2, cursed_win = 3, win = 4 };

// What a load found.
struct SyzygyReport {
    int tables = 0;                     // WDL tables in use
    int dtz_tables = 0;                 // DTZ tables in use
    int by_men[8] = {};                 // WDL tables of 3 .. 7 men
    int largest = 0;                    // men of the largest WDL table (0: none)
    std::vector<std::string> problems;  // directories and files left out, and why
    // The report as one line: "Syzygy: 35 tables (5 of 3 men, 30 of 4 men), 35 with DTZ".
    std::string summary() const;
};

// The value of one root move: squares as bit numbers (a1 = 0, h1 = 7, h8 = 63).
struct SyzygyRootMove {
    uint8_t from = 0, to = 0;
    uint8_t promotes = 0;             // 0 none, 1 queen, 2 rook, 3 bishop, 4 knight
    SyzygyWdl wdl = SyzygyWdl::draw;  // for the side that moves, the fifty-move rule counted from the root's clock
    int dtz = 0;                      // half-moves to the next zeroing move (or mate) after the move, counting it
};

class SyzygyTables {
  public:
    // The process's tables.
    static SyzygyTables& process();
    // Whether this build probes Syzygy tables at all.
    static bool compiled_in();

    SyzygyTables() = default;
    ~SyzygyTables();
    SyzygyTables(const SyzygyTables&) = delete;
    SyzygyTables& operator=(const SyzygyTables&) = delete;

    // Drops the tables in use and takes those of the directories in `path`
    // (':' between them, ';' on Windows; "" takes none).  A file that is
    // unreadable, of the wrong size or without the table header is left out
    // and named in the report.  No search may probe meanwhile.
    SyzygyReport load(const std::string& path);
    // Men of the largest table in use (0: none).
    int largest() const { return largest_; }
    // The path of the last load.
    const std::string& path() const { return path_; }

    // Whether a table of the material of `p` is in use (either colour the
    // stronger).  Safe in several threads at once.
    bool has_table(const Position& p) const;
    // The WDL value of `p` for its side to move; false when the tables do
    // not answer (no table, a castling right, more men than the largest).
    // Safe in several threads at once.
    bool probe_wdl(const Position& p, SyzygyWdl* wdl) const;
    // The value of every legal move of `p` (its side to move, `halfmoves`
    // since the last capture or pawn move), from the DTZ tables; false when
    // a table is missing.  Serialised by the object's mutex.
    bool probe_root(const Position& p, int halfmoves, std::vector<SyzygyRootMove>* moves);

  private:
    void remove_link_dir();

    std::mutex mutex_;
    std::unordered_set<uint32_t> materials_;  // material keys of the WDL tables in use, both colours
    bool fathom_loaded_ = false;              // tb_init has run on a directory with tables
    int largest_ = 0;
    std::string path_;
    std::string link_dir_;  // the directory of links to the accepted files that Fathom reads
};

// Whether the side of `p` to move or the other may still castle.
bool any_castling_right(const Position& p);
