#include "tablebase/tbgen.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "tablebase/tbfiles.h"
#include "tablebase/tbindex.h"

namespace {

// Working marks; never written to a file.
constexpr int8_t OPEN = -126;        // value not settled yet
constexpr int8_t NO_CONVERT = -126;  // no capture or promotion available
constexpr int MAX_WIN = 125;         // longest win a byte can hold
constexpr int MAX_LOSS_BYTE = 127;   // longest loss a byte can hold

// ---- attack tables on squares 0..63 ----------------------------------------
constexpr uint64_t bit(int s) { return uint64_t{1} << s; }

struct AttackTables {
    uint64_t knight[64] = {}, king[64] = {}, pawn[2][64] = {};
    uint64_t rook_ray[64] = {}, bishop_ray[64] = {};
    uint64_t between[64][64] = {};  // squares strictly between two squares of a line
};

constexpr AttackTables make_attacks() {
    AttackTables a;
    constexpr int kn[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int s = 0; s < 64; ++s) {
        const int f = s & 7, r = s >> 3;
        for (auto& d : kn) {
            int ff = f + d[0], rr = r + d[1];
            if (ff >= 0 && ff < 8 && rr >= 0 && rr < 8) a.knight[s] |= bit(rr * 8 + ff);
        }
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                int ff = f + df, rr = r + dr;
                if ((df || dr) && ff >= 0 && ff < 8 && rr >= 0 && rr < 8) a.king[s] |= bit(rr * 8 + ff);
            }
        for (int df = -1; df <= 1; df += 2) {
            if (f + df < 0 || f + df > 7) continue;
            if (r < 7) a.pawn[0][s] |= bit((r + 1) * 8 + f + df);
            if (r > 0) a.pawn[1][s] |= bit((r - 1) * 8 + f + df);
        }
        for (int t = 0; t < 64; ++t) {
            const int tf = t & 7, tr = t >> 3;
            if (t == s) continue;
            int df = (tf > f) - (tf < f), dr = (tr > r) - (tr < r);
            bool line = (f == tf || r == tr);
            bool diag = (tf - f == tr - r) || (tf - f == r - tr);
            if (line) a.rook_ray[s] |= bit(t);
            if (diag) a.bishop_ray[s] |= bit(t);
            if (line || diag)
                for (int x = f + df, y = r + dr; x != tf || y != tr; x += df, y += dr)
                    a.between[s][t] |= bit(y * 8 + x);
        }
    }
    return a;
}

constexpr AttackTables attacks = make_attacks();
constexpr const auto& knight_att = attacks.knight;
constexpr const auto& king_att = attacks.king;
constexpr const auto& pawn_att = attacks.pawn;
constexpr const auto& rook_ray = attacks.rook_ray;
constexpr const auto& bishop_ray = attacks.bishop_ray;
constexpr const auto& between_sq = attacks.between;

// ---- positions of the generator -----------------------------------------------
// A TbPosition plus which men are still on the board.
struct Board {
    TbPosition pos;
    unsigned alive;  // bit m set: man m on the board
    uint64_t occ;
};

Board make_board(const TbPosition& p) {
    Board b{p, (1u << p.count) - 1, 0};
    for (int m = 0; m < p.count; ++m) b.occ |= bit(p.man[m].square);
    return b;
}

bool attacked_by(const Board& b, int target, int colour) {
    const uint64_t t = bit(target);
    for (int m = 0; m < b.pos.count; ++m) {
        if (!(b.alive & (1u << m)) || b.pos.man[m].colour != colour) continue;
        const int s = b.pos.man[m].square;
        switch (b.pos.man[m].type) {
        case 1:
            if (pawn_att[colour][s] & t) return true;
            break;
        case 2:
            if (knight_att[s] & t) return true;
            break;
        case 3:
            if ((bishop_ray[s] & t) && !(between_sq[s][target] & b.occ)) return true;
            break;
        case 4:
            if ((rook_ray[s] & t) && !(between_sq[s][target] & b.occ)) return true;
            break;
        case 5:
            if (((rook_ray[s] | bishop_ray[s]) & t) && !(between_sq[s][target] & b.occ)) return true;
            break;
        case 6:
            if (king_att[s] & t) return true;
            break;
        }
    }
    return false;
}

inline int king_square(const Board& b, int colour) { return b.pos.man[colour].square; }  // men 0 and 1 are the kings

struct Move {
    int8_t man, to, captured, promotion;  // captured: man index or -1; promotion: type or 0
};

const int ROOK_DIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int BISHOP_DIRS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Squares a piece of `type` on `s` reaches on a board occupied by `occ`
// (the first occupied square of a line included).
uint64_t piece_targets(int type, int s, uint64_t occ) {
    if (type == 2) return knight_att[s];
    if (type == 6) return king_att[s];
    uint64_t out = 0;
    auto walk = [&](const int(*dirs)[2]) {
        for (int d = 0; d < 4; ++d) {
            int f = (s & 7) + dirs[d][0], r = (s >> 3) + dirs[d][1];
            while (f >= 0 && f < 8 && r >= 0 && r < 8) {
                out |= bit(r * 8 + f);
                if (occ & bit(r * 8 + f)) break;
                f += dirs[d][0];
                r += dirs[d][1];
            }
        }
    };
    if (type == 4 || type == 5) walk(ROOK_DIRS);
    if (type == 3 || type == 5) walk(BISHOP_DIRS);
    return out;
}

int man_on(const Board& b, int s) {
    for (int m = 0; m < b.pos.count; ++m)
        if ((b.alive & (1u << m)) && b.pos.man[m].square == s) return m;
    return -1;
}

// Pseudo-legal moves of `colour` (the enemy king is never a target).
int generate(const Board& b, int colour, Move* out) {
    int n = 0;
    for (int m = 0; m < b.pos.count; ++m) {
        if (!(b.alive & (1u << m)) || b.pos.man[m].colour != colour) continue;
        const int s = b.pos.man[m].square;
        const int type = b.pos.man[m].type;
        auto add = [&](int to) {
            int victim = (b.occ & bit(to)) ? man_on(b, to) : -1;
            if (victim >= 0 && (b.pos.man[victim].colour == colour || b.pos.man[victim].type == 6)) return;
            const int last_rank = colour == 0 ? 7 : 0;
            if (type == 1 && (to >> 3) == last_rank) {
                for (int p = 5; p >= 2; --p)
                    out[n++] = {static_cast<int8_t>(m), static_cast<int8_t>(to), static_cast<int8_t>(victim),
                                static_cast<int8_t>(p)};
            } else {
                out[n++] = {static_cast<int8_t>(m), static_cast<int8_t>(to), static_cast<int8_t>(victim), 0};
            }
        };
        if (type == 1) {
            const int step = colour == 0 ? 8 : -8;
            const int start_rank = colour == 0 ? 1 : 6;
            if (!(b.occ & bit(s + step))) {
                add(s + step);
                if ((s >> 3) == start_rank && !(b.occ & bit(s + 2 * step))) add(s + 2 * step);
            }
            uint64_t caps = pawn_att[colour][s] & b.occ;
            while (caps) {
                add(__builtin_ctzll(caps));
                caps &= caps - 1;
            }
        } else {
            uint64_t targets = piece_targets(type, s, b.occ);
            while (targets) {
                add(__builtin_ctzll(targets));
                targets &= targets - 1;
            }
        }
    }
    return n;
}

Board after(const Board& b, const Move& mv) {
    Board a = b;
    a.occ &= ~bit(a.pos.man[mv.man].square);
    if (mv.captured >= 0) {
        a.alive &= ~(1u << mv.captured);
        a.occ &= ~bit(a.pos.man[mv.captured].square);
    }
    a.pos.man[mv.man].square = mv.to;
    a.occ |= bit(mv.to);
    if (mv.promotion) a.pos.man[mv.man].type = mv.promotion;
    return a;
}

// ---- stored values ------------------------------------------------------------
// The value of a position for its side to move, given the value `w` of the
// position after its move (for the opponent).
inline int8_t back_one(int8_t w) {
    if (w < 0 && w >= -MAX_WIN) return static_cast<int8_t>(1 - w);  // the opponent mates: we are mated a move later
    if (w > 0) return static_cast<int8_t>(-w);                      // the opponent is mated: we mate
    return 0;                                                       // draw, or a value the table cannot tell
}

// Ordering key: higher is better for the side to move.
inline int preference(int8_t v) { return v < 0 ? 1000 + v : v == 0 ? 0 : -1000 + v; }

// ---- tables in memory -----------------------------------------------------------
struct Values {
    std::vector<int8_t> side[2];
};
std::map<int, Values> tables_in_memory;
std::set<int> generated_this_run;

// Value, for the side that moved, of a position that left the table through
// a capture or a promotion; `mover` is the colour that made the move.
int8_t converted_value(const Board& b, int mover, uint64_t* anomalies) {
    int counts[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int m = 0; m < b.pos.count; ++m)
        if ((b.alive & (1u << m)) && b.pos.man[m].type != 6) ++counts[b.pos.man[m].type - 1 + 5 * b.pos.man[m].colour];
    int t = tb_find_material(counts);
    if (t == 0) return 0;  // bare kings
    const bool swap = t < 0;
    if (swap) t = -t;
    const TbPosition& tpl = tb_men(t);
    TbPosition p = tpl;
    unsigned used = 0;
    for (int k = 0; k < tpl.count; ++k) {
        const int want_colour = swap ? 1 - tpl.man[k].colour : tpl.man[k].colour;
        for (int m = 0; m < b.pos.count; ++m) {
            if (!(b.alive & (1u << m)) || (used & (1u << m))) continue;
            if (b.pos.man[m].colour != want_colour || b.pos.man[m].type != tpl.man[k].type) continue;
            used |= 1u << m;
            p.man[k].square = static_cast<int8_t>(swap ? b.pos.man[m].square ^ 56 : b.pos.man[m].square);
            break;
        }
    }
    const int to_move = swap ? mover : 1 - mover;  // the side to move after the move, in the other table's view
    const auto found = tables_in_memory.find(t);
    if (found == tables_in_memory.end()) {
        ++*anomalies;
        return 0;
    }
    const int8_t w = found->second.side[to_move][tb_index_of(t, p)];
    if (w < -MAX_WIN) ++*anomalies;
    return back_one(w);
}

// ---- files ------------------------------------------------------------------------
std::string file_path(const std::string& dir, int table, int side) {
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + tb_combinations[table].name + (side ? ".nbb" : ".nbw");
}

bool regular_file_of_size(const std::string& path, uint64_t size) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == size && !error;
}

bool read_file(const std::string& path, std::vector<int8_t>* out, uint64_t size) {
    if (!regular_file_of_size(path, size)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->resize(size);
    const bool ok = std::fread(out->data(), 1, size, f) == size;
    std::fclose(f);
    return ok;
}

// Counts the bytes of the file at `path` that differ from `data`; false when
// there is no regular file of that length to compare with.
bool count_changes(const std::string& path, const std::vector<int8_t>& data, uint64_t* changed) {
    if (!regular_file_of_size(path, data.size())) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    constexpr std::size_t CHUNK = 1 << 20;
    std::vector<int8_t> old(CHUNK);
    uint64_t at = 0, differ = 0;
    while (at < data.size()) {
        const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(CHUNK, data.size() - at));
        if (std::fread(old.data(), 1, want, f) != want) break;
        for (std::size_t k = 0; k < want; ++k) differ += old[k] != data[at + k];
        at += want;
    }
    std::fclose(f);
    if (at != data.size()) return false;
    *changed += differ;
    return true;
}

bool write_file(const std::string& path, const std::vector<int8_t>& data) {
    const std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

// Tables reached from `table` by one capture or promotion.
std::vector<int> dependencies(int table) {
    std::set<int> out;
    const TbPosition& tpl = tb_men(table);
    int base[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int m = 0; m < tpl.count; ++m)
        if (tpl.man[m].type != 6) ++base[tpl.man[m].type - 1 + 5 * tpl.man[m].colour];
    auto note = [&](const int* counts) {
        int t = tb_find_material(counts);
        if (t < 0) t = -t;
        if (t != 0 && t != table) out.insert(t);
    };
    for (int i = 0; i < 10; ++i) {
        if (!base[i]) continue;
        int c[10];
        std::memcpy(c, base, sizeof c);
        --c[i];
        note(c);  // a capture
        if (i % 5 != 0) continue;
        for (int promo = 1; promo < 5; ++promo) {  // a pawn of this colour promotes
            std::memcpy(c, base, sizeof c);
            --c[i];
            ++c[i + promo];
            note(c);
            for (int j = 0; j < 10; ++j) {  // ... taking a man
                if ((j < 5) == (i < 5) || !c[j]) continue;
                int d[10];
                std::memcpy(d, c, sizeof d);
                --d[j];
                note(d);
            }
        }
    }
    return {out.begin(), out.end()};
}

// ---- the retrograde analysis ----------------------------------------------------------
// A double step of the side to move that lands beside an enemy pawn able to
// take it en passant.  The table holds the position after the step without
// that right, so the step is worth the worse (for the mover) of two values:
// the table's value of the position it reaches, and `capped`, what the best
// capture en passant leaves the mover.  When the capture is the opponent's
// only legal move, the table's value (stalemate or mate) means nothing and
// the step is worth `capped` alone: it is then counted with the conversions.
struct EnPassantStep {
    uint32_t from;  // index of the position before the step
    uint32_t to;    // index of the position after it
    int8_t capped;  // value for the mover when the opponent takes en passant
    bool only;      // the capture is the opponent's only legal move
};

class Generator {
  public:
    Generator(int table, std::FILE* progress)
        : table_(table), size_(tb_combinations[table].size), progress_(progress) {}

    TbGenReport run(Values* out) {
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < 2; ++s) {
            val_[s].assign(size_, OPEN);
            conv_[s].assign(size_, NO_CONVERT);
            mark_[s].assign(size_ / 64 + 1, 0);
        }
        initial_pass();
        iterate();
        TbGenReport r = finish();
        for (int s = 0; s < 2; ++s) {
            out->side[s].swap(val_[s]);
            conv_[s] = {};
            mark_[s] = {};
            ep_steps_[s] = {};
        }
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r;
    }

  private:
    int table_;
    uint64_t size_;
    std::FILE* progress_;
    std::vector<int8_t> val_[2], conv_[2];
    std::vector<uint64_t> mark_[2];
    std::vector<uint32_t> frontier_[2];
    std::vector<EnPassantStep> ep_steps_[2];  // by side to move, in rising `from` order
    int max_conversion_ply_ = 0;
    uint64_t anomalies_ = 0;
    bool overflow_ = false;

    bool show_progress() const { return progress_ && size_ >= 2000000; }

    // A legal position of the table with `side` to move, or false.
    bool legal_at(uint64_t index, int side, Board* b) const {
        TbPosition p;
        if (!tb_decode(table_, index, &p)) return false;
        if (king_att[p.man[0].square] & bit(p.man[1].square)) return false;
        if (tb_index_of(table_, p) != index) return false;  // another index stands for this position
        *b = make_board(p);
        return !attacked_by(*b, king_square(*b, 1 - side), side);
    }

    void initial_pass() {
        Move moves[128];
        uint64_t next_report = size_ / 10;
        for (uint64_t i = 0; i < size_; ++i) {
            if (show_progress() && i >= next_report) {
                std::fprintf(progress_, "%s: first pass %d%%\n", tb_combinations[table_].name,
                             static_cast<int>(i * 100 / size_));
                std::fflush(progress_);
                next_report += size_ / 10;
            }
            for (int s = 0; s < 2; ++s) {
                Board b;
                if (!legal_at(i, s, &b)) {
                    val_[s][i] = TB_VALUE_BROKEN;
                    continue;
                }
                const int n = generate(b, s, moves);
                int legal = 0;
                int8_t best = NO_CONVERT;
                for (int k = 0; k < n; ++k) {
                    const Board a = after(b, moves[k]);
                    if (attacked_by(a, king_square(a, s), 1 - s)) continue;
                    ++legal;
                    int8_t v = 0;
                    if (moves[k].captured < 0 && !moves[k].promotion) {
                        if (!is_double_step(b, moves[k]) || !note_double_step(i, s, b, moves[k], a, &v)) continue;
                    } else {
                        v = converted_value(a, s, &anomalies_);
                    }
                    if (best == NO_CONVERT || preference(v) > preference(best)) best = v;
                }
                if (legal == 0) {
                    const bool in_check = attacked_by(b, king_square(b, s), 1 - s);
                    val_[s][i] = in_check ? 1 : 0;
                    if (in_check) frontier_[s].push_back(static_cast<uint32_t>(i));
                    continue;
                }
                conv_[s][i] = best;
                if (best != NO_CONVERT) note_level(best);
            }
        }
    }

    // The ply of the level that settles value `v` (0 for a draw).
    static int level_of(int8_t v) { return v < 0 ? -2 * v - 1 : v > 0 ? 2 * (v - 1) : 0; }
    // The iteration runs at least up to the level of `v`.
    void note_level(int8_t v) {
        if (level_of(v) > max_conversion_ply_) max_conversion_ply_ = level_of(v);
    }

    static bool is_double_step(const Board& b, const Move& mv) {
        const int from = b.pos.man[mv.man].square;
        return b.pos.man[mv.man].type == 1 && (mv.to - from == 16 || from - mv.to == 16);
    }

    // A legal double step `step` of `side` from position `index` (`a` the
    // board after it): when the opponent may take en passant, records it in
    // ep_steps_.  Returns true, with the step's value in *value, when that
    // capture is the opponent's only legal move (the step is then a
    // conversion).
    bool note_double_step(uint64_t index, int side, const Board& b, const Move& step, const Board& a, int8_t* value) {
        const int them = 1 - side;
        const int to = step.to;
        const int passed = (b.pos.man[step.man].square + to) / 2;
        bool can_take = false;
        int8_t best = 0;  // the best capture for the opponent, its view
        for (int m = 0; m < a.pos.count; ++m) {
            const TbMan& man = a.pos.man[m];
            if (!(a.alive & (1u << m)) || man.colour != them || man.type != 1) continue;
            const int file_gap = (man.square & 7) - (to & 7);
            if ((man.square >> 3) != (to >> 3) || file_gap * file_gap != 1) continue;
            const Board c = after(a, {static_cast<int8_t>(m), static_cast<int8_t>(passed), step.man, 0});
            if (attacked_by(c, king_square(c, them), side)) continue;
            const int8_t v = converted_value(c, them, &anomalies_);
            if (!can_take || preference(v) > preference(best)) best = v;
            can_take = true;
        }
        if (!can_take) return false;
        Move replies[128];
        const int n = generate(a, them, replies);
        bool only = true;
        for (int k = 0; k < n && only; ++k) {
            const Board c = after(a, replies[k]);
            only = attacked_by(c, king_square(c, them), side);
        }
        const int8_t capped = back_one(best);
        ep_steps_[side].push_back(
            {static_cast<uint32_t>(index), static_cast<uint32_t>(tb_index_of(table_, a.pos)), capped, only});
        if (!only) note_level(capped);
        *value = capped;
        return only;
    }

    // The recorded double step of `side` from `from` to any of the `count`
    // indices `to` (a position's twin indices), or null.
    const EnPassantStep* ep_step(int side, uint64_t from, const uint64_t* to, int count) const {
        const std::vector<EnPassantStep>& steps = ep_steps_[side];
        auto it = std::lower_bound(steps.begin(), steps.end(), from,
                                   [](const EnPassantStep& e, uint64_t f) { return e.from < f; });
        for (; it != steps.end() && it->from == from; ++it)
            for (int k = 0; k < count; ++k)
                if (it->to == to[k]) return &*it;
        return nullptr;
    }

    // Calls f(index, double_step) for every position with `mover` to move that
    // reaches position `b` by a move that neither captures nor promotes;
    // `double_step` tells a pawn's double step.
    template <typename F>
    void predecessors(const Board& b, int mover, F&& f) const {
        for (int m = 0; m < b.pos.count; ++m) {
            if (b.pos.man[m].colour != mover) continue;
            const int s = b.pos.man[m].square;
            const int type = b.pos.man[m].type;
            uint64_t from = 0;
            if (type == 1) {
                const int step = mover == 0 ? -8 : 8;
                const int back = s + step;
                const int back_rank = back >> 3;
                if (back_rank >= 1 && back_rank <= 6 && !(b.occ & bit(back))) {
                    from |= bit(back);
                    const int double_rank = mover == 0 ? 3 : 4;
                    if ((s >> 3) == double_rank && !(b.occ & bit(back + step))) from |= bit(back + step);
                }
            } else {
                from = piece_targets(type, s, b.occ) & ~b.occ;
            }
            while (from) {
                const int t = __builtin_ctzll(from);
                from &= from - 1;
                TbPosition p = b.pos;
                p.man[m].square = static_cast<int8_t>(t);
                if (king_att[p.man[0].square] & bit(p.man[1].square)) continue;  // such pairs have no index
                uint64_t indices[2];
                const int count = tb_all_indices(table_, p, indices);
                const bool double_step = type == 1 && (t - s == 16 || s - t == 16);
                for (int k = 0; k < count; ++k) f(indices[k], double_step);
            }
        }
    }

    // Whether every move of the position loses, none later than `loss`.
    bool all_moves_lose(uint64_t index, int side, int8_t loss) const {
        const int8_t c = conv_[side][index];
        if (c != NO_CONVERT && (c <= 0 || c > loss)) return false;
        TbPosition p;
        tb_decode(table_, index, &p);
        const Board b = make_board(p);
        Move moves[128];
        const int n = generate(b, side, moves);
        for (int k = 0; k < n; ++k) {
            if (moves[k].captured >= 0 || moves[k].promotion) continue;
            const Board a = after(b, moves[k]);
            if (attacked_by(a, king_square(a, side), 1 - side)) continue;
            const uint64_t to = tb_index_of(table_, a.pos);
            const int8_t w = val_[1 - side][to];
            const bool lost = w < 0 && w >= -MAX_WIN;  // the opponent wins
            if (is_double_step(b, moves[k])) {
                if (const EnPassantStep* e = ep_step(side, index, &to, 1)) {
                    if (e->only || lost || (e->capped > 0 && e->capped <= loss)) continue;
                    return false;
                }
            }
            if (!lost) return false;
        }
        return true;
    }

    void iterate() {
        for (int ply = 1;; ++ply) {
            const bool win_level = ply % 2 == 1;
            const int8_t value = static_cast<int8_t>(win_level ? -(ply + 1) / 2 : ply / 2 + 1);
            if ((win_level && (ply + 1) / 2 > MAX_WIN) || (!win_level && ply / 2 + 1 > MAX_LOSS_BYTE)) {
                overflow_ = !frontier_[0].empty() || !frontier_[1].empty() || ply <= max_conversion_ply_;
                return;
            }
            std::vector<uint32_t> next[2];
            std::vector<uint32_t> candidates[2];
            for (int s = 0; s < 2; ++s) {
                const int mover = 1 - s;
                for (uint32_t i : frontier_[s]) {
                    TbPosition p;
                    tb_decode(table_, i, &p);
                    uint64_t reached[2];
                    int reached_count = 0;
                    predecessors(make_board(p), mover, [&](uint64_t j, bool double_step) {
                        if (val_[mover][j] != OPEN) return;
                        if (double_step && !ep_steps_[mover].empty()) {
                            // A step the opponent may take en passant settles nothing
                            // when the capture is its only move (a conversion), and wins
                            // here only when the capture loses no faster for the opponent.
                            if (!reached_count) reached_count = tb_all_indices(table_, p, reached);
                            const EnPassantStep* e = ep_step(mover, j, reached, reached_count);
                            if (e && (e->only || (win_level && !(e->capped < 0 && e->capped >= value)))) return;
                        }
                        if (win_level) {
                            val_[mover][j] = value;
                            next[mover].push_back(static_cast<uint32_t>(j));
                        } else if (!(mark_[mover][j / 64] & bit(static_cast<int>(j % 64)))) {
                            mark_[mover][j / 64] |= bit(static_cast<int>(j % 64));
                            candidates[mover].push_back(static_cast<uint32_t>(j));
                        }
                    });
                }
            }
            // Positions whose best capture or promotion gives exactly this value.
            if (ply <= max_conversion_ply_) {
                for (int s = 0; s < 2; ++s) {
                    const int8_t* c = conv_[s].data();
                    const int8_t* end = c + size_;
                    for (const int8_t* q = c;
                         (q = static_cast<const int8_t*>(std::memchr(q, static_cast<unsigned char>(value),
                                                                     static_cast<std::size_t>(end - q)))) != nullptr;
                         ++q) {
                        const uint64_t j = static_cast<uint64_t>(q - c);
                        if (val_[s][j] != OPEN) continue;
                        if (win_level) {
                            val_[s][j] = value;
                            next[s].push_back(static_cast<uint32_t>(j));
                        } else if (!(mark_[s][j / 64] & bit(static_cast<int>(j % 64)))) {
                            mark_[s][j / 64] |= bit(static_cast<int>(j % 64));
                            candidates[s].push_back(static_cast<uint32_t>(j));
                        }
                    }
                }
            }
            // Double steps whose capture en passant gives exactly this value: a
            // win once the position after the step is lost for the opponent
            // (then no later than now), a loss in any case.
            for (int s = 0; s < 2; ++s)
                for (const EnPassantStep& e : ep_steps_[s]) {
                    if (e.only || e.capped != value || val_[s][e.from] != OPEN) continue;
                    if (win_level) {
                        if (val_[1 - s][e.to] <= 0) continue;
                        val_[s][e.from] = value;
                        next[s].push_back(e.from);
                    } else if (!(mark_[s][e.from / 64] & bit(static_cast<int>(e.from % 64)))) {
                        mark_[s][e.from / 64] |= bit(static_cast<int>(e.from % 64));
                        candidates[s].push_back(e.from);
                    }
                }
            if (!win_level) {
                for (int s = 0; s < 2; ++s) {
                    for (uint32_t j : candidates[s]) {
                        mark_[s][j / 64] &= ~bit(static_cast<int>(j % 64));
                        if (all_moves_lose(j, s, value)) next[s].push_back(j);
                    }
                    for (uint32_t j : next[s]) val_[s][j] = value;
                }
            }
            frontier_[0].swap(next[0]);
            frontier_[1].swap(next[1]);
            if (show_progress())
                std::fprintf(progress_, "%s: ply %d, %zu positions\n", tb_combinations[table_].name, ply,
                             frontier_[0].size() + frontier_[1].size());
            if (frontier_[0].empty() && frontier_[1].empty() && ply >= max_conversion_ply_) return;
        }
    }

    TbGenReport finish() {
        TbGenReport r;
        r.table = table_;
        r.overflow = overflow_;
        for (int s = 0; s < 2; ++s)
            for (uint64_t i = 0; i < size_; ++i) {
                int8_t& v = val_[s][i];
                if (v == OPEN) v = overflow_ ? TB_VALUE_UNKNOWN : 0;
                if (v == TB_VALUE_BROKEN || v == TB_VALUE_UNKNOWN) continue;
                ++r.positions;
                if (v < 0) {
                    ++r.wins[s];
                    if (-v > r.longest_win[s]) r.longest_win[s] = -v;
                } else if (v > 0) {
                    ++r.losses[s];
                    if (v - 1 > r.longest_loss[s]) r.longest_loss[s] = v - 1;
                } else {
                    ++r.draws[s];
                }
            }
        if (anomalies_ && progress_)
            std::fprintf(progress_, "%s: %llu moves led to positions the smaller tables could not tell\n",
                         tb_combinations[table_].name, static_cast<unsigned long long>(anomalies_));
        return r;
    }
};

bool ensure_table(const std::string& dir, int table, bool regenerate, std::FILE* progress,
                  std::vector<TbGenReport>* reports, std::string* error);

bool generate_table(const std::string& dir, int table, std::FILE* progress, std::vector<TbGenReport>* reports,
                    std::string* error) {
    for (int dep : dependencies(table))
        if (!ensure_table(dir, dep, false, progress, reports, error)) return false;
    Values values;
    Generator g(table, progress);
    TbGenReport r = g.run(&values);
    for (int s = 0; s < 2; ++s) {
        const std::string path = file_path(dir, table, s);
        if (count_changes(path, values.side[s], &r.changed)) r.replaced = true;
        if (!write_file(path, values.side[s])) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    if (progress) {
        std::fprintf(progress,
                     "%s: %llu positions; first side to move wins in at most %d, loses in at most %d moves; "
                     "second side to move wins in at most %d, loses in at most %d moves; %.1f s%s\n",
                     tb_combinations[table].name, static_cast<unsigned long long>(r.positions), r.longest_win[0],
                     r.longest_loss[0], r.longest_win[1], r.longest_loss[1], r.seconds,
                     r.overflow ? " (some distances too long for a byte: stored as unknown)" : "");
        if (r.replaced)
            std::fprintf(progress, "%s: %llu positions changed value against the files overwritten\n",
                         tb_combinations[table].name, static_cast<unsigned long long>(r.changed));
        std::fflush(progress);
    }
    if (reports) reports->push_back(r);
    tables_in_memory[table] = std::move(values);
    generated_this_run.insert(table);
    return true;
}

bool ensure_table(const std::string& dir, int table, bool regenerate, std::FILE* progress,
                  std::vector<TbGenReport>* reports, std::string* error) {
    if (generated_this_run.count(table)) return true;
    if (!regenerate) {
        if (tables_in_memory.count(table)) return true;
        Values v;
        if (read_file(file_path(dir, table, 0), &v.side[0], tb_combinations[table].size) &&
            read_file(file_path(dir, table, 1), &v.side[1], tb_combinations[table].size)) {
            tables_in_memory[table] = std::move(v);
            return true;
        }
    }
    return generate_table(dir, table, progress, reports, error);
}

}  // namespace

bool tb_generate(const std::string& dir, int table, std::FILE* progress, std::vector<TbGenReport>* reports,
                 std::string* error) {
    if (table < 1 || table >= TB_COMBINATIONS) {
        if (error) *error = "no such table";
        return false;
    }
    return ensure_table(dir, table, true, progress, reports, error);
}

void tb_generator_forget() {
    tables_in_memory.clear();
    generated_this_run.clear();
}
