// Evaluation developer tool.
#include "eval/devtool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/mating.h"
#include "eval/middlegame.h"
#include "eval/pawns.h"

namespace {

// Positions of every phase for the benchmark.
constexpr const char* BENCH_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 w - - 0 12",
    "2r2rk1/1p1q1ppp/p2p1n2/3Pp3/4P3/2N2Q2/PP3PPP/2RR2K1 b - - 0 20",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 30",
    "8/5pk1/6p1/3R4/5P2/6P1/r6K/8 w - - 0 40",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
    "8/1p4k1/8/P7/8/8/6K1/8 w - - 0 45",
    "4k3/8/8/8/8/8/8/R3K3 w - - 0 60",
    "8/8/8/3k4/8/8/8/1B2K1N1 w - - 0 70",
    "r4rk1/1pp2ppp/p1np1q2/4p3/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 10",
};

bool setup(const char* fen) {
    std::string error;
    if (!set_position_from_full_fen(fen, &error)) {
        std::fprintf(stderr, "eval: bad FEN \"%s\": %s\n", fen, error.c_str());
        return false;
    }
    init_eval_tables();
    set_eval_modes_like_root();
    return true;
}

// A small pawn table for the tool when the hash tables were not allocated.
PawnEntry tool_pawn_table[1024 + 32];

void use_tool_pawn_table() {
    if (pawn_table) return;
    pawn_table = tool_pawn_table;
    pawn_mask = 1023;
    clear_pawn_table();
}

// Evaluations per second over the bench positions, each evaluated `count`
// times in a row with the full window; -1 when a position does not set up.
double bench_rate(long count) {
    volatile int32_t sink = 0;
    double seconds = 0;
    long evaluations = 0;
    for (const char* fen : BENCH_FENS) {
        if (!setup(fen)) return -1;
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) sink = sink + evaluate(-32000, 32000);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        evaluations += count;
    }
    return seconds > 0 ? evaluations / seconds : 0;
}

int bench(long count) {
    PawnEntry* saved = pawn_table;
    pawn_table = nullptr;
    const double uncached = bench_rate(count);
    use_tool_pawn_table();
    reset_pawn_stats();
    const double cached = bench_rate(count);
    if (uncached < 0 || cached < 0) return 1;
    std::printf("positions %zu, evaluations per position %ld\n", std::size(BENCH_FENS), count);
    std::printf("without pawn table: %.0f eval/s\n", uncached);
    std::printf("with pawn table:    %.0f eval/s (pawn hits %d of %d)\n", cached, pawn_hits, pawn_probes);
    if (pawn_table == tool_pawn_table) pawn_table = saved;
    return 0;
}

const char* mode_name() {
    if (endgame_mode == 0) return "middlegame";
    return endgame_mode == 2 ? "mating" : "endgame";
}

}  // namespace

void set_eval_modes_like_root() {
    classify_mate_position();
    endgame_mode = piece_material[0] <= 2700 ? 1 : 0;
    if (mate_mode != 0) endgame_mode = 2;
}

int eval_tool(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zazadiziv eval \"<FEN>\" | zazadiziv eval bench [count]\n");
        return 2;
    }
    if (std::strcmp(argv[2], "bench") == 0) {
        long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 20000;
        if (count < 1) count = 1;
        return bench(count);
    }
    if (!setup(argv[2])) return 1;
    use_tool_pawn_table();
    const int32_t score = evaluate(-32000, 32000);
    // The phase evaluation again for its parts (the pawn table only caches).
    const int32_t pos = endgame_mode == 0 ? evaluate_middlegame() : evaluate_endgame();
    std::printf("evaluate %d\n", score);
    std::printf("material %d (side to move's view)\n", material[0]);
    std::printf("positional %d (white's view, pawns included)\n", pos);
    std::printf("pawns %d (white's view)\n", mate_mode != 0 ? 0 : pawn_score);
    if (endgame_mode == 2)
        std::printf("mode %s %d strong %s\n", mode_name(), mate_mode, strong_side == 1 ? "white" : "black");
    else
        std::printf("mode %s\n", mode_name());
    return 0;
}
