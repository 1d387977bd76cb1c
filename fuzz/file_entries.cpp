// Fuzz entries for the files the engine reads: velkch.ini, the two opening
// books, PGN records (makebook's reader and LG's), .PAR positions and the
// tablebase files.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "book/book_bin.h"
#include "book/book_dat.h"
#include "book/makebook.h"
#include "book/pgn.h"
#include "eval/evaluate.h"
#include "frame/startup.h"
#include "fuzz/driver.h"
#include "fuzz/entries.h"
#include "fuzz/exercise.h"
#include "log/debug_log.h"
#include "records/pgn.h"
#include "records/position_file.h"
#include "search/engine.h"
#include "search/worker.h"
#include "tablebase/tablebase.h"

namespace {

// Positions the book probes run in: the start, an open game, promotions
// and en passant, and Black to move.
const char* const kBookPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "8/1P4k1/8/8/8/8/6Kp/8 w - - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
};
// The table's element count; book inputs choose a position by index modulo this.
constexpr int kBookPositionCount = sizeof kBookPositions / sizeof kBookPositions[0];

// Builds the value byte by byte, so the result depends on neither host byte order nor alignment:
// bytes 01 02 00 00 give 0x201 = 513.
uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int fuzz_config(const uint8_t* data, std::size_t size) {
    fuzz_fresh_engine();
    fuzz_write_file("velkch.ini", data, size);
    read_config(fuzz_worker());
    return 0;
}

int fuzz_book(const uint8_t* data, std::size_t size) {
    // An empty input has no selector byte and is skipped.
    if (size < 1) return 0;
    fuzz_fresh_engine();
    // Bit 0 picks book.bin (1) or book.dat (0), and the higher bits pick the position: 0x05 gives
    // bin and (5 >> 1) % 6 = 2, the third FEN.
    const bool bin = data[0] & 1;
    const char* fen = kBookPositions[(data[0] >> 1) % kBookPositionCount];
    ++data;
    --size;
    if (bin) {
        // The bucket index points every bucket at one offset taken from the
        // input; the rest of the input follows the index.
        uint32_t offset = BIN_BUCKETS * 4;
        // The default offset is the first byte after the index; with fewer than four bytes left,
        // the default is kept and every byte goes behind the index.
        if (size >= 4) {
            offset = read_le32(data);
            data += 4;
            size -= 4;
        }
        std::vector<uint8_t> file(BIN_BUCKETS * 4);
        // Every bucket entry receives the same four bytes.
        for (int b = 0; b < BIN_BUCKETS; ++b) std::memcpy(&file[static_cast<std::size_t>(b) * 4], &offset, 4);
        file.insert(file.end(), data, data + size);
        fuzz_write_file("book.bin", file.data(), file.size());
        fuzz_worker().book().mode = 2;
        // Only the .bin format gets an explicit book path, namely the fuzz directory.
        std::snprintf(fuzz_worker().book().path, sizeof fuzz_worker().book().path, "%s", fuzz_dir().c_str());
    } else {
        fuzz_write_file("book.dat", data, size);
        fuzz_worker().book().mode = 1;
    }
    // Probes run only when the book opens and the fixed FEN is accepted; close_book runs either
    // way.
    if (fuzz_worker().book().open_book() == 0 && fuzz_set_root(fen)) {
        for (int probe = 0; probe < 3; ++probe) {
            // The root list is regenerated before every probe, so each of the three probes starts
            // from the same move list.
            fuzz_generate_root();
            fuzz_worker().book().probe_book(fuzz_worker());
        }
        if (!bin) fuzz_worker().book().dat_record_count();
    }
    fuzz_worker().book().close_book();
    return 0;
}

int fuzz_pgn(const uint8_t* data, std::size_t size) {
    fuzz_fresh_engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        PgnReader reader(in);
        PgnGame game;
        // The cap of 1000 games bounds the run even if next_game keeps returning true.
        for (int games = 0; games < 1000 && reader.next_game(&game); ++games) pgn_result(game);
    }
    const std::string pgn = fuzz_write_file("games.pgn", data, size);
    MakebookOptions options;
    MakebookStats stats;
    std::string error;
    // makebook reads the same bytes as a file and writes out.dat into the fuzz directory; its
    // stats and error text are not examined.
    build_book(pgn, fuzz_dir() + "out.dat", options, &stats, nullptr, &error);

    fuzz_fresh_engine();
    // fmemopen reads the string's own buffer in read-only mode, and text outlives the stream
    // because load_pgn closes it inside this scope.
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!file) return 0;  // empty input: nothing to read
    {
        // load_pgn runs with empty standard input and with its output discarded.
        FuzzStdio quiet(nullptr, 0);
        load_pgn(fuzz_worker(), file);  // closes the file
    }
    fuzz_exercise_game_position();
    return 0;
}

int fuzz_position_file(const uint8_t* data, std::size_t size) {
    fuzz_fresh_engine();
    std::filesystem::create_directories(fuzz_dir() + "sav");
    fuzz_write_file("sav/FUZZ.PAR", data, size);
    // load_position receives only the name FUZZ, so the current directory is switched to the one
    // holding sav/FUZZ.PAR.
    FuzzInDirectory here(fuzz_dir());
    if (load_position(fuzz_worker(), "FUZZ") == 0) fuzz_exercise_game_position();
    return 0;
}

int fuzz_tablebase(const uint8_t* data, std::size_t size) {
    constexpr std::size_t kSizeLimit = 1 << 18;  // tables small enough to write per input
    // Filled once on the first call: table indices from 1 upward whose size is nonzero and at most
    // 1 << 18 = 262144 bytes, so writing them per input stays small.
    static std::vector<int> tables;
    fuzz_fresh_engine();
    if (tables.empty())
        for (int t = 1; t < TB_COMBINATIONS; ++t)
            if (tb_combinations[t].size > 0 && tb_combinations[t].size <= kSizeLimit) tables.push_back(t);
    // Header layout: byte 0 picks the table, byte 1 holds the flags, then three probes of
    // TB_MAX_MEN square bytes each; shorter inputs are skipped.
    constexpr std::size_t kHeader = 2 + 3 * TB_MAX_MEN;
    if (size < kHeader) return 0;
    // The table is chosen by byte 0 modulo the number of eligible tables.
    const TbCombination& c = tb_combinations[tables[data[0] % tables.size()]];
    const uint8_t flags = data[1];
    const uint8_t* men = data + 2;
    const uint8_t* fill = data + kHeader;
    const std::size_t fill_size = size - kHeader;

    const std::string dir = fuzz_dir() + "tb/";
    std::error_code ignored;
    // The directory is cleared for each input, so files from an earlier input's table are not
    // registered.
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes(c.size);
    // The fill bytes repeat cyclically up to the table size: fill ABC for size 7 gives ABCABCA;
    // with no fill bytes the file is all zeros.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = fill_size ? fill[i % fill_size] : 0;
    const std::string name = std::string("tb/") + c.name;
    fuzz_write_file(name + ".nbw", bytes.data(), bytes.size());
    // The second file: the same bytes turned around, unless the flags leave it out.
    if (!(flags & 4)) {
        std::vector<uint8_t> other(bytes.rbegin(), bytes.rend());
        fuzz_write_file(name + ".nbb", other.data(), other.size());
    }
    // Static, so the buffer handed to use_cache stays valid across the probes; it is detached
    // again at the end.
    static unsigned char cache[4 * TB_CACHE_ENTRY_BYTES];
    TablebaseFiles& files = fuzz_engine().tablebases();
    if (flags & 1)
        files.use_cache(cache, sizeof cache);
    else
        files.use_cache(nullptr, 0);
    files.register_files(dir.c_str());

    // Three positions of the table's material; the men's squares come from
    // the input, the first side is White unless the flags say Black.
    for (int probe = 0; probe < 3; ++probe) {
        char grid[64];
        std::memset(grid, 0, sizeof grid);
        const bool first_white = !(flags & 2);
        const char* letters = "?pnbrqk";
        std::vector<std::pair<int, bool>> placed;  // type, first side
        // Men are placed as the two kings first (6 is the king's index in letters), then the first
        // side's men, then the second side's; entry m takes the m-th square byte of the probe.
        placed.push_back({6, true});
        placed.push_back({6, false});
        for (int k = 0; k < 2; ++k)
            if (c.first[k]) placed.push_back({c.first[k], true});
        for (int k = 0; k < 2; ++k)
            if (c.second[k]) placed.push_back({c.second[k], false});
        bool clash = false;
        for (std::size_t m = 0; m < placed.size(); ++m) {
            // The square for man m of probe p is byte p * TB_MAX_MEN + m modulo 64; every man is
            // still placed after a clash, and the probe is then skipped.
            const int square = men[probe * TB_MAX_MEN + m] % 64;
            if (grid[square]) clash = true;
            // A man is White when its side matches the first side's colour: with flag bit 1 set,
            // the first side is Black.
            const bool white = placed[m].second == first_white;
            const char letter = letters[placed[m].first];
            // Subtracting 'a' and adding 'A' upper-cases the letter for a White man.
            grid[square] = white ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (clash) continue;
        std::string fen;
        // The grid uses rank * 8 + file and is walked from rank 7 down, as FEN orders ranks; each
        // run of empty squares becomes one digit.
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const char g = grid[rank * 8 + file];
                if (!g) {
                    ++empty;
                    continue;
                }
                if (empty) fen += static_cast<char>('0' + empty);
                empty = 0;
                fen += g;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            if (rank) fen += '/';
        }
        const bool white_to_move = (flags >> (3 + probe)) & 1;
        fen += white_to_move ? " w - - 0 1" : " b - - 0 1";
        std::string error;
        // FENs that the reader refuses, for example a pawn on a back rank or the side not to move
        // in check, are skipped.
        if (!fuzz_worker().set_position_from_full_fen(fuzz_worker().game(), fen, &error)) continue;
        int32_t score = 0;
        tb_probe(files, fuzz_worker(), probe, &score);
    }
    // Files are closed and the cache detached, so the next input starts with neither.
    files.close_files();
    files.use_cache(nullptr, 0);
    return 0;
}
