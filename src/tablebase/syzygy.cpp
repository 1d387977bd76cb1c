#include "tablebase/syzygy.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "board/geometry.h"
#include "platform/system.h"

#ifdef ZAZA_HAVE_FATHOM
#include <tbprobe.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int MAX_MEN = 7;

// Material keys: the queens, rooks, bishops, knights and pawns of one side in
// three bits each; a position's key is White's above Black's.
uint32_t side_key(int queens, int rooks, int bishops, int knights, int pawns) {
    return static_cast<uint32_t>(queens | rooks << 3 | bishops << 6 | knights << 9 | pawns << 12);
}
constexpr int SIDE_KEY_BITS = 15;

#ifdef ZAZA_HAVE_FATHOM
// Every table file is its header (16 bytes) and whole 64-byte blocks, and
// begins with the magic bytes of its kind.
constexpr unsigned char WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr unsigned char DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};
constexpr std::uintmax_t TABLE_SIZE_MODULUS = 64, TABLE_SIZE_REST = 16;

// Men of a table name such as "KQvKR" (two kings, at most seven men in all);
// 0 for any other name.
int table_men(const std::string& stem) {
    const std::size_t v = stem.find('v');
    if (v == std::string::npos || stem.find('v', v + 1) != std::string::npos) return 0;
    const std::string sides[2] = {stem.substr(0, v), stem.substr(v + 1)};
    for (const std::string& side : sides) {
        if (side.empty() || side[0] != 'K') return 0;
        if (side.find_first_not_of("QRBNP", 1) != std::string::npos) return 0;
    }
    const int men = static_cast<int>(stem.size()) - 1;
    return men <= MAX_MEN ? men : 0;
}

// Why the file at `file` is no usable table ("" when it is one).
std::string file_fault(const fs::path& file, const unsigned char (&magic)[4]) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return "unreadable";
    if (size < TABLE_SIZE_REST || size % TABLE_SIZE_MODULUS != TABLE_SIZE_REST) return "wrong size for a table";
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    if (!f) return "unreadable";
    unsigned char head[4] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got != sizeof head) return "unreadable";
    for (int k = 0; k < 4; ++k)
        if (head[k] != magic[k]) return "no table header";
    return "";
}

// The material key of one side of a table name ("KQR").
uint32_t name_side_key(const std::string& side) {
    int count[5] = {};
    for (const char c : side) {
        const std::size_t k = std::string("QRBNP").find(c);
        if (k != std::string::npos) ++count[k];
    }
    return side_key(count[0], count[1], count[2], count[3], count[4]);
}
#endif

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(platform::path_list_separator(), start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!dir.empty() && dir.back() == ' ') dir.pop_back();
        while (!dir.empty() && dir.front() == ' ') dir.erase(0, 1);
        if (!dir.empty()) dirs.push_back(dir);
        if (end == std::string::npos) return dirs;
        start = end + 1;
    }
}

#ifdef ZAZA_HAVE_FATHOM
// Fathom's tb_init.  Gaviota's probing library (libgaviotatb) exports a
// tb_init of its own with other arguments, and a process that loads both
// (the tests do) would call whichever the dynamic linker found first: the
// function is looked up in the library that holds Fathom's other functions.
using FathomInit = bool (*)(const char*);
bool fathom_init(const char* path) {
    static const FathomInit init = [] {
        if (void* function = platform::symbol_in_library_of(reinterpret_cast<void*>(&tb_probe_wdl_impl), "tb_init"))
            return reinterpret_cast<FathomInit>(function);
        return &tb_init;
    }();
    return init(path);
}

// Points Fathom at the empty directory `empty`, so that it unmaps the tables
// it holds.  It reports the tables it never mapped as failed unmappings on
// standard error, which is kept quiet meanwhile (no search runs).
void drop_fathom_tables(const std::string& empty) {
    platform::QuietStandardError quiet;
    fathom_init(empty.c_str());
}

// The en-passant target of `p` as a bit number, 0 when there is none.
unsigned en_passant_bit(const Position& p) {
    const int target = p.ply == 0 ? p.root_ep_square : p.ep_square[p.ply];
    if ((target >= 41 && target <= 48) || (target >= 71 && target <= 78)) return square_index[target];
    return 0;
}
#endif

}  // namespace

std::string SyzygyReport::summary() const {
    if (tables == 0) return "Syzygy: no tables found";
    std::string text = "Syzygy: " + std::to_string(tables) + (tables == 1 ? " table (" : " tables (");
    bool first = true;
    for (int men = 3; men <= MAX_MEN; ++men) {
        if (by_men[men] == 0) continue;
        text += (first ? "" : ", ") + std::to_string(by_men[men]) + " of " + std::to_string(men) + " men";
        first = false;
    }
    return text + "), " + std::to_string(dtz_tables) + " with DTZ";
}

bool any_castling_right(const Position& p) {
    const ColourPair& castled = p.castled[p.ply];
    if (castled.white == 0 && p.white_king_sq == 25 && p.moved_count[25] == 0 &&
        ((p.board[28] == 4 && p.moved_count[28] == 0) || (p.board[21] == 4 && p.moved_count[21] == 0)))
        return true;
    return castled.black == 0 && p.black_king_sq == 95 && p.moved_count[95] == 0 &&
           ((p.board[98] == -4 && p.moved_count[98] == 0) || (p.board[91] == -4 && p.moved_count[91] == 0));
}

bool SyzygyTables::has_table(const Position& p) const {
    if (materials_.empty()) return false;
    const uint32_t white = side_key(popcount64(p.white_queens), popcount64(p.white_rooks), popcount64(p.white_bishops),
                                    popcount64(p.white_knights), popcount64(p.white_pawns));
    const uint32_t black = side_key(popcount64(p.black_queens), popcount64(p.black_rooks), popcount64(p.black_bishops),
                                    popcount64(p.black_knights), popcount64(p.black_pawns));
    return materials_.count(white << SIDE_KEY_BITS | black) != 0;
}

SyzygyTables& SyzygyTables::process() {
    static SyzygyTables tables;
    return tables;
}

SyzygyTables::~SyzygyTables() {
    // Fathom's tables stay mapped until the process ends: its tb_free fails
    // on tables it never opened.  Only the links go.
    remove_link_dir();
}

void SyzygyTables::remove_link_dir() {
    if (link_dir_.empty()) return;
    std::error_code error;
    fs::remove_all(link_dir_, error);
    link_dir_.clear();
}

#ifdef ZAZA_HAVE_FATHOM

bool SyzygyTables::compiled_in() { return true; }

SyzygyReport SyzygyTables::load(const std::string& path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    largest_ = 0;
    materials_.clear();
    path_ = path;
    SyzygyReport report;
    const std::vector<std::string> dirs = split_path(path);
    if (dirs.empty() && !fathom_loaded_) return report;
    // Fathom reads every table it finds by name in a directory; the accepted
    // files are linked into a directory of their own so that it finds no other.
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "zazadiziv-syzygy-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        report.problems.push_back("no temporary directory for the table links");
        return report;
    }
    // Fathom drops the tables it holds when it is pointed at the empty
    // directory (its tb_free and an empty path crash on tables in use).
    if (fathom_loaded_) drop_fathom_tables(pattern);
    remove_link_dir();
    link_dir_ = pattern;
    for (const std::string& dir : dirs) {
        if (!fs::is_directory(dir, error)) {
            report.problems.push_back("no directory " + dir);
            continue;
        }
        int found = 0;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const fs::path file = it->path();
            const std::string extension = file.extension().string();
            const bool wdl = extension == ".rtbw", dtz = extension == ".rtbz";
            const int men = table_men(file.stem().string());
            if ((!wdl && !dtz) || men == 0) continue;
            const fs::path link = fs::path(link_dir_) / file.filename();
            if (fs::exists(link, error)) continue;  // an earlier directory has it
            const std::string fault = file_fault(file, wdl ? WDL_MAGIC : DTZ_MAGIC);
            if (!fault.empty()) {
                report.problems.push_back(file.string() + ": " + fault + ", left out");
                continue;
            }
            fs::create_symlink(fs::absolute(file, error), link, error);
            if (error) {
                report.problems.push_back(file.string() + ": cannot be linked, left out");
                error.clear();
                continue;
            }
            ++found;
            if (wdl) {
                const std::string stem = file.stem().string();
                const uint32_t first = name_side_key(stem.substr(0, stem.find('v')));
                const uint32_t second = name_side_key(stem.substr(stem.find('v') + 1));
                materials_.insert(first << SIDE_KEY_BITS | second);
                materials_.insert(second << SIDE_KEY_BITS | first);
                ++report.tables;
                ++report.by_men[men];
                if (men > report.largest) report.largest = men;
            } else {
                ++report.dtz_tables;
            }
        }
        if (error) report.problems.push_back(dir + ": " + error.message());
        error.clear();
        if (found == 0) report.problems.push_back("no tables in " + dir);
    }
    if (report.tables == 0) return report;
    fathom_loaded_ = true;
    if (!fathom_init(link_dir_.c_str())) {
        std::vector<std::string> problems = std::move(report.problems);
        problems.push_back("the tables could not be opened");
        materials_.clear();
        report = SyzygyReport{};
        report.problems = std::move(problems);
        return report;
    }
    largest_ = static_cast<int>(TB_LARGEST);
    return report;
}

bool SyzygyTables::probe_wdl(const Position& p, SyzygyWdl* wdl) const {
    if (largest_ == 0 || any_castling_right(p)) return false;
    const unsigned result = tb_probe_wdl(p.white_pieces, p.black_pieces, p.white_king_bb | p.black_king_bb,
                                         p.white_queens | p.black_queens, p.white_rooks | p.black_rooks,
                                         p.white_bishops | p.black_bishops, p.white_knights | p.black_knights,
                                         p.white_pawns | p.black_pawns, 0, 0, en_passant_bit(p), p.side == 1);
    if (result == TB_RESULT_FAILED) return false;
    *wdl = static_cast<SyzygyWdl>(result);
    return true;
}

bool SyzygyTables::probe_root(const Position& p, int halfmoves, std::vector<SyzygyRootMove>* moves) {
    const std::lock_guard<std::mutex> lock(mutex_);
    moves->clear();
    if (largest_ == 0 || any_castling_right(p)) return false;
    std::vector<unsigned> results(TB_MAX_MOVES);
    const unsigned result =
        tb_probe_root(p.white_pieces, p.black_pieces, p.white_king_bb | p.black_king_bb,
                      p.white_queens | p.black_queens, p.white_rooks | p.black_rooks, p.white_bishops | p.black_bishops,
                      p.white_knights | p.black_knights, p.white_pawns | p.black_pawns,
                      static_cast<unsigned>(halfmoves), 0, en_passant_bit(p), p.side == 1, results.data());
    if (result == TB_RESULT_FAILED || result == TB_RESULT_CHECKMATE || result == TB_RESULT_STALEMATE) return false;
    for (const unsigned r : results) {
        if (r == TB_RESULT_FAILED) break;
        SyzygyRootMove m;
        m.from = static_cast<uint8_t>(TB_GET_FROM(r));
        m.to = static_cast<uint8_t>(TB_GET_TO(r));
        m.promotes = static_cast<uint8_t>(TB_GET_PROMOTES(r));
        m.wdl = static_cast<SyzygyWdl>(TB_GET_WDL(r));
        m.dtz = static_cast<int>(TB_GET_DTZ(r));
        moves->push_back(m);
    }
    return !moves->empty();
}

#else

bool SyzygyTables::compiled_in() { return false; }

SyzygyReport SyzygyTables::load(const std::string& path) {
    path_ = path;
    SyzygyReport report;
    if (!split_path(path).empty()) report.problems.push_back("this build probes no Syzygy tables");
    return report;
}

bool SyzygyTables::probe_wdl(const Position&, SyzygyWdl*) const { return false; }

bool SyzygyTables::probe_root(const Position&, int, std::vector<SyzygyRootMove>* moves) {
    moves->clear();
    return false;
}

#endif
