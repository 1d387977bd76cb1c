#include "search/shown_line.h"

#include <algorithm>

#include "board/debug_assert.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "search/alphabeta.h"
#include "search/state.h"

namespace {

// Does move_list[index] keep the mover's king out of reach?
bool leaves_king_safe(Worker& w, int index) {
    w.make_move(index);
    const bool safe = w.king_attacked(-w.side) == 0;
    w.unmake_move(index);
    return safe;
}

// The moves of the position, generated at `begin`; returns the list's end.
int generate_at(Worker& w, int begin) {
    w.move_top = begin;
    w.in_check = w.king_attacked(w.side) == 1 ? 1 : 0;
    w.generate_moves(&w);
    ZAZA_ASSERT(w.move_top <= MOVE_LIST_LIMIT);
    return w.move_top;
}

// Index of the legal move that `m` names (squares and promotion piece),
// generated at `begin`; -1 when there is none.
int find_legal(Worker& w, const MoveEntry& m, int begin) {
    const int end = generate_at(w, begin);
    for (int i = begin; i < end; ++i) {
        const MoveEntry& g = w.move_list[i];
        if (same_move(g, m) && leaves_king_safe(w, i)) return i;
    }
    return -1;
}

bool has_legal_move(Worker& w, int begin) {
    const int end = generate_at(w, begin);
    for (int i = begin; i < end; ++i)
        if (leaves_king_safe(w, i)) return true;
    return false;
}

}  // namespace

// Half-moves without capture or pawn move at the root.  A ponder search's
// root lies one move, the predicted one, past the game position.
int root_halfmoves(Worker& w) {
    if (!w.ponder_move_pending) return w.game().fifty_move_count;
    const int man = w.board[w.decision.ponder_move.to];
    const bool resets =
        w.decision.ponder_move.captured != 0 || man == 1 || man == -1 || is_promotion(w.decision.ponder_move.special);
    return resets ? 0 : w.game().fifty_move_count + 1;
}

// Earlier occurrences of the position just reached, with the same side to
// move, among the `window` half-moves before it.  Entry i of the history is
// the position after the game's (i + 1)th half-move; the position before the
// first one is known only when it is the root (`root_key`).
int earlier_occurrences(Worker& w, int window, int root_index, uint32_t root_key) {
    const int now = w.position_count - 1;
    ZAZA_ASSERT(now >= 0 && now < POSITION_HISTORY_SIZE);
    const uint32_t key = w.position_history[now];
    int count = 0;
    for (int i = now - 2; i >= now - window && i >= -1; i -= 2) {
        if (i >= 0 ? w.position_history[i] == key : root_index == -1 && root_key == key) ++count;
    }
    return count;
}

namespace {

// The move the hash table offers for the position after root move
// move_list[0], as the legal move of that position it names (squares and,
// for a promotion, the queen); from 0 when there is none.
MoveEntry hash_reply(Worker& w) {
    const int32_t saved_top = w.move_top, saved_added = w.moves_added, saved_check = w.in_check;
    const int top = w.ply_list_start[1];
    w.move_list[top] = w.move_list[0];
    w.make_move(top);
    MoveEntry reply{};
    if (const HashMove h = w.lookup_hash_move(); h.valid) {
        const int end = generate_at(w, top + 1);
        for (int i = top + 1; i < end; ++i) {
            const MoveEntry& m = w.move_list[i];
            if (m.from != h.from || m.to != h.to || !leaves_king_safe(w, i)) continue;
            if (reply.from == 0 || !is_under_promotion(m.special)) reply = m;
        }
    }
    w.unmake_move(top);
    w.move_top = saved_top;
    w.moves_added = saved_added;
    w.in_check = saved_check;
    return reply;
}

}  // namespace

int Worker::shown_line_length(int limit) {
    ZAZA_ASSERT(ply == 0);
    if (limit > MAX_PLY - 2) limit = MAX_PLY - 2;
    const int32_t saved_top = move_top, saved_added = moves_added, saved_check = in_check, saved_follow = follow_pv;
    const int root_index = position_count - 1;
    const uint32_t root_key = hash_lo;
    int made[MAX_PLY];
    // Each made move keeps its entry just above the root's list; the
    // generators work above the entries kept.
    int top = ply_list_start[1];
    int halfmoves = root_halfmoves(*this);
    int shown = 0;
    while (shown < limit && pv[0][shown].from != 0 && position_count < POSITION_HISTORY_SIZE) {
        const int i = find_legal(*this, pv[0][shown], top);
        if (i < 0) break;
        move_list[top] = move_list[i];
        const MoveEntry& m = move_list[top];
        const bool resets = m.captured != 0 || board[m.from] == 1 || board[m.from] == -1;
        halfmoves = resets ? 0 : halfmoves + 1;
        make_move(top);
        made[shown++] = top++;
        if (halfmoves >= FIFTY_MOVE_PLIES || earlier_occurrences(*this, halfmoves, root_index, root_key) >= 2 ||
            !has_legal_move(*this, top))
            break;
    }
    for (int k = shown - 1; k >= 0; --k) unmake_move(made[k]);
    move_top = saved_top;
    moves_added = saved_added;
    in_check = saved_check;
    follow_pv = saved_follow;
    return shown;
}

MoveEntry Worker::expected_reply(bool line_known) {
    ZAZA_ASSERT(ply == 0);
    // The line is judged with the chosen move in front (the root search
    // clears the first entry while it tries the moves after the best).
    const MoveEntry line[3] = {pv[0][0], pv[0][1], pv[0][2]};
    pv[0][0] = move_list[0];
    MoveEntry reply{};
    if (line_known && shown_line_length(2) == 2) {
        reply = pv[0][1];
    } else {
        // The line ends after the chosen move: the table may know the reply.
        pv[0][1] = hash_reply(*this);
        pv[0][2].from = 0;
        if (pv[0][1].from != 0 && shown_line_length(2) == 2) reply = pv[0][1];
    }
    std::copy(line, line + 3, pv[0]);
    return reply;
}
