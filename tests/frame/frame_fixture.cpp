/*
 * Helpers that put a worker into a game position as the frame leaves it. XboardHostFor swaps the
 * worker's decision host for its own xboard front end and restores the previous host when
 * destroyed. frame_position and play_typed_moves both end in generate_game_root_moves, which sets
 * the search position from the game and copies the generated moves and their count into the root
 * move list.
 */
#include "frame/frame_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "records/game_moves.h"
#include "search/state.h"
#include "support/test_position.h"

XboardHostFor::XboardHostFor(Worker& worker) : worker_(worker), previous_(worker.decision.host) {
    worker.decision.host = &xboard_;
}

XboardHostFor::~XboardHostFor() { worker_.decision.host = previous_; }

void generate_game_root_moves(Worker& worker) {
    worker.setup_search_position(worker.game());
    generate_root_moves(worker);
    worker.root_move_count = worker.moves_added;
    std::memcpy(worker.root_moves, worker.move_list, sizeof worker.root_moves);
}

void play_typed_moves(Worker& worker, std::initializer_list<const char*> moves) {
    for (const char* typed : moves) {
        std::string line = typed;
        line.resize(21, ' ');
        ASSERT_TRUE(parse_move(worker, line.data())) << typed;
        ASSERT_TRUE(play_game_move(worker, ENTERED_MOVE_INDEX)) << typed;
        generate_game_root_moves(worker);
    }
}

void frame_position(Worker& worker, const std::string& fen) {
    set_up(worker, fen);
    clear_game_record(worker.game());
    worker.settings().force_mode = 1;
    worker.settings().force_command = 0;
    worker.settings().analyze_mode = worker.settings().frit_mode = worker.decision.ponder_search = 0;
    worker.settings().computer_white = worker.settings().computer_black = 0;
    worker.decision.infinite_search = 0;
    generate_game_root_moves(worker);
}

// 66 bytes: the side letter, 64 square bytes starting at index 1, then a closing '.'.
std::string initial_par() {
    return "W"
           "TPLDKLPT"
           "BBBBBBBB" +
           std::string(32, ' ') +
           "bbbbbbbb"
           "tpldklpt"
           ".";
}
