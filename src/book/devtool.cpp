/*
 * Command-line entry for building book.dat. It checks the argument count, reads the option pairs
 * after the two file names into MakebookOptions, runs build_book and prints its counts. It returns
 * 2 for a usage error, 1 when the build fails and 0 on success.
 */
#include "book/devtool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/makebook.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: zazadiziv makebook <games.pgn> <book.dat> [options]\n"
                 "Builds an opening book for this engine from the games of a PGN file\n"
                 "(moves in standard notation; comments, variations and NAGs are skipped).\n"
                 "options:\n"
                 "  --plies N      half-moves taken from the start of each game (default 20)\n"
                 "  --min-games N  leave out moves played in fewer than N games (default 1)\n"
                 "  --max-loss P   weight -1 (never play) for a move whose side lost more\n"
                 "                 than P percent of its games (default 50)\n"
                 "A move's weight is 4 per win plus 2 per draw of its side, in White's view\n"
                 "(negated for Black).  Games without a result are not used; games that\n"
                 "cannot be read are skipped and reported.\n");
}

// Parses a whole decimal number in lo..hi.
bool parse_number(const char* text, int lo, int hi, int* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end == text catches text with no digits, *end catches trailing characters such as "12x", and
    // the range test rejects values outside lo..hi; out is written only on success.
    if (!end || end == text || *end || value < lo || value > hi) return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

int makebook_tool(int argc, char** argv) {
    if (argc < 4) {
        usage();
        return 2;
    }
    MakebookOptions options;
    // Options come as name-value pairs starting at argv[4], since argv[2] and argv[3] are the PGN
    // and book paths.
    for (int k = 4; k < argc; k += 2) {
        int* target = nullptr;
        int lo = 0, hi = 0;
        if (std::strcmp(argv[k], "--plies") == 0) {
            target = &options.plies, lo = 1, hi = 200;
        } else if (std::strcmp(argv[k], "--min-games") == 0) {
            target = &options.min_games, lo = 1, hi = 1000000;
        } else if (std::strcmp(argv[k], "--max-loss") == 0) {
            target = &options.max_loss, lo = 0, hi = 100;
        }
        // An unknown name leaves target null, and a name with no value after it fails the index
        // test, so both print the usage text; e.g. --plies 0 is rejected because its range starts
        // at 1.
        if (!target || k + 1 >= argc || !parse_number(argv[k + 1], lo, hi, target)) {
            std::fprintf(stderr, "makebook: bad option '%s'\n", argv[k]);
            usage();
            return 2;
        }
    }
    MakebookStats stats;
    std::string error;
    // On failure only the error text is printed; the counts are not.
    if (build_book(argv[2], argv[3], options, &stats, stderr, &error) != 0) {
        std::fprintf(stderr, "makebook: %s\n", error.c_str());
        return 1;
    }
    std::printf("games: %lld, used: %lld, skipped as malformed: %lld, without result: %lld\n",
                static_cast<long long>(stats.games), static_cast<long long>(stats.used),
                static_cast<long long>(stats.malformed), static_cast<long long>(stats.no_result));
    std::printf("records written: %lld (%lld with weight -1) to %s\n", static_cast<long long>(stats.records),
                static_cast<long long>(stats.banned), argv[3]);
    return 0;
}
