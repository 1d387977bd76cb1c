#include "board/perft.h"

#include <cstdio>
#include <initializer_list>

#include "board/makemove.h"
#include "board/movegen.h"

namespace {

// Generates the node's moves at ply_list_start[ply] and adds the missing
// under-promotions so that every promotion is counted four times.
void generate_all() {
    move_top = ply_list_start[ply];
    in_check = king_attacked(side) == 1 ? 1 : 0;
    generate_moves();
    if (ply >= 3) {
        const int end = move_top;
        for (int i = ply_list_start[ply]; i < end; ++i) {
            if (move_list[i].special != 5) continue;
            for (int8_t piece : {4, 3, 2}) {
                if (move_top >= MOVE_LIST_LIMIT) break;
                move_list[move_top] = move_list[i];
                move_list[move_top].special = piece;
                ++move_top;
            }
        }
    }
    ply_list_start[ply + 1] = move_top;
}

// Did the move just made leave the mover (now the side not to move) in check?
inline bool mover_in_check() { return king_attacked(-side) != 0; }

uint64_t perft_node(int depth) {
    generate_all();
    const int begin = ply_list_start[ply], end = ply_list_start[ply + 1];
    uint64_t nodes = 0;
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (!mover_in_check()) nodes += depth <= 1 ? 1 : perft_node(depth - 1);
        unmake_move(i);
    }
    return nodes;
}

}  // namespace

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    return perft_node(depth);
}

uint64_t perft_divide(int depth, void (*report)(const char* move, uint64_t nodes)) {
    if (depth <= 0) return 1;
    generate_all();
    const int begin = ply_list_start[ply], end = ply_list_start[ply + 1];
    uint64_t total = 0;
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (!mover_in_check()) {
            uint64_t n = depth <= 1 ? 1 : perft_node(depth - 1);
            total += n;
            if (report) {
                const MoveEntry& e = move_list[i];
                static const char* const promo[6] = {"", "", "n", "b", "r", "q"};
                char text[8];
                std::snprintf(text, sizeof text, "%c%c%c%c%s", 'a' + e.from % 10 - 1, '1' + e.from / 10 - 2,
                              'a' + e.to % 10 - 1, '1' + e.to / 10 - 2,
                              e.special > 1 && e.special < 6 ? promo[e.special] : "");
                report(text, n);
            }
        }
        unmake_move(i);
    }
    return total;
}
