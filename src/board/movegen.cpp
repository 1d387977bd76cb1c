#include "board/movegen.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "board/debug_assert.h"

// ---------------------------------------------------------------------------
// Attack tests
// ---------------------------------------------------------------------------

namespace {

// Mailbox scan of `cells` for colour C (+1 White, -1 Black) attacking `sq`;
// king_sq is that colour's king.
template <int C>
inline int attacks_mailbox(const int8_t* cells, int sq, int king_sq) {
    const int8_t pawn = C, knight = 2 * C, bishop = 3 * C, rook = 4 * C, queen = 5 * C;
    if (C == 1) {
        if (cells[sq - 9] == pawn || cells[sq - 11] == pawn) return 1;
    } else {
        if (cells[sq + 9] == pawn || cells[sq + 11] == pawn) return 1;
    }
    static constexpr int knight_steps[8] = {19, -19, 21, -21, 12, -12, 8, -8};
    for (int d : knight_steps)
        if (cells[sq + d] == knight) return 1;
    static constexpr int diag_w[4] = {11, -11, 9, -9};
    static constexpr int diag_b[4] = {-11, 11, 9, -9};
    static constexpr int ortho_w[4] = {10, -10, -1, 1};
    static constexpr int ortho_b[4] = {-1, 1, -10, 10};
    for (int d : (C == 1 ? diag_w : diag_b)) {
        int t = sq + d;
        while (cells[t] == 0) t += d;
        if (cells[t] == bishop || cells[t] == queen) return 1;
    }
    for (int d : (C == 1 ? ortho_w : ortho_b)) {
        int t = sq + d;
        while (cells[t] == 0) t += d;
        if (cells[t] == rook || cells[t] == queen) return 1;
    }
    return adjacent[king_sq][sq] ? 2 : 0;
}

}  // namespace

bool move_leaves_king_attacked(const int8_t* cells, const MoveEntry& m) {
    int8_t after[120];
    std::memcpy(after, cells, sizeof after);
    const int man = after[m.from];
    if (man == 0) return true;
    const int colour = man > 0 ? 1 : -1;
    // Only occupancy matters for the own king: a promotion is a pawn here.
    if (m.ep != 0 && (man == 1 || man == -1) && after[m.to] == 0 && after[m.ep] == -man) after[m.ep] = 0;
    after[m.to] = static_cast<int8_t>(man);
    after[m.from] = 0;
    if (m.special == SPECIAL_CASTLE_KING || m.special == SPECIAL_CASTLE_QUEEN) {
        const bool king_side = m.special == SPECIAL_CASTLE_KING;
        after[king_side ? m.to + 1 : m.to - 2] = 0;
        after[king_side ? m.to - 1 : m.to + 1] = static_cast<int8_t>(4 * colour);
    }
    int own_king = 0, enemy_king = 0;
    for (int s = 21; s <= 98; ++s) {
        if (after[s] == 6 * colour) own_king = s;
        if (after[s] == -6 * colour) enemy_king = s;
    }
    if (own_king == 0) return false;
    return (colour == 1 ? attacks_mailbox<-1>(after, own_king, enemy_king)
                        : attacks_mailbox<1>(after, own_king, enemy_king)) != 0;
}

// ---------------------------------------------------------------------------
// Ordering inputs and the list being filled
// ---------------------------------------------------------------------------

namespace {

// A (from, to) pair as one number, so that the PV, hash and killer tests of a
// move are one comparison each.  NO_KEY matches no move.
constexpr int NO_KEY = -1;
inline int move_key(int from, int to) { return from | to << 8; }
// The search's killer squares are 32-bit values; a pair that cannot be two
// squares matches no move, as the field-by-field comparison would find.
inline int pair_key(int32_t from, int32_t to) {
    return static_cast<uint32_t>(from) < 256 && static_cast<uint32_t>(to) < 256 ? move_key(from, to) : NO_KEY;
}

// The ordering inputs of one generator call, read once: none of them changes
// while a list is generated.
struct Hints {
    int pv;                // PV move while follow_pv is 1, else NO_KEY
    int hash;              // the hash move, or NO_KEY
    int killer1, killer2;  // this ply's killers
    Bitboard from;         // the origin squares of these four moves
    bool history;          // ply > 0: quiet moves take the history counter
    bool check;            // in_check is 1
    int last_move;         // ply_move[ply]: its `to` is the square of the last move
};

Hints read_hints(const Position& p, const OrderingHints* o, HashMove hash_move) {
    Hints h;
    h.pv = o && p.follow_pv == 1 ? move_key(o->pv_move[p.ply][0], o->pv_move[p.ply][1]) : NO_KEY;
    h.hash = hash_move.valid ? move_key(hash_move.from, hash_move.to) : NO_KEY;
    h.killer1 = o ? pair_key(o->killers[p.ply][0][0], o->killers[p.ply][0][1]) : NO_KEY;
    h.killer2 = o ? pair_key(o->killers[p.ply][1][0], o->killers[p.ply][1][1]) : NO_KEY;
    h.from = 0;
    for (int key : {h.pv, h.hash, h.killer1, h.killer2})
        if (key != NO_KEY && (key & 0xff) < 128) h.from |= square_bit[key & 0xff];
    h.history = o && p.ply > 0;
    h.check = p.in_check == 1;
    h.last_move = p.ply_move[p.ply];
    return h;
}

inline int type_of(int code) { return code < 0 ? -code : code; }

// The score of a capture whose victim is of the same or a higher type than
// the attacker, by the two types: 16 * victim - attacker / 32 + 2200 (the
// full-width order; the quiescence order omits the 2200).
struct CaptureScores {
    int16_t value[7][7];
    constexpr CaptureScores() : value() {
        for (int v = 0; v < 7; ++v)
            for (int a = 0; a < 7; ++a) value[v][a] = static_cast<int16_t>(16 * piece_value[v] - piece_value[a] / 32);
    }
};
constexpr CaptureScores capture_scores{};

// The pawns, knights and sliders of colour A that attack `sq`.
template <int A>
Bitboard attackers(const Position& p, int sq) {
    const Bitboard pawns = A == 1 ? p.white_pawns : p.black_pawns;
    const Bitboard pawn_squares = A == 1 ? white_pawn_attackers[sq] : black_pawn_attackers[sq];
    const Bitboard knights = A == 1 ? p.white_knights : p.black_knights;
    Bitboard found = (pawns & pawn_squares) | (knights & knight_attacks[sq]);
    const Bitboard queens = A == 1 ? p.white_queens : p.black_queens;
    const Bitboard straight = (A == 1 ? p.white_rooks : p.black_rooks) | queens;
    const Bitboard diagonal = (A == 1 ? p.white_bishops : p.black_bishops) | queens;
    Bitboard sliders = (straight & rook_lines[sq]) | (diagonal & bishop_lines[sq]);
    if (!sliders) return found;  // (always so on a border cell, which has no bit)
    const Bitboard* const paths = between_bits[square_index[sq]].data();
    do {
        const int bit = __builtin_ctzll(sliders);
        sliders &= sliders - 1;
        if (!(paths[bit] & p.occupied)) found |= bit_mask[bit];
    } while (sliders);
    return found;
}

// The quiet-move scores by target square when no hint matches: the history
// counters of the man's square, none at ply 0 (and in the evasions), and 1400
// for every step of a king in check (which no hint overrides).
struct FixedRows {
    int32_t zero[100];
    int32_t king_in_check[100];
    constexpr FixedRows() : zero(), king_in_check() {
        for (int32_t& v : king_in_check) v = 1400;
    }
};
constexpr FixedRows fixed_rows{};

// A move entry as one little-endian word: score, from, to, captured,
// (unused), special, ep from the lowest byte up.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(MoveEntry, from) == 2 && offsetof(MoveEntry, to) == 3 && offsetof(MoveEntry, captured) == 4 &&
              offsetof(MoveEntry, special) == 6 && offsetof(MoveEntry, ep) == 7);
inline uint64_t entry_word(int score, int from, int to, int captured, int special, int ep) {
    return uint64_t(uint16_t(score)) | uint64_t(from) << 16 | uint64_t(to) << 24 | uint64_t(captured) << 32 |
           uint64_t(uint8_t(special)) << 48 | uint64_t(ep) << 56;
}

// The three generators: all pseudo-legal moves with the full-width order
// (NORMAL), exactly the legal moves when in check (EVASIONS), the captures
// of the quiescence search (CAPTURES).
enum class Kind { NORMAL, EVASIONS, CAPTURES };

// One generator call for colour C.  Entries are appended at `top_`, which
// is written back to move_top (with moves_added) at the end; an entry that
// would reach MOVE_LIST_LIMIT is dropped.  Each entry is built in a register
// and stored as a whole.
template <int C, Kind K>
class Generator {
    // Black walks the mirrored direction tables, except in the capture
    // generator (pawn captures toward the h-file first there too).
    static constexpr bool white_tables = C == 1 || K == Kind::CAPTURES;

  public:
    Generator(Position& p, const OrderingHints* o, HashMove hash_move, int32_t stand, int32_t beta)
        : p_(p),
          o_(o),
          top_(p.move_top),
          begin_(p.move_top),
          moving_(p.moving_piece),
          hints_(read_hints(p, o, hash_move)) {
        ZAZA_ASSERT(p_.move_top >= 0 && p_.ply >= 0 && p_.ply < MAX_PLY);
        // stand - victim < beta + CAPTURE_MARGIN, as victim > stand - beta - CAPTURE_MARGIN.
        capture_floor_ = stand - beta - CAPTURE_MARGIN;
    }

    void run();

  private:
    // A capture is kept only when it can lift the stand-pat score near beta.
    static constexpr int32_t CAPTURE_MARGIN = 420;

    Position& p_;
    const OrderingHints* o_;  // null: no hints
    int top_;
    const int begin_;
    int moving_;  // moving_piece: type of the man whose moves are generated
    const Hints hints_;
    int32_t capture_floor_;
    // The evasions: the squares of the men that give check and the squares
    // between them and the king (every square when there is no check).
    const Bitboard check_targets_ = K == Kind::EVASIONS ? check_targets() : 0;
    // This ply's rows of history counters (none at ply 0).
    const int32_t (*const history_rows_)[100] = hints_.history ? o_->history[p_.ply] : nullptr;
    // The scores the quiet moves of the man being generated take when no
    // hint matches (see fixed_rows).
    const int32_t* quiet_scores_ = nullptr;

    // Sets quiet_scores_ for the man on `from` (moving_ its type) and tells
    // whether a hint can name one of its moves.
    bool begin_man(int from) {
        if (K == Kind::NORMAL && moving_ == 6 && hints_.check) {
            quiet_scores_ = fixed_rows.king_in_check;
            return false;
        }
        quiet_scores_ = K == Kind::NORMAL && history_rows_ ? history_rows_[from] : fixed_rows.zero;
        return (hints_.from & square_bit[from]) != 0;
    }

    bool full() const { return top_ >= MOVE_LIST_LIMIT; }
    void put(int score, int from, int to, int captured = 0, int special = 0, int ep = 0) {
        const uint64_t entry = entry_word(score, from, to, captured, special, ep);
        std::memcpy(&p_.move_list[top_], &entry, sizeof entry);
        ++top_;
    }

    // Would the move leave the own king attacked or next to the other king?
    // (The move played on the board, the opponent's mailbox test on the king.)
    int leaves_king_attacked(int from, int to, int ep_victim) const {
        const Bitboard victim_bit = square_bit[ep_victim];
        const Bitboard occ = (p_.occupied & ~(square_bit[from] | victim_bit)) | square_bit[to];
        const int own_king = C == 1 ? p_.white_king_sq : p_.black_king_sq;
        const int king = moving_ == 6 ? to : own_king;
        return p_.mailbox_answer<-C>(king, occ, square_bit[to] | victim_bit);
    }

    // The same question for a move to `to` other than en passant.  A move of
    // a man other than the king that neither takes a checking man nor steps
    // between one and the king leaves that check standing: it is refused
    // without the full test.
    int leaves_king_attacked(int from, int to) const {
        if (moving_ != 6 && !(check_targets_ & square_bit[to])) return 1;
        return leaves_king_attacked(from, to, 0);
    }

    Bitboard check_targets() const {
        const int king = C == 1 ? p_.white_king_sq : p_.black_king_sq;
        Bitboard checkers = attackers<-C>(p_, king);
        if (!checkers) return ~Bitboard(0);
        Bitboard targets = checkers;
        const Bitboard* const paths = between_bits[square_index[king]].data();
        while (checkers) {
            targets |= paths[__builtin_ctzll(checkers)];
            checkers &= checkers - 1;
        }
        return targets;
    }

    template <bool Hinted>
    void quiet(int from, int to);
    void capture(int from, int to);
    void promotions(int from, int to);
    void append_promotions(int from, int to, int count, int queen_score, int under_score);
    void en_passant(int from, int to, int pawn_square);
    template <bool Hinted, int D>
    void ray(int from);
    template <bool Hinted, int... D>
    void steps(int from);
    template <bool Hinted>
    void man(int from, int type);
    // First index in ray_masks of the rook's and the bishop's rays.
    static constexpr int ROOK_RAYS = 0, BISHOP_RAYS = 4;
    template <int First>
    void capture_rays(int from);
    template <bool Hinted, int First>
    void rays(int from);
    Bitboard enemies() const { return C == 1 ? p_.black_pieces : p_.white_pieces; }
    void castle(int king_from, int king_to, int special);
};

// Is the code a man of C's opponent (the border excluded)?
template <int C>
inline bool is_enemy(int8_t code) {
    return C == 1 ? code < 0 : (code > 0 && code != OFF_BOARD);
}

template <int C, Kind K>
template <bool Hinted>
inline void Generator<C, K>::quiet(int from, int to) {
    if constexpr (K == Kind::EVASIONS)
        if (leaves_king_attacked(from, to)) return;
    if (full()) return;
    const int16_t plain = static_cast<int16_t>(quiet_scores_[to]);
    if constexpr (!Hinted) {
        put(plain, from, to);
    } else {
        constexpr bool normal = K == Kind::NORMAL;
        const int key = move_key(from, to);
        int16_t s;
        if (key == hints_.pv)
            s = normal ? 25000 : 24000;
        else if (key == hints_.hash)
            s = normal ? 24000 : 23000;
        else if (key == hints_.killer1)
            s = 2500;
        else if (key == hints_.killer2)
            s = 1500;
        else
            s = plain;
        put(s, from, to);
    }
}

template <int C, Kind K>
inline void Generator<C, K>::capture(int from, int to) {
    const int victim = type_of(p_.board[to]);
    if (victim == 6) return;
    const int key = move_key(from, to);
    // The `to` square of the last move.  The list may be written over the
    // entry ply_move[ply] names (at the root, index 0); the entry being
    // appended then already holds this move's squares.
    auto last_to = [this, to]() { return hints_.last_move == top_ ? to : p_.move_list[hints_.last_move].to; };
    if constexpr (K == Kind::NORMAL) {
        if (full()) return;
        const int attacker = moving_;
        int s;
        if (key == hints_.pv)
            s = 25000;
        else if (key == hints_.hash)
            s = 24000;
        else if (hints_.check && to == last_to())
            s = 22000;
        else if (victim >= attacker)
            s = capture_scores.value[victim][attacker] + 2200;
        else {
            // Would the opponent's mailbox test find `to` defended once the
            // capture is played?  (The own king moving along changes nothing
            // in that test: it asks about the opponent's king only.)
            const int r = p_.mailbox_answer<-C>(to, p_.occupied & ~square_bit[from], 0);
            if (r == 0) {
                s = capture_scores.value[victim][attacker] + 2200;
            } else if (r == 1) {
                s = 8 * (piece_value[victim] - piece_value[attacker]);
                if (key == hints_.killer1)
                    s = 2500;
                else if (key == hints_.killer2)
                    s = 1500;
            } else {
                // Defended only by the enemy king: can the king take back?
                const int8_t mover = p_.board[from], taken = p_.board[to];
                int32_t& enemy_king = C == 1 ? p_.black_king_sq : p_.white_king_sq;
                const int32_t saved_enemy = enemy_king;
                p_.board[from] = 0;
                p_.board[to] = static_cast<int8_t>(-6 * C);
                enemy_king = to;
                const int still = attacks_mailbox<C>(p_.board, to, C == 1 ? p_.white_king_sq : p_.black_king_sq);
                p_.board[from] = mover;
                p_.board[to] = taken;
                enemy_king = saved_enemy;
                s = still ? 16000 : 0;
            }
        }
        put(s, from, to, victim);
    } else if constexpr (K == Kind::EVASIONS) {
        if (leaves_king_attacked(from, to)) return;
        if (full()) return;
        int16_t s;
        if (to == last_to())
            s = 25000;
        else if (key == hints_.pv)
            s = 22000;
        else if (key == hints_.hash)
            s = 21000;
        else if (key == hints_.killer1)
            s = 2500;
        else if (key == hints_.killer2)
            s = 1500;
        else
            s = 5000;
        put(s, from, to, victim);
    } else {
        const int value = piece_value[victim];
        if (value <= capture_floor_) return;
        if (full()) return;
        const int attacker = moving_;
        put(victim >= attacker ? capture_scores.value[victim][attacker] : value - piece_value[attacker] / 32, from, to,
            victim);
    }
}

// The promotion entries of from -> to: `count` entries (queen, rook, bishop,
// knight) with the given scores, each built as a quiet move or a capture of
// the normal generator would build it (whose score the promotion's replaces):
// none when the target holds the king.
template <int C, Kind K>
inline void Generator<C, K>::append_promotions(int from, int to, int count, int queen_score, int under_score) {
    static constexpr int8_t pieces[4] = {5, 4, 3, 2};
    const int victim = type_of(p_.board[to]);
    if (victim == 6) return;
    for (int k = 0; k < count; ++k) {
        if (full()) return;
        put(k == 0 ? queen_score : under_score, from, to, victim, pieces[k]);
    }
}

template <int C, Kind K>
inline void Generator<C, K>::promotions(int from, int to) {
    if constexpr (K == Kind::NORMAL) {
        append_promotions(from, to, p_.ply < 3 ? 4 : 1, 20000, -1000);
    } else if constexpr (K == Kind::EVASIONS) {
        if (type_of(p_.board[to]) == 6) return;
        if (leaves_king_attacked(from, to)) return;
        append_promotions(from, to, 4, 100, 0);
    } else {
        append_promotions(from, to, 1, 20000, 0);
    }
}

template <int C, Kind K>
inline void Generator<C, K>::en_passant(int from, int to, int pawn_square) {
    const int key = move_key(from, to);
    const bool pv = o_ && (o_->root_research == 1 || p_.follow_pv == 1) && o_->pv_move[p_.ply][0] == from &&
                    o_->pv_move[p_.ply][1] == to;
    if constexpr (K == Kind::NORMAL || K == Kind::EVASIONS) {
        constexpr int base = K == Kind::NORMAL ? 1200 : 30;
        if constexpr (K == Kind::EVASIONS)
            if (leaves_king_attacked(from, to, pawn_square)) return;
        if (full()) return;
        int16_t s = base;
        if (key == hints_.hash)
            s = 24000;
        else if (key == hints_.killer1)
            s = 2500;
        else if (key == hints_.killer2)
            s = 1500;
        else if (hints_.history)
            s = static_cast<int16_t>(base + static_cast<int16_t>(o_->history[p_.ply][from][to]));
        if (pv) s = p_.follow_pv == 1 ? 25000 : 23000;
        put(s, from, to, 1, 0, pawn_square);
    } else {
        if (full()) return;
        put(1200, from, to, 1, 0, pawn_square);
    }
}

// One ray of a slider: every empty square a quiet move, the first man a
// capture when he is an enemy.
template <int C, Kind K>
template <bool Hinted, int D>
inline void Generator<C, K>::ray(int from) {
    int t = from + D;
    while (p_.board[t] == 0) {
        if constexpr (K != Kind::CAPTURES) quiet<Hinted>(from, t);
        t += D;
    }
    if (is_enemy<C>(p_.board[t])) capture(from, t);
}

// The steps of a knight or king, in the order given.
template <int C, Kind K>
template <bool Hinted, int... D>
inline void Generator<C, K>::steps(int from) {
    auto step = [this, from](int t) {
        const int8_t c = p_.board[t];
        if (c == 0) {
            if constexpr (K != Kind::CAPTURES) quiet<Hinted>(from, t);
        } else if (is_enemy<C>(c)) {
            capture(from, t);
        }
    };
    (step(from + D), ...);
}

template <int C, Kind K>
inline void Generator<C, K>::castle(int king_from, int king_to, int special) {
    const int before = top_;
    if (begin_man(king_from))
        quiet<true>(king_from, king_to);
    else
        quiet<false>(king_from, king_to);
    if (top_ != before) p_.move_list[top_ - 1].special = static_cast<int8_t>(special);
}

// A slider's four rays: the walk over the board (rook +1, -1, +10, -10 and
// bishop +11, -11, +9, -9, or all negated for Black's mirrored order), or for
// the capture generator the first man on each ray from the ray masks.
template <int C, Kind K>
template <bool Hinted, int First>
inline void Generator<C, K>::rays(int from) {
    constexpr int M = white_tables ? 1 : -1;
    if constexpr (K == Kind::CAPTURES) {
        capture_rays<First>(from);
    } else if constexpr (First == ROOK_RAYS) {
        ray<Hinted, M>(from);
        ray<Hinted, -M>(from);
        ray<Hinted, 10 * M>(from);
        ray<Hinted, -10 * M>(from);
    } else {
        ray<Hinted, 11 * M>(from);
        ray<Hinted, -11 * M>(from);
        ray<Hinted, 9 * M>(from);
        ray<Hinted, -9 * M>(from);
    }
}

template <int C, Kind K>
template <bool Hinted>
inline void Generator<C, K>::man(int from, int type) {
    // Knight and king steps in White's order; Black's normal and evasion
    // walks take each step negated.
    constexpr int M = white_tables ? 1 : -1;

    switch (type) {
    case 1: {
        const int up = 10 * C;
        const bool last_rank = C == 1 ? from >= 81 : from <= 38;
        if (p_.board[from + up] == 0) {
            if (last_rank) {
                promotions(from, from + up);
            } else if constexpr (K != Kind::CAPTURES) {
                quiet<Hinted>(from, from + up);
                const bool start_rank = C == 1 ? from <= 38 : from >= 81;
                if (start_rank && p_.board[from + 2 * up] == 0) {
                    const int before = top_;
                    quiet<Hinted>(from, from + 2 * up);
                    if (top_ != before) p_.move_list[top_ - 1].ep = static_cast<uint8_t>(from + up);
                }
            }
        }
        const int file_step = white_tables ? 1 : -1;
        for (int d : {up + file_step, up - file_step}) {
            if (is_enemy<C>(p_.board[from + d])) {
                if (last_rank)
                    promotions(from, from + d);
                else
                    capture(from, from + d);
            }
        }
        break;
    }
    case 2:
        if (K != Kind::CAPTURES || (knight_attacks[from] & enemies()))
            steps<Hinted, 19 * M, -19 * M, 21 * M, -21 * M, 12 * M, -12 * M, 8 * M, -8 * M>(from);
        break;
    case 3: rays<Hinted, BISHOP_RAYS>(from); break;
    case 4: rays<Hinted, ROOK_RAYS>(from); break;
    case 5:
        rays<Hinted, ROOK_RAYS>(from);
        rays<Hinted, BISHOP_RAYS>(from);
        break;
    case 6:
        if (K != Kind::CAPTURES || (king_steps[from] & enemies()))
            steps<Hinted, M, -M, 10 * M, -10 * M, 9 * M, -9 * M, 11 * M, -11 * M>(from);
        break;
    default: break;
    }
}

// The captures along four rays (the rook's or the bishop's), in the order of
// the walk: the first man on a ray is the first
// occupied square of the ray's mask, the lowest bit on the rays that climb
// (+1, +10, +11, +9), the highest on the others.  An enemy there is the
// capture the walk over the empty squares would reach.
template <int C, Kind K>
template <int First>
inline void Generator<C, K>::capture_rays(int from) {
    const Bitboard their = enemies();
    for (int k = First; k < First + 4; ++k) {
        const Bitboard ray = ray_masks[k][from];
        if (!(ray & their)) continue;
        const Bitboard men_on_ray = ray & p_.occupied;
        const int bit = k % 2 == 0 ? __builtin_ctzll(men_on_ray) : 63 - __builtin_clzll(men_on_ray);
        if (their & bit_mask[bit]) capture(from, bit_square[bit]);
    }
}

template <int C, Kind K>
void Generator<C, K>::run() {
    const int ep_target = p_.ply == 0 ? p_.root_ep_square : p_.ep_square[p_.ply];
    const Bitboard all_men = C == 1 ? p_.white_pieces : p_.black_pieces;
    Bitboard men = all_men;
    if constexpr (K == Kind::CAPTURES) {
        // Pawns without a capture or a promotion generate nothing here; the
        // walk skips them.  A white pawn on bit b takes on b + 7 (not from
        // the a-file) and b + 9 (not from the h-file), a black one on b - 9
        // and b - 7; promotions start from the seventh (second) rank.
        const Bitboard pawns = C == 1 ? p_.white_pawns : p_.black_pawns;
        const Bitboard their = enemies();
        const Bitboard takers = C == 1 ? ((their & not_file_h) >> 7) | ((their & not_file_a) >> 9)
                                       : ((their & not_file_a) << 7) | ((their & not_file_h) << 9);
        const Bitboard promoting = C == 1 ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
        men &= ~pawns | takers | promoting;
    }
    while (men) {
        const int from = bit_square[__builtin_ctzll(men)];
        men &= men - 1;
        const int type = C == 1 ? p_.board[from] : -p_.board[from];
        moving_ = type;
        if constexpr (K == Kind::CAPTURES) {
            man<false>(from, type);
        } else {
            if (begin_man(from))
                man<true>(from, type);
            else
                man<false>(from, type);
        }
    }
    // moving_piece ends as the type of the last man of the walk, skipped or not.
    if (K == Kind::CAPTURES && all_men) moving_ = C * p_.board[bit_square[63 - __builtin_clzll(all_men)]];

    // En passant only past an enemy pawn on an empty target: a target left
    // over for the wrong side (after take-backs or a side change) is ignored.
    const int t = ep_target;
    if (t && p_.board[t] == 0 && p_.board[C == 1 ? t - 10 : t + 10] == -C) {
        moving_ = 1;
        if (C == 1) {
            if (p_.board[t - 9] == 1) en_passant(t - 9, t, t - 10);
            if (p_.board[t - 11] == 1) en_passant(t - 11, t, t - 10);
        } else {
            if (p_.board[t + 9] == -1) en_passant(t + 9, t, t + 10);
            if (p_.board[t + 11] == -1) en_passant(t + 11, t, t + 10);
        }
    }

    if constexpr (K == Kind::NORMAL) {
        if (C == 1) {
            if (p_.castled[p_.ply].white == 0 && p_.white_king_sq == 25 && p_.moved_count[25] == 0) {
                if (p_.board[28] == 4 && p_.moved_count[28] == 0 && p_.board[26] == 0 && p_.board[27] == 0 &&
                    p_.black_attacks(25) == 0 && p_.black_attacks(26) == 0 && p_.black_attacks(27) == 0)
                    castle(25, 27, SPECIAL_CASTLE_KING);
                if (p_.board[21] == 4 && p_.moved_count[21] == 0 && p_.board[24] == 0 && p_.board[23] == 0 &&
                    p_.board[22] == 0 && p_.black_attacks(25) == 0 && p_.black_attacks(24) == 0 &&
                    p_.black_attacks(23) == 0)
                    castle(25, 23, SPECIAL_CASTLE_QUEEN);
            }
        } else {
            if (p_.castled[p_.ply].black == 0 && p_.black_king_sq == 95 && p_.moved_count[95] == 0) {
                if (p_.board[98] == -4 && p_.moved_count[98] == 0 && p_.board[96] == 0 && p_.board[97] == 0 &&
                    p_.white_attacks(95) == 0 && p_.white_attacks(96) == 0 && p_.white_attacks(97) == 0)
                    castle(95, 97, SPECIAL_CASTLE_KING);
                if (p_.board[91] == -4 && p_.moved_count[91] == 0 && p_.board[94] == 0 && p_.board[93] == 0 &&
                    p_.board[92] == 0 && p_.white_attacks(95) == 0 && p_.white_attacks(94) == 0 &&
                    p_.white_attacks(93) == 0)
                    castle(95, 93, SPECIAL_CASTLE_QUEEN);
            }
        }
    }

    p_.moving_piece = moving_;
    p_.moves_added = top_ - begin_;
    p_.move_top = top_;
}

// Flattened: with every step inlined, the generator's state lives in registers.
template <Kind K>
[[gnu::flatten]] void generate(Position& p, const OrderingHints* o, HashMove hash_move, int32_t stand = 0,
                               int32_t beta = 0) {
    if (p.side == -1)
        Generator<-1, K>(p, o, hash_move, stand, beta).run();
    else
        Generator<1, K>(p, o, hash_move, stand, beta).run();
}

}  // namespace

void Position::generate_moves(const OrderingHints* hints, HashMove hash_move) {
    generate<Kind::NORMAL>(*this, hints, hash_move);
}

void Position::generate_evasions(const OrderingHints* hints, HashMove hash_move) {
    generate<Kind::EVASIONS>(*this, hints, hash_move);
}

void Position::generate_captures(const OrderingHints* hints, int32_t stand, int32_t beta) {
    generate<Kind::CAPTURES>(*this, hints, HashMove{}, stand, beta);
}
