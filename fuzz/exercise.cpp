/*
 * Puts a reader's position through root generation, evaluation and a make and unmake of each root
 * move, comparing the incrementally kept model against a recomputation after each stage. A
 * mismatch prints the stage and the differing group to stderr and aborts, so the fuzzer records it
 * as a crash.
 */
#include "fuzz/exercise.h"

#include <cstdio>
#include <cstdlib>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "fuzz/driver.h"
#include "search/worker.h"

namespace {

void check_model(const char* where) {
    if (const char* error = fuzz_worker().position_model_error()) {
        std::fprintf(stderr, "position model broken %s: %s\n", where, error);
        std::abort();
    }
}

}  // namespace

void fuzz_exercise_game_position() {
    Worker& w = fuzz_worker();
    w.setup_search_position(w.game());
    // Positions without exactly one king per side are left alone here.
    if (popcount64(w.white_king_bb) != 1 || popcount64(w.black_king_bb) != 1) return;
    fuzz_generate_root();
    w.compute_material();
    w.count_file_pawns();
    w.compute_keys();
    check_model("after set-up");
    w.evaluate(-32000, 32000);
    // The root move count is read once before the loop.
    const int count = w.moves_added;
    for (int i = 0; i < count; ++i) {
        w.make_move(i);
        check_model("after a root move");
        w.unmake_move(i);
    }
    check_model("after the root moves");
}
