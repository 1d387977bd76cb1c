#include "fuzz/exercise.h"

#include <cstdio>
#include <cstdlib>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "fuzz/driver.h"

namespace {

void check_model(const char* where) {
    if (const char* error = position_model_error()) {
        std::fprintf(stderr, "position model broken %s: %s\n", where, error);
        std::abort();
    }
}

}  // namespace

void fuzz_exercise_game_position() {
    setup_search_position();
    if (popcount64(white_king_bb) != 1 || popcount64(black_king_bb) != 1) return;
    fuzz_generate_root();
    compute_material();
    count_file_pawns();
    compute_keys();
    check_model("after set-up");
    evaluate(-32000, 32000);
    const int count = moves_added;
    for (int i = 0; i < count; ++i) {
        make_move(i);
        check_model("after a root move");
        unmake_move(i);
    }
    check_model("after the root moves");
}
