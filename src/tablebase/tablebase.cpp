#include "tablebase/tablebase.h"

#include "board/movegen.h"
#include "board/position.h"

int tb_init(TablebaseFiles& files, const char* path) { return files.register_files(path); }

int tb_set_cache(TablebaseFiles& files, void* buffer, int32_t size) { return files.use_cache(buffer, size); }

namespace {

// Whether the side to move in the search position has a legal capture en
// passant.  The target is read as the move generator reads it: at the root,
// the root's own.
bool en_passant_possible(const Position& p) {
    const int target = p.ply == 0 ? p.root_ep_square : p.ep_square[p.ply];
    const int colour = p.side;
    const int taken = target - 10 * colour;  // the pawn that made the double step
    if (target < 21 || target > 98 || p.board[target] != 0 || p.board[taken] != -colour) return false;
    for (const int from : {taken - 1, taken + 1}) {
        if (p.board[from] != colour) continue;
        MoveEntry capture{};
        capture.from = static_cast<uint8_t>(from);
        capture.to = static_cast<uint8_t>(target);
        capture.ep = static_cast<uint8_t>(taken);
        if (!move_leaves_king_attacked(p.board, capture)) return true;
    }
    return false;
}

}  // namespace

int tb_probe(TablebaseFiles& files, const Position& p, int32_t ply_now, int32_t* score) {
    const bool white_to_move = p.side == 1;
    if (en_passant_possible(p)) return 0;  // a table position has no en-passant right
    int counts[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int white_list[16] = {0}, black_list[16] = {0};

    for (int s = 21; s < 100; ++s) {
        const int code = p.board[s];
        if (code == OFF_BOARD || code == 0 || code == 6 || code == -6) continue;
        if (code > 0 && code <= 5) {
            if (counts[code - 1] >= 3) return 0;
            white_list[(code - 1) * 3 + counts[code - 1]++] = square_index[s];
        } else if (code < 0 && code >= -5) {
            if (counts[-code + 4] >= 3) return 0;
            black_list[(-code - 1) * 3 + counts[-code + 4]++] = square_index[s];
        }
    }
    if (square_distance[p.white_king_sq][p.black_king_sq] <= 1) return 0;  // no position of any table
    int table = tb_find_material(counts);
    if (table == 0) return 0;
    white_list[TB_KING_SLOT] = square_index[p.white_king_sq];
    black_list[TB_KING_SLOT] = square_index[p.black_king_sq];

    const int* first = white_list;
    const int* second = black_list;
    int side_index = white_to_move ? 0 : 1;
    int invert = 0;
    if (table < 0) {
        table = -table;
        side_index = white_to_move ? 1 : 0;
        first = black_list;
        second = white_list;
        invert = 1;
    }
    if (!files.registered(table, side_index)) return 0;
    const uint64_t index = tb_index(table, first, second, invert);
    const int v = files.read_value(table, side_index, index);
    if (v < -125) return 0;
    // Mates on the search's own scale: the mate falls at ply ply_now + 2n - 1
    // (we mate in n) or ply_now + 2n (we are mated after n moves), and a mate
    // at ply q is worth 31999 - q to the winner.  Unadjusted scores would
    // rank a table mate in two like a mate on the board.
    *score = v > 0 ? 32001 - ply_now - 2 * v : v == 0 ? 0 : -32000 + ply_now - 2 * v;
    return 1;
}
