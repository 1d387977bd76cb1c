// `zazadiziv bench [depth [threads]]`: the engine's behavioural signature.
// Searches a fixed list of positions to a fixed depth (7) with cleared
// tables and prints the total node count; the same binary gives the same
// count everywhere.  With a thread count the same positions are searched by
// that many threads, and each position's nodes and time to the depth are
// printed too (the count then varies from run to run).
#include "search/devtool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "log/debug_log.h"
#include "search/engine.h"
#include "search/hashtable.h"
#include "search/root.h"
#include "search/state.h"
#include "search/threads.h"

namespace {

// Both clocks get a million seconds, so a fixed-depth search is limited by the depth rather than
// the time.
constexpr int32_t BENCH_CLOCK_SECONDS = 1000000;

// clang-format off
// Each FEN in an array of its own rather than behind a pointer: the table
// stays read-only data in a position-independent program.
constexpr char BENCH_POSITIONS[][88] = {
    // openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3",
    "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq d3 0 3",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 0 7",
    // middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
    "2kr1bnr/pbpq4/2n1pp2/3p3p/3P1P1B/2N2N1Q/PPP3PP/2KR1B1R w - - 0 1",
    "3rr1k1/pp3pp1/1qn2np1/8/3p4/PP1R1P2/2P1NQPP/R1B3K1 b - - 0 1",
    "2r1nrk1/p2q1ppp/bp1p4/n1pPp3/P1P1P3/2PBB1N1/4QPPP/R4RK1 w - - 0 1",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "1nk1r1r1/pp2n1pp/4p3/q2pPp1N/b1pP1P2/B1P2R2/2P1B1PP/R2Q2K1 w - - 0 1",
    // endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
    "8/8/1p1k4/p1p5/P1P2K2/1P6/8/8 w - - 0 1",
    "8/5k2/8/3R4/8/4K3/8/8 w - - 0 1",
    "8/8/3k4/8/8/2B5/3NK3/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/4kp2/6p1/7P/6P1/5K2/8/8 w - - 0 1",
    // mates and tactics
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1",
    "r2q1rk1/ppp2ppp/2n1bn2/2b1p3/3pP3/3P1NPP/PPP1NPB1/R1BQ1RK1 b - - 0 9",
};
// clang-format on

}  // namespace

// Turns off the book, pondering, posting, whispering and frit mode, and sets 60 moves in
// clock_seconds. It must run before decide_fixed_depth, which copies level_total into both clocks.
void set_fixed_depth_play(Worker& w, int32_t clock_seconds) {
    w.book().mode = 0;
    w.settings().ponder_enabled = 0;
    w.settings().post_mode = 0;
    w.settings().whisper_mode = 0;
    w.settings().frit_mode = 0;
    w.settings().time_left = 0;
    w.settings().level_moves = w.settings().level_moves_given = 60;
    w.settings().level_total = clock_seconds;
}

// Each call resets the search state, clears the tables and refills both clocks, so a position's
// search starts from the same state whatever came before. This is what makes the single-thread
// total repeatable. It returns decide's result.
int32_t decide_fixed_depth(Worker& w, int32_t depth) {
    w.reset_search_state();
    w.settings().white_clock = w.settings().black_clock = w.settings().level_total;
    clear_hash(w, -100);
    return decide(w, {DecisionRequest::PLAY, depth});
}

int bench_tool(int argc, char** argv) {
    int depth = 7;
    if (argc > 2) {
        // atoi gives 0 for text that is not a number, and 0 fails the 1..20 check. Bad arguments
        // end the tool with 2 and failures with 1.
        depth = std::atoi(argv[2]);
        if (depth < 1 || depth > 20) {
            std::fprintf(stderr, "bench: depth must be 1..20\n");
            return 2;
        }
    }
    // Any fourth argument makes the run threaded; its value must lie within
    // THREADS_MIN..THREADS_MAX.
    const bool threaded = argc > 3;
    Engine engine;  // its book is never probed: fixed-depth play has no book moves
    if (threaded) {
        const int threads = std::atoi(argv[3]);
        if (threads < THREADS_MIN || threads > THREADS_MAX) {
            std::fprintf(stderr, "bench: threads must be %d..%d\n", THREADS_MIN, THREADS_MAX);
            return 2;
        }
        engine.settings().thread_settings.threads = threads;
    }
    Worker& w = engine.worker();
    // The table sizes are fixed here (masks of 2^18 - 1 and 2^14 - 1), so the node count does not
    // depend on the saved settings. They must be set before allocate_hash.
    engine.tables().hash_mask = 262143;
    engine.tables().second_mask = 262143;
    w.pawn_mask = 16383;
    if (allocate_hash(w) != 0) {
        std::fprintf(stderr, "bench: %s", status_message);
        return 1;
    }
    set_fixed_depth_play(w, BENCH_CLOCK_SECONDS);

    uint64_t total = 0, pawn_hit_total = 0, pawn_probe_total = 0;
    const auto start = std::chrono::steady_clock::now();
    int number = 0;
    for (const char* fen : BENCH_POSITIONS) {
        ++number;
        const auto position_start = std::chrono::steady_clock::now();
        std::string error;
        if (!w.set_position_from_full_fen(w.game(), fen, &error)) {
            std::fprintf(stderr, "bench: bad position %s: %s\n", fen, error.c_str());
            return 1;
        }
        decide_fixed_depth(w, depth);
        const uint64_t nodes = static_cast<uint64_t>(search_nodes(w));
        // Without threads, the total adds the main worker's node_count, cut to 32 bits. With
        // threads, it adds what search_nodes returns.
        total += threaded ? nodes : static_cast<uint32_t>(w.node_count);
        if (threaded) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - position_start).count();
            std::printf("position %2d: depth %d, %llu nodes, %.0f ms\n", number, depth,
                        static_cast<unsigned long long>(nodes), ms);
        }
        // The pawn-table counters are summed over all positions, each cut to 32 bits.
        pawn_hit_total += static_cast<uint32_t>(w.pawn_hits);
        pawn_probe_total += static_cast<uint32_t>(w.pawn_probes);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    free_hash(w);
    std::printf("pawn table: %llu hits of %llu probes (%.1f%%)\n", static_cast<unsigned long long>(pawn_hit_total),
                static_cast<unsigned long long>(pawn_probe_total),
                pawn_probe_total ? 100.0 * pawn_hit_total / pawn_probe_total : 0.0);
    // The rate divides by the wall time of the whole loop, including setting each position, and
    // prints 0 when no time was measured.
    std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(seconds > 0 ? total / seconds : 0));
    return 0;
}
