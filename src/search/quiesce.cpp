#include "search/quiesce.h"

#include <initializer_list>

#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/hashtable.h"
#include "search/state.h"

namespace {

int32_t q_stand, q_beta;  // the caller's values for the capture filter

inline int type_of(int code) { return code < 0 ? -code : code; }

void add_quiescence_capture(int from, int to) {
    const int victim = type_of(board[to]);
    if (victim == 6) return;
    const int value = piece_value[victim];
    if (!(q_stand - value < q_beta + 420)) return;
    if (move_top >= MOVE_LIST_LIMIT) return;
    const int attacker = moving_piece;
    const int attacker_value = piece_value[attacker];
    MoveEntry& e = move_list[move_top++];
    ++moves_added;
    e.from = static_cast<uint8_t>(from);
    e.to = static_cast<uint8_t>(to);
    e.captured = static_cast<uint8_t>(victim);
    e.unused = 0;
    e.special = 0;
    e.ep = 0;
    e.score = static_cast<int16_t>(victim >= attacker ? 16 * value - attacker_value / 32 : value - attacker_value / 32);
}

void add_quiescence_promotion(int from, int to) {
    gen_from = from;
    gen_to = to;
    const int before = moves_added;
    if (board[to] == 0)
        add_quiet_move();
    else
        add_capture();
    if (moves_added == before) return;
    MoveEntry& e = move_list[move_top - 1];
    e.special = 5;
    e.score = 20000;
}

void add_quiescence_ep(int from, int to, int pawn_square) {
    if (move_top >= MOVE_LIST_LIMIT) return;
    MoveEntry& e = move_list[move_top++];
    ++moves_added;
    e.from = static_cast<uint8_t>(from);
    e.to = static_cast<uint8_t>(to);
    e.captured = 1;
    e.unused = 0;
    e.special = 0;
    e.ep = static_cast<uint8_t>(pawn_square);
    e.score = 1200;
}

template <int C>
inline bool enemy(int8_t code) {
    return C == 1 ? code < 0 : (code > 0 && code != OFF_BOARD);
}

template <int C>
void captures_of(int from, int type) {
    static constexpr int king_steps[8] = {1, -1, 10, -10, 9, -9, 11, -11};
    static constexpr int knight_steps[8] = {19, -19, 21, -21, 12, -12, 8, -8};
    static constexpr int rook_rays[4] = {1, -1, 10, -10};
    static constexpr int bishop_rays[4] = {11, -11, 9, -9};
    auto rays = [from](const int* dirs) {
        for (int k = 0; k < 4; ++k) {
            int t = from + dirs[k];
            while (board[t] == 0) t += dirs[k];
            if (enemy<C>(board[t])) add_quiescence_capture(from, t);
        }
    };
    switch (type) {
    case 1: {
        const bool seventh = C == 1 ? from > 80 : from < 39;
        if (seventh && board[from + 10 * C] == 0) add_quiescence_promotion(from, from + 10 * C);
        const int d1 = C == 1 ? 11 : -9, d2 = C == 1 ? 9 : -11;
        for (int d : {d1, d2}) {
            if (!enemy<C>(board[from + d])) continue;
            if (seventh)
                add_quiescence_promotion(from, from + d);
            else
                add_quiescence_capture(from, from + d);
        }
        break;
    }
    case 2:
        for (int d : knight_steps)
            if (enemy<C>(board[from + d])) add_quiescence_capture(from, from + d);
        break;
    case 3: rays(bishop_rays); break;
    case 4: rays(rook_rays); break;
    case 5:
        rays(rook_rays);
        rays(bishop_rays);
        break;
    case 6:
        for (int d : king_steps)
            if (enemy<C>(board[from + d])) add_quiescence_capture(from, from + d);
        break;
    default: break;
    }
}

template <int C>
void generate_captures_for() {
    Bitboard men = C == 1 ? white_pieces : black_pieces;
    while (men) {
        const int from = bit_square[__builtin_ctzll(men)];
        men &= men - 1;
        const int type = type_of(board[from]);
        moving_piece = type;
        captures_of<C>(from, type);
    }
    const int t = ply == 0 ? root_ep_square : ep_square[ply];
    if (t) {
        moving_piece = 1;
        if (C == 1) {
            if (board[t - 9] == 1) add_quiescence_ep(t - 9, t, t - 10);
            if (board[t - 11] == 1) add_quiescence_ep(t - 11, t, t - 10);
        } else {
            if (board[t + 9] == -1) add_quiescence_ep(t + 9, t, t + 10);
            if (board[t + 11] == -1) add_quiescence_ep(t + 11, t, t + 10);
        }
    }
}

}  // namespace

void generate_captures(int32_t stand, int32_t beta) {
    moves_added = 0;
    q_stand = stand;
    q_beta = beta;
    if (side == -1)
        generate_captures_for<-1>();
    else
        generate_captures_for<1>();
}

int32_t quiesce(int32_t alpha, int32_t beta, int32_t depth) {
    if (poll_search() == ABORT_SCORE) return ABORT_SCORE;
    int32_t own_check;
    if (king_en_prise_at_entry(&own_check)) return MATE_SCORE - ply;

    if (pawnless_draw(own_check)) return 0;

    const int32_t r = hash_probe(alpha, beta, depth);
    if (r != NO_HIT) return r;
    alpha = probe_alpha;
    beta = probe_beta;

    const int32_t stand = evaluate(alpha, beta);
    if (stand >= beta) return stand;
    if (depth <= -12 || ply >= 35) return stand;

    move_top = ply_list_start[ply];
    generate_captures(stand, beta);
    move_top = ply_list_start[ply] + moves_added;
    ply_list_start[ply + 1] = move_top;
    int32_t best = stand;
    for (int32_t tried = 0;;) {
        const int32_t i = pick_next_move(tried);
        if (i == PICK_NONE) break;
        make_move(i);
        ++tried;
        const int32_t v = -quiesce(-beta, -alpha, depth - 1);
        unmake_move(i);
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            best = v;
            if (v >= beta) break;
            if (v > alpha) alpha = v;
        }
    }
    if (best <= -(31999 - ply) && own_check == 0) return 0;
    return best;
}
