/*
 * Picks a developer subcommand by argv[1]. perft is run here on a board set up from a FEN, and the
 * other names go to the tool of each part. Every status a tool returns becomes the exit status. -1
 * means argv[1] named no tool, so the caller can carry on with a normal start.
 */
#include "frame/devtool.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/fen.h"
#include "board/perft.h"
#include "board/position.h"
#include "book/devtool.h"
#include "eval/devtool.h"
#include "search/devtool.h"
#include "tablebase/devtool.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool setup_fen(Position& board, const char* fen) {
    std::string error;
    if (!board.set_position_from_full_fen(fen, &error)) {
        // The parser's reason is printed next to the FEN it refused, and the caller turns this
        // into exit status 1.
        std::fprintf(stderr, "Error (bad FEN): %s: %s\n", fen, error.c_str());
        return false;
    }
    return true;
}

int tool_perft(Position& board, int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zazadiziv perft \"<FEN>\" <depth> [divide]\n");
        return 2;
    }
    char* end = nullptr;
    long depth = std::strtol(argv[3], &end, 10);
    // A depth with trailing characters leaves *end non-zero and is refused. An empty argument
    // gives 0 and fails the 1..20 range, so usage errors return 2.
    if (!end || *end || depth < 1 || depth > 20) {
        std::fprintf(stderr, "perft: depth must be 1..20\n");
        return 2;
    }
    const bool divide = argc > 4 && std::strcmp(argv[4], "divide") == 0;
    // The word "startpos" stands for the standard opening FEN.
    if (!setup_fen(board, std::strcmp(argv[2], "startpos") == 0 ? START_FEN : argv[2])) return 1;
    auto start = std::chrono::steady_clock::now();
    uint64_t nodes =
        divide ? board.perft_divide(static_cast<int>(depth),
                                    [](const char* move, uint64_t n) { std::printf("%s: %" PRIu64 "\n", move, n); })
               : board.perft(static_cast<int>(depth));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\nNodes searched: %" PRIu64 "\n", nodes);
    std::printf("Time: %.3f s\n", seconds);
    // A run too short for the clock to measure would divide by zero, so it reports 0.
    std::printf("Nodes per second: %.0f\n", seconds > 0 ? nodes / seconds : 0.0);
    return 0;
}

}  // namespace

int run_dev_tool(int argc, char** argv) {
    if (argc < 2) return -1;
    // Every tool starts from a new game; perft counts on a board of its own.
    const auto board = std::make_unique<Position>();
    const auto game = std::make_unique<Game>();
    board->set_initial_position(*game);
    if (std::strcmp(argv[1], "perft") == 0) return tool_perft(*board, argc, argv);
    if (std::strcmp(argv[1], "eval") == 0) return eval_tool(argc, argv);
    if (std::strcmp(argv[1], "bench") == 0) return bench_tool(argc, argv);
    if (std::strcmp(argv[1], "makebook") == 0) return makebook_tool(argc, argv);
    if (std::strcmp(argv[1], "tbgen") == 0) return tbgen_tool(argc, argv);
    return -1;
}
