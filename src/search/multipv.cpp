#include "search/multipv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/debug_assert.h"
#include "search/state.h"
#include "search/thinking.h"

MultiPvSettings multi_pv_settings;

namespace {

// The lines of the running decision.
struct RootLines {
    int32_t searched = 1;  // lines searched per iteration
    int32_t shown = 1;     // lines printed per iteration
    int32_t complete = 0;  // lines of the last complete iteration
    int32_t tag = 0;       // multipv number of the line being printed
    RootLine running[MULTI_PV_MAX];
    RootLine last[MULTI_PV_MAX];
};
RootLines lines;

bool same_move(const MoveEntry& a, const MoveEntry& b) {
    return a.from == b.from && a.to == b.to && a.special == b.special;
}

void pv_from(const RootLine& line) { std::memcpy(pv[0], line.pv, sizeof line.pv); }

// Index of `m` among the first `count` root moves, -1 when it is not there.
int32_t root_index_of(const MoveEntry& m, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (same_move(move_list[i], m)) return i;
    return -1;
}

// Moves root entry i to the front; the entries before it move down one place.
void bring_to_front(int32_t i) {
    if (i <= 0) return;
    const MoveEntry m = move_list[i];
    std::memmove(&move_list[1], &move_list[0], static_cast<size_t>(i) * sizeof(MoveEntry));
    move_list[0] = m;
}

}  // namespace

void start_root_lines(int32_t searched, int32_t shown, int32_t legal_moves) {
    const int32_t cap = std::min(legal_moves, MULTI_PV_MAX);
    lines.searched = std::max(1, std::min(std::max(searched, shown), cap));
    lines.shown = std::max(1, std::min(shown, lines.searched));
    lines.complete = 0;
    lines.tag = 0;
}

int32_t root_lines_searched() { return lines.searched; }

int32_t root_line_tag() { return lines.tag; }

bool prepare_root_line(int32_t j, int32_t active, int32_t* bound) {
    ZAZA_ASSERT(j >= 1 && j < lines.searched && active >= 1 && active <= MOVE_LIST_LIMIT);
    const int32_t i = j < lines.complete ? root_index_of(lines.last[j].move, active) : -1;
    if (i < 0) {
        std::memset(pv[0], 0, sizeof pv[0]);
        return false;
    }
    bring_to_front(i);
    pv_from(lines.last[j]);
    *bound = lines.last[j].bound;
    return true;
}

void keep_root_line(int32_t j, int32_t active, int32_t score, int32_t bound) {
    ZAZA_ASSERT(j >= 0 && j < lines.searched && active >= 1 && active <= MOVE_LIST_LIMIT);
    RootLine& line = lines.running[j];
    line.move = move_list[0];
    std::memcpy(line.pv, pv[0], sizeof line.pv);
    // The searches of the moves after the best one clear the row's first entry.
    line.pv[0] = move_list[0];
    line.score = score;
    line.bound = bound;
    const MoveEntry parked = move_list[0];
    std::memmove(&move_list[0], &move_list[1], static_cast<size_t>(active - 1) * sizeof(MoveEntry));
    move_list[active - 1] = parked;
}

void restore_root_lines(int32_t count, int32_t done) {
    ZAZA_ASSERT(done >= 0 && done <= count && count <= MOVE_LIST_LIMIT);
    if (done == 0) return;
    const std::vector<MoveEntry> list(move_list, move_list + count);
    // Line j was parked at count - 1 - j, in front of the lines before it.
    for (int32_t j = 0; j < done; ++j) move_list[j] = list[static_cast<size_t>(count - 1 - j)];
    std::copy(list.begin(), list.begin() + (count - done), move_list + done);
    pv_from(lines.running[0]);
}

void finish_root_lines(int32_t count) {
    restore_root_lines(count, lines.searched);
    RootLine* const begin = lines.running;
    std::stable_sort(begin, begin + lines.searched,
                     [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
    for (int32_t j = 0; j < lines.searched; ++j) {
        move_list[j] = lines.running[j].move;
        lines.last[j] = lines.running[j];
    }
    lines.complete = lines.searched;
    pv_from(lines.last[0]);
}

void print_root_lines() {
    for (int32_t j = 0; j < lines.shown && j < lines.complete; ++j) {
        pv_from(lines.last[j]);
        lines.tag = lines.shown > 1 ? j + 1 : 0;
        print_pv(lines.last[j].score);
    }
    lines.tag = 0;
    if (lines.complete > 0) pv_from(lines.last[0]);
}

void print_first_line(int32_t score) {
    // With several lines the first one is shown already when it is the last
    // complete iteration's first line.
    const RootLine& shown = lines.last[0];
    if (lines.searched > 1 && lines.complete > 0 && same_move(pv[0][0], shown.move) && score == shown.score) return;
    lines.tag = lines.shown > 1 ? 1 : 0;
    print_pv(score);
    lines.tag = 0;
}

int32_t first_line_score() { return lines.last[0].score; }

int32_t first_line_bound() { return lines.last[0].bound; }

const RootLine* complete_root_lines() { return lines.last; }

int32_t complete_root_line_count() { return lines.complete; }

int32_t choose_root_line(int32_t i, int32_t count) {
    ZAZA_ASSERT(i >= 0 && i < lines.complete);
    bring_to_front(root_index_of(lines.last[i].move, count));
    pv_from(lines.last[i]);
    return lines.last[i].score;
}
