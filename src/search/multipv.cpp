/*
 * Keeps a decision's MultiPV lines and rearranges the worker's root list and PV table around them.
 * Each line j is searched with the untaken root moves at the front; keep_root_line records it in
 * running[j] and parks its move at the end of the active range. restore_root_lines brings parked
 * moves back to the front, and finish_root_lines sorts the lines by score into last[], which the
 * next iteration and the final choice read.
 */
#include "search/multipv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/debug_assert.h"
#include "search/root_state.h"
#include "search/state.h"
#include "search/thinking.h"

namespace {

RootLines& lines_of(Worker& w) { return w.root_state.get().lines; }

// Copies the whole MAX_PLY row, so nothing of the previous PV survives past the line's end.
void pv_from(Worker& w, const RootLine& line) { std::memcpy(w.pv[0], line.pv, sizeof line.pv); }

// Index of `m` among the first `count` root moves, -1 when it is not there.
int32_t root_index_of(const Worker& w, const MoveEntry& m, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (same_move(w.move_list[i], m)) return i;
    return -1;
}

// Moves root entry i to the front; the entries before it move down one place.
void bring_to_front(Worker& w, int32_t i) {
    // Index 0 is already in front, and -1 (a move not found) leaves the list untouched.
    if (i <= 0) return;
    const MoveEntry m = w.move_list[i];
    std::memmove(&w.move_list[1], &w.move_list[0], static_cast<size_t>(i) * sizeof(MoveEntry));
    w.move_list[0] = m;
}

}  // namespace

void start_root_lines(Worker& w, int32_t searched, int32_t shown, int32_t legal_moves) {
    RootLines& lines = lines_of(w);
    // With 3 legal moves, searched 1 and shown 5: cap 3, searched 3, shown 3; with no legal move
    // both still come out as 1.
    const int32_t cap = std::min(legal_moves, MULTI_PV_MAX);
    lines.searched = std::max(1, std::min(std::max(searched, shown), cap));
    lines.shown = std::max(1, std::min(shown, lines.searched));
    lines.complete = 0;
    lines.tag = 0;
}

int32_t root_lines_searched(Worker& w) { return lines_of(w).searched; }

int32_t root_line_tag(Worker& w) { return lines_of(w).tag; }

bool prepare_root_line(Worker& w, int32_t j, int32_t active, int32_t* bound) {
    RootLines& lines = lines_of(w);
    ZAZA_ASSERT(j >= 1 && j < lines.searched && active >= 1 && active <= MOVE_LIST_LIMIT);
    // A j at or beyond the last complete iteration's line count, or a move parked by an earlier
    // line of this iteration, gives -1.
    const int32_t i = j < lines.complete ? root_index_of(w, lines.last[j].move, active) : -1;
    if (i < 0) {
        // A cleared pv[0] gives line j no PV hints from a stale line.
        std::memset(w.pv[0], 0, sizeof w.pv[0]);
        return false;
    }
    bring_to_front(w, i);
    pv_from(w, lines.last[j]);
    *bound = lines.last[j].bound;
    return true;
}

void keep_root_line(Worker& w, int32_t j, int32_t active, int32_t score, int32_t bound) {
    RootLines& lines = lines_of(w);
    ZAZA_ASSERT(j >= 0 && j < lines.searched && active >= 1 && active <= MOVE_LIST_LIMIT);
    RootLine& line = lines.running[j];
    line.move = w.move_list[0];
    std::memcpy(line.pv, w.pv[0], sizeof line.pv);
    // The searches of the moves after the best one clear the row's first entry.
    line.pv[0] = w.move_list[0];
    line.score = score;
    line.bound = bound;
    const MoveEntry parked = w.move_list[0];
    // With active 4, [A,B,C,D] becomes [B,C,D,A], so line j + 1 sees B, C, D at the front.
    std::memmove(&w.move_list[0], &w.move_list[1], static_cast<size_t>(active - 1) * sizeof(MoveEntry));
    w.move_list[active - 1] = parked;
}

void restore_root_lines(Worker& w, int32_t count, int32_t done) {
    ZAZA_ASSERT(done >= 0 && done <= count && count <= MOVE_LIST_LIMIT);
    if (done == 0) return;
    // A copy is needed because the loop writes into the array it reads.
    const std::vector<MoveEntry> list(w.move_list, w.move_list + count);
    // Line j was parked at count - 1 - j, in front of the lines before it.
    for (int32_t j = 0; j < done; ++j) w.move_list[j] = list[static_cast<size_t>(count - 1 - j)];
    // With count 5 and done 2, [X,Y,Z,L1,L0] becomes [L0,L1,X,Y,Z].
    std::copy(list.begin(), list.begin() + (count - done), w.move_list + done);
    pv_from(w, lines_of(w).running[0]);
}

void finish_root_lines(Worker& w, int32_t count) {
    RootLines& lines = lines_of(w);
    restore_root_lines(w, count, lines.searched);
    RootLine* const begin = lines.running;
    // Stable sorting keeps lines with equal scores in the order they were searched.
    std::stable_sort(begin, begin + lines.searched,
                     [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
    for (int32_t j = 0; j < lines.searched; ++j) {
        // Restoring put exactly these moves in the first places, so rewriting them only reorders
        // them.
        w.move_list[j] = lines.running[j].move;
        lines.last[j] = lines.running[j];
    }
    lines.complete = lines.searched;
    pv_from(w, lines.last[0]);
}

void show_root_lines(Worker& w) {
    RootLines& lines = lines_of(w);
    for (int32_t j = 0; j < lines.shown && j < lines.complete; ++j) {
        pv_from(w, lines.last[j]);
        // tag holds the 1-based line number only during each show_pv call, and stays 0 with a
        // single shown line.
        lines.tag = lines.shown > 1 ? j + 1 : 0;
        w.show_pv(lines.last[j].score);
    }
    lines.tag = 0;
    // The loop left the last shown line's PV in pv[0].
    if (lines.complete > 0) pv_from(w, lines.last[0]);
}

void show_first_line(Worker& w, int32_t score) {
    RootLines& lines = lines_of(w);
    // With several lines the first one is shown already when it is the last
    // complete iteration's first line.
    const RootLine& shown = lines.last[0];
    if (lines.searched > 1 && lines.complete > 0 && same_move(w.pv[0][0], shown.move) && score == shown.score) return;
    lines.tag = lines.shown > 1 ? 1 : 0;
    w.show_pv(score);
    lines.tag = 0;
}

int32_t first_line_score(Worker& w) { return lines_of(w).last[0].score; }

int32_t first_line_bound(Worker& w) { return lines_of(w).last[0].bound; }

const RootLine* complete_root_lines(Worker& w) { return lines_of(w).last; }

int32_t complete_root_line_count(Worker& w) { return lines_of(w).complete; }

int32_t choose_root_line(Worker& w, int32_t i, int32_t count) {
    RootLines& lines = lines_of(w);
    ZAZA_ASSERT(i >= 0 && i < lines.complete);
    // The chosen line's move at the front keeps move_list[0] and pv[0] naming the same move.
    bring_to_front(w, root_index_of(w, lines.last[i].move, count));
    pv_from(w, lines.last[i]);
    return lines.last[i].score;
}
