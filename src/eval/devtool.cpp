// Evaluation developer tool.
#include "eval/devtool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/mating.h"
#include "eval/middlegame.h"
#include "eval/pawns.h"

namespace {

// Positions of every phase for the benchmark, each in an array of its own
// rather than behind a pointer: read-only data in a position-independent
// program.
constexpr char BENCH_FENS[][88] = {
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

// The tool's evaluation with a small pawn table of its own.
struct ToolBoard : Evaluation, OrderingHints {
    PawnEntry tool_pawn_table[1024 + 32];
};

bool setup(ToolBoard& e, const char* fen) {
    std::string error;
    if (!e.set_position_from_full_fen(fen, &error)) {
        std::fprintf(stderr, "eval: bad FEN \"%s\": %s\n", fen, error.c_str());
        return false;
    }
    set_eval_modes_like_root(e);
    return true;
}

void use_tool_pawn_table(ToolBoard& e) {
    if (e.pawn_table) return;
    e.pawn_table = e.tool_pawn_table;
    e.pawn_mask = 1023;
    e.clear_pawn_table();
}

// Evaluations per second over the bench positions, each evaluated `count`
// times in a row with the full window; -1 when a position does not set up.
double bench_rate(ToolBoard& e, long count) {
    volatile int32_t sink = 0;
    double seconds = 0;
    long evaluations = 0;
    for (const char* fen : BENCH_FENS) {
        if (!setup(e, fen)) return -1;
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) sink = sink + e.evaluate(-32000, 32000);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        evaluations += count;
    }
    return seconds > 0 ? evaluations / seconds : 0;
}

int bench(ToolBoard& e, long count) {
    PawnEntry* saved = e.pawn_table;
    e.pawn_table = nullptr;
    const double uncached = bench_rate(e, count);
    use_tool_pawn_table(e);
    e.reset_pawn_stats();
    const double cached = bench_rate(e, count);
    if (uncached < 0 || cached < 0) return 1;
    std::printf("positions %zu, evaluations per position %ld\n", std::size(BENCH_FENS), count);
    std::printf("without pawn table: %.0f eval/s\n", uncached);
    std::printf("with pawn table:    %.0f eval/s (pawn hits %d of %d)\n", cached, e.pawn_hits, e.pawn_probes);
    if (e.pawn_table == e.tool_pawn_table) e.pawn_table = saved;
    return 0;
}

// FNV-1a style mixing of the evaluation's results into one checksum.
struct Checksum {
    uint64_t h = 1469598103934665603ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
};

// Evaluates the search position in every phase the search could use on it
// (middlegame, endgame, and the root's mating mode when there is one), each
// with windows that allow and that forbid the lazy exit, twice in a row so
// that the second call may hit the pawn table; mixes every result and every
// piece of state the evaluation leaves behind into the checksum.
void evaluate_all_ways(ToolBoard& e, Checksum& sum, long& evaluations, int32_t root_mode, int32_t root_mate_mode) {
    const int32_t m = e.material[e.ply];
    const int32_t windows[][2] = {{-32000, 32000}, {m + 230, m + 240}, {m - 400, m - 380}, {m - 1000, m - 970}};
    for (int mode = 0; mode <= 2; ++mode) {
        if (mode == 2 && root_mode != 2) break;
        e.endgame_mode = mode;
        e.mate_mode = mode == 2 ? root_mate_mode : 0;
        for (const auto& w : windows) {
            for (int repeat = 0; repeat < 2; ++repeat) {
                sum.add(static_cast<uint32_t>(e.evaluate(w[0], w[1])));
                sum.add(static_cast<uint32_t>(e.positional_score));
                sum.add(static_cast<uint32_t>(e.pawn_score));
                sum.add(static_cast<uint64_t>(e.pawn_miss) | static_cast<uint64_t>(e.cannot_win[0]) << 8 |
                        static_cast<uint64_t>(e.cannot_win[1]) << 16);
                for (Bitboard b : {e.white_passed_pawns, e.black_passed_pawns, e.white_pawn_attacks,
                                   e.black_pawn_attacks, e.white_weak_pawns, e.black_weak_pawns})
                    sum.add(b);
                ++evaluations;
            }
        }
    }
    e.endgame_mode = root_mode;
    e.mate_mode = root_mate_mode;
}

// Random walks of up to 40 plies from each tool position (legal moves picked
// by the tool's fixed generator), evaluating every position on the way.
// Prints a checksum of all results: two builds whose evaluations agree print
// the same line.
int walk(ToolBoard& e, long walks) {
    constexpr int WALK_PLIES = 40;
    Checksum sum;
    long positions = 0, evaluations = 0;
    uint64_t rng = 0x2545F4914F6CDD1Dull;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass runs without a pawn table, the second with the tool's small one.
        PawnEntry* saved = e.pawn_table;
        e.pawn_table = nullptr;
        if (pass == 1) use_tool_pawn_table(e);
        e.reset_pawn_stats();
        for (const char* fen : BENCH_FENS) {
            if (!setup(e, fen)) return 1;
            const int32_t root_mode = e.endgame_mode, root_mate_mode = e.mate_mode;
            for (long w = 0; w < walks; ++w) {
                int made[WALK_PLIES];
                int depth = 0;
                while (true) {
                    evaluate_all_ways(e, sum, evaluations, root_mode, root_mate_mode);
                    ++positions;
                    if (depth == WALK_PLIES) break;
                    e.move_top = e.ply_list_start[e.ply];
                    e.in_check = e.king_attacked(e.side) == 1 ? 1 : 0;
                    e.generate_moves(&e);
                    e.ply_list_start[e.ply + 1] = e.move_top;
                    int legal[MOVE_LIST_SIZE];
                    int count = 0;
                    for (int i = e.ply_list_start[e.ply]; i < e.move_top; ++i) {
                        e.make_move(i);
                        if (e.king_attacked(-e.side) == 0) legal[count++] = i;
                        e.unmake_move(i);
                    }
                    if (count == 0) break;
                    rng ^= rng << 13;
                    rng ^= rng >> 7;
                    rng ^= rng << 17;
                    made[depth] = legal[rng % count];
                    e.make_move(made[depth++]);
                }
                while (depth > 0) e.unmake_move(made[--depth]);
            }
        }
        std::printf("pass %d: pawn hits %d of %d\n", pass, e.pawn_hits, e.pawn_probes);
        e.pawn_table = saved;
    }
    std::printf("walk: %ld positions, %ld evaluations, checksum %016llx\n", positions, evaluations,
                static_cast<unsigned long long>(sum.h));
    return 0;
}

const char* mode_name(const ToolBoard& e) {
    if (e.endgame_mode == 0) return "middlegame";
    return e.endgame_mode == 2 ? "mating" : "endgame";
}

}  // namespace

void set_eval_modes_like_root(Evaluation& e) {
    e.classify_mate_position();
    e.select_phase();
}

int eval_tool(int argc, char** argv) {
    const auto board = std::make_unique<ToolBoard>();
    ToolBoard& e = *board;
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: zazadiziv eval \"<FEN>\" | zazadiziv eval bench [count] | zazadiziv eval walk [walks]\n");
        return 2;
    }
    if (std::strcmp(argv[2], "walk") == 0) {
        const long walks = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 100;
        return walk(e, walks < 1 ? 1 : walks);
    }
    if (std::strcmp(argv[2], "bench") == 0) {
        long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 20000;
        if (count < 1) count = 1;
        return bench(e, count);
    }
    if (!setup(e, argv[2])) return 1;
    use_tool_pawn_table(e);
    const int32_t score = e.evaluate(-32000, 32000);
    // The phase evaluation again for its parts (the pawn table only caches).
    const int32_t pos = e.endgame_mode == 0 ? e.evaluate_middlegame() : e.evaluate_endgame();
    std::printf("evaluate %d\n", score);
    std::printf("material %d (e.side to move's view)\n", e.material[0]);
    std::printf("positional %d (white's view, pawns included)\n", pos);
    std::printf("pawns %d (white's view)\n", e.mate_mode != 0 ? 0 : e.pawn_score);
    if (e.endgame_mode == 2)
        std::printf("mode %s %d strong %s\n", mode_name(e), e.mate_mode, e.strong_side == 1 ? "white" : "black");
    else
        std::printf("mode %s\n", mode_name(e));
    return 0;
}
