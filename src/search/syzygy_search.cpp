#include "search/syzygy_search.h"

#include <vector>

#include "board/geometry.h"
#include "search/shown_line.h"
#include "search/state.h"
#include "tablebase/syzygy.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int RANK_WIN = 1000;         // a win within the fifty-move rule (the loss's rank is the negation)
constexpr int FIFTY_MOVE_MARGIN = 99;  // DTZ of a win plus the clock stays below this: a DTZ rounded
                                       // by one still converts in time

// Whether the last move reset the half-move clock (a capture or a pawn move).
bool clock_reset(const Worker& w) {
    if (w.ply_move[w.ply] == NULL_MOVE_INDEX) return false;
    const MoveEntry& last = w.move_list[w.ply_move[w.ply]];
    return last.captured != 0 || w.board[last.to] == 1 || w.board[last.to] == -1 || is_promotion(last.special);
}

int32_t syzygy_score(SyzygyWdl wdl, int32_t ply, bool rule50) {
    switch (wdl) {
    case SyzygyWdl::win: return SYZYGY_WIN - ply;
    case SyzygyWdl::cursed_win: return rule50 ? 1 : SYZYGY_WIN - ply;
    case SyzygyWdl::draw: return 0;
    case SyzygyWdl::blessed_loss: return rule50 ? -1 : -(SYZYGY_WIN - ply);
    case SyzygyWdl::loss: break;
    }
    return -(SYZYGY_WIN - ply);
}

// A root move's rank: the moves of the best rank are kept.  Wins converted
// within the fifty-move rule rank alike, and the search chooses among them;
// each keeps the DTZ plus the clock within the rule, so the next zeroing
// move comes in time.  After a repetition, or for a win the rule spoils,
// the shorter DTZ ranks higher.  Losses rank alike unless the rule saves
// the game, where the longer DTZ ranks higher.
int root_rank(const SyzygyRootMove& m, int clock, bool repeated) {
    const bool win = m.wdl == SyzygyWdl::win || m.wdl == SyzygyWdl::cursed_win;
    const bool loss = m.wdl == SyzygyWdl::loss || m.wdl == SyzygyWdl::blessed_loss;
    if (win) {
        if (m.dtz + clock <= FIFTY_MOVE_MARGIN && !repeated) return RANK_WIN;
        const int rank = RANK_WIN - (m.dtz + clock);
        return rank > 0 ? rank : 1;
    }
    if (loss) {
        if (m.dtz + clock <= FIFTY_MOVE_PLIES) return -RANK_WIN;
        const int rank = -RANK_WIN + (m.dtz + clock);
        return rank < 0 ? rank : -1;
    }
    return 0;
}

// The root list entry of a table move (-1 when there is none).
int root_index_of(const Worker& w, const SyzygyRootMove& m) {
    const int from = bit_square[m.from], to = bit_square[m.to];
    const int special = m.promotes == 0 ? 0 : 6 - m.promotes;  // Fathom: 1 queen .. 4 knight
    for (int i = 0; i < w.ply_list_start[1]; ++i) {
        const MoveEntry& e = w.move_list[i];
        if (e.from == from && e.to == to && (is_promotion(e.special) ? e.special == special : special == 0)) return i;
    }
    return -1;
}

}  // namespace

bool probe_endgame_tables(Worker& w, int32_t depth, int32_t* score) {
    const TablebaseSettings& tb = w.settings().tablebase;
    const int men = popcount64(w.occupied);
    if (men <= tb.syzygy_men() && SyzygyTables::process().has_table(w)) {
        // Syzygy's position: its value where the tables give it, searched on elsewhere.
        SyzygyWdl wdl = SyzygyWdl::draw;
        if (depth < tb.syzygy_probe_depth || !clock_reset(w) || !SyzygyTables::process().probe_wdl(w, &wdl))
            return false;
        ++w.tb_hits;
        *score = syzygy_score(wdl, w.ply, tb.syzygy_rule50);
        return true;
    }
    if (tb.tb_nalimov > 0 && depth > 0 && men <= tb.tb_nalimov && w.white_pawn_count + w.black_pawn_count <= 3) {
        int32_t own = 0;
        if (tb_probe(*w.tablebases, w, w.ply, &own) == 1) {
            ++w.tb_hits;
            *score = -own;
            return true;
        }
    }
    return false;
}

void keep_table_root_moves(Worker& w) {
    const Settings& s = w.settings();
    const TablebaseSettings& tb = s.tablebase;
    if (tb.syzygy_men() == 0 || popcount64(w.occupied) > tb.syzygy_men()) return;
    if (s.analyze_mode || s.force_mode || s.multi_pv_settings.lines > 1) return;
    const int halfmoves = root_halfmoves(w);
    std::vector<SyzygyRootMove> moves;
    if (!SyzygyTables::process().probe_root(w, tb.syzygy_rule50 ? halfmoves : 0, &moves)) return;
    const bool repeated = w.position_count > 0 && earlier_occurrences(w, halfmoves, 0, 0) > 0;
    const int clock = tb.syzygy_rule50 ? halfmoves : 0;
    int best_rank = -RANK_WIN - 1, best_index = -1, best_dtz = 0;
    std::vector<int> ranks(static_cast<std::size_t>(w.ply_list_start[1]), -RANK_WIN - 2);
    for (const SyzygyRootMove& m : moves) {
        const int i = root_index_of(w, m);
        if (i < 0) continue;
        const int rank = root_rank(m, clock, repeated);
        ranks[static_cast<std::size_t>(i)] = rank;
        // The best DTZ of the best rank: the shortest win, the longest loss.
        const bool better_dtz = rank > 0 ? m.dtz < best_dtz : m.dtz > best_dtz;
        if (rank > best_rank || (rank == best_rank && better_dtz)) {
            best_rank = rank;
            best_index = i;
            best_dtz = m.dtz;
        }
    }
    if (best_index < 0) return;
    // The best move first, then the others of its rank in their order.
    std::vector<MoveEntry> kept{w.move_list[best_index]};
    for (int i = 0; i < w.ply_list_start[1]; ++i)
        if (i != best_index && ranks[static_cast<std::size_t>(i)] == best_rank) kept.push_back(w.move_list[i]);
    for (std::size_t k = 0; k < kept.size(); ++k) w.move_list[k] = kept[k];
    const int count = static_cast<int>(kept.size());
    w.move_top = w.moves_added = count;
    w.ply_list_start[1] = count;
}
