#include "board/movegen.h"

#include <cstring>
#include <initializer_list>

#include "board/debug_assert.h"

int32_t follow_pv;
uint8_t pv_move[MAX_PLY][2];
int32_t root_research;
int32_t killers[MAX_PLY][2][2];
int32_t history[MAX_PLY][100][100];
int32_t in_check;

namespace {

// Working state of one generator call.
int32_t gen_from, gen_to;  // squares of the move being appended
int32_t moving_piece;      // type of the man being generated
HashMove gen_hash_move;    // the search's hash move for this position
int32_t gen_ep_target;     // en-passant target for this generation

}  // namespace

// ---------------------------------------------------------------------------
// Attack tests
// ---------------------------------------------------------------------------

namespace {

// Any man of `sliders` on `lines` with a free path to `sq`?
inline bool slider_attack(Bitboard sliders, int sq) {
    while (sliders) {
        int m = bit_square[__builtin_ctzll(sliders)];
        sliders &= sliders - 1;
        if (!(between[m][sq] & occupied)) return true;
    }
    return false;
}

}  // namespace

int black_attacks(int sq) {
    if (adjacent[white_king_sq][black_king_sq]) return 2;
    if (board[sq + 9] == -1 || board[sq + 11] == -1) return 1;
    if (knight_attacks[sq] & black_knights) return 1;
    if (slider_attack((black_rooks | black_queens) & rook_lines[sq], sq)) return 1;
    if (slider_attack((black_bishops | black_queens) & bishop_lines[sq], sq)) return 1;
    return 0;
}

int white_attacks(int sq) {
    if (adjacent[white_king_sq][black_king_sq]) return 2;
    if (board[sq - 11] == 1 || board[sq - 9] == 1) return 1;
    if (knight_attacks[sq] & white_knights) return 1;
    if (slider_attack((white_rooks | white_queens) & rook_lines[sq], sq)) return 1;
    if (slider_attack((white_bishops | white_queens) & bishop_lines[sq], sq)) return 1;
    return 0;
}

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

int white_attacks_mailbox(int sq) { return attacks_mailbox<1>(board, sq, white_king_sq); }
int black_attacks_mailbox(int sq) { return attacks_mailbox<-1>(board, sq, black_king_sq); }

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
// Ordering helpers
// ---------------------------------------------------------------------------

namespace {

inline bool is_pv(int from, int to) { return pv_move[ply][0] == from && pv_move[ply][1] == to; }
inline bool is_hash(int from, int to) {
    return gen_hash_move.valid && gen_hash_move.from == from && gen_hash_move.to == to;
}
inline bool is_killer(int k, int from, int to) { return killers[ply][k][0] == from && killers[ply][k][1] == to; }
inline int16_t history_score(int from, int to) { return static_cast<int16_t>(history[ply][from][to]); }

inline MoveEntry* new_entry(int from, int to) {
    ZAZA_ASSERT(move_top >= 0 && ply >= 0 && ply < MAX_PLY);
    if (move_top >= MOVE_LIST_LIMIT) return nullptr;
    MoveEntry* e = &move_list[move_top++];
    ++moves_added;
    e->from = static_cast<uint8_t>(from);
    e->to = static_cast<uint8_t>(to);
    e->captured = 0;
    e->unused = 0;
    e->special = 0;
    e->ep = 0;
    return e;
}

inline int type_of(int code) { return code < 0 ? -code : code; }

// Mailbox test by the opponent of `colour` on `sq`.
inline int defended_by_opponent(int colour, int sq) {
    return colour == 1 ? black_attacks_mailbox(sq) : white_attacks_mailbox(sq);
}

// Plays from -> to (lifting an en-passant victim) on the board, tests the
// mover's king with the opponent's mailbox test and puts everything back.
inline int leaves_king_attacked(int colour, int from, int to, int ep_victim) {
    int8_t mover = board[from], target = board[to], victim = 0;
    board[to] = mover;
    board[from] = 0;
    if (ep_victim) {
        victim = board[ep_victim];
        board[ep_victim] = 0;
    }
    int32_t& king_sq = colour == 1 ? white_king_sq : black_king_sq;
    int32_t saved_king = king_sq;
    if (type_of(mover) == 6) king_sq = to;
    int r = defended_by_opponent(colour, king_sq);
    king_sq = saved_king;
    if (ep_victim) board[ep_victim] = victim;
    board[from] = mover;
    board[to] = target;
    return r;
}

// ---------------------------------------------------------------------------
// Add steps of the normal generator
// ---------------------------------------------------------------------------

void add_quiet_move() {
    const int from = gen_from, to = gen_to;
    MoveEntry* e = new_entry(from, to);
    if (!e) return;
    int16_t s;
    if (follow_pv == 1 && is_pv(from, to))
        s = 25000;
    else if (is_hash(from, to))
        s = 24000;
    else if (is_killer(0, from, to))
        s = 2500;
    else if (is_killer(1, from, to))
        s = 1500;
    else
        s = ply > 0 ? history_score(from, to) : 0;
    if (moving_piece == 6 && in_check == 1) s = 1400;
    e->score = s;
}

void add_capture() {
    const int from = gen_from, to = gen_to;
    const int victim = type_of(board[to]);
    if (victim == 6) return;
    const int attacker = moving_piece;
    MoveEntry* e = new_entry(from, to);
    if (!e) return;
    e->captured = static_cast<uint8_t>(victim);
    int s;
    if (follow_pv == 1 && is_pv(from, to))
        s = 25000;
    else if (is_hash(from, to))
        s = 24000;
    else if (in_check == 1 && to == move_list[ply_move[ply]].to)
        s = 22000;
    else if (victim >= attacker)
        s = 16 * piece_value[victim] - piece_value[attacker] / 32 + 2200;
    else {
        const int colour = board[from] > 0 ? 1 : -1;
        int8_t mover = board[from], taken = board[to];
        board[to] = mover;
        board[from] = 0;
        int32_t& own_king = colour == 1 ? white_king_sq : black_king_sq;
        int32_t saved_own = own_king;
        if (attacker == 6) own_king = to;
        int r = defended_by_opponent(colour, to);
        board[from] = mover;
        board[to] = taken;
        own_king = saved_own;
        if (r == 0) {
            s = 16 * piece_value[victim] - piece_value[attacker] / 32 + 2200;
        } else if (r == 1) {
            s = 8 * (piece_value[victim] - piece_value[attacker]);
            if (is_killer(0, from, to))
                s = 2500;
            else if (is_killer(1, from, to))
                s = 1500;
        } else {
            // Defended only by the enemy king: can the king take back?
            int32_t& enemy_king = colour == 1 ? black_king_sq : white_king_sq;
            int32_t saved_enemy = enemy_king;
            board[from] = 0;
            board[to] = static_cast<int8_t>(-6 * colour);
            enemy_king = to;
            int still = colour == 1 ? white_attacks_mailbox(to) : black_attacks_mailbox(to);
            board[from] = mover;
            board[to] = taken;
            enemy_king = saved_enemy;
            s = still ? 16000 : 0;
        }
    }
    e->score = static_cast<int16_t>(s);
}

void add_ep_capture(int from, int to, int pawn_square) {
    MoveEntry* e = new_entry(from, to);
    if (!e) return;
    e->captured = 1;
    e->ep = static_cast<uint8_t>(pawn_square);
    int16_t s = 1200;
    if (is_hash(from, to))
        s = 24000;
    else if (is_killer(0, from, to))
        s = 2500;
    else if (is_killer(1, from, to))
        s = 1500;
    else if (ply > 0)
        s = static_cast<int16_t>(1200 + history_score(from, to));
    if ((root_research == 1 || follow_pv == 1) && is_pv(from, to)) s = follow_pv == 1 ? 25000 : 23000;
    e->score = s;
}

// Appends the promotion entries for gen_from -> gen_to; `count` entries with
// the given scores for queen and under-promotions.
void append_promotions(int count, int16_t queen_score, int16_t under_score) {
    static constexpr int8_t pieces[4] = {5, 4, 3, 2};
    const bool quiet = board[gen_to] == 0;
    for (int k = 0; k < count; ++k) {
        int before = moves_added;
        if (quiet)
            add_quiet_move();
        else
            add_capture();
        if (moves_added == before) return;  // king target or full list
        MoveEntry& e = move_list[move_top - 1];
        e.special = pieces[k];
        e.score = k == 0 ? queen_score : under_score;
    }
}

void add_promotions() { append_promotions(ply < 3 ? 4 : 1, 20000, -1000); }

// ---------------------------------------------------------------------------
// Add steps of the evasion generator (legal moves only)
// ---------------------------------------------------------------------------

void add_legal_quiet() {
    const int colour = side;
    if (leaves_king_attacked(colour, gen_from, gen_to, 0)) return;
    MoveEntry* e = new_entry(gen_from, gen_to);
    if (!e) return;
    int16_t s = 0;
    if (follow_pv == 1 && is_pv(gen_from, gen_to))
        s = 24000;
    else if (is_hash(gen_from, gen_to))
        s = 23000;
    else if (is_killer(0, gen_from, gen_to))
        s = 2500;
    else if (is_killer(1, gen_from, gen_to))
        s = 1500;
    e->score = s;
}

void add_legal_capture() {
    const int victim = type_of(board[gen_to]);
    if (victim == 6) return;
    if (leaves_king_attacked(side, gen_from, gen_to, 0)) return;
    MoveEntry* e = new_entry(gen_from, gen_to);
    if (!e) return;
    e->captured = static_cast<uint8_t>(victim);
    int16_t s;
    if (gen_to == move_list[ply_move[ply]].to)
        s = 25000;
    else if (follow_pv == 1 && is_pv(gen_from, gen_to))
        s = 22000;
    else if (is_hash(gen_from, gen_to))
        s = 21000;
    else if (is_killer(0, gen_from, gen_to))
        s = 2500;
    else if (is_killer(1, gen_from, gen_to))
        s = 1500;
    else
        s = 5000;
    e->score = s;
}

void add_legal_ep_capture(int from, int to, int pawn_square) {
    if (leaves_king_attacked(side, from, to, pawn_square)) return;
    MoveEntry* e = new_entry(from, to);
    if (!e) return;
    e->captured = 1;
    e->ep = static_cast<uint8_t>(pawn_square);
    int16_t s = 30;
    if (is_hash(from, to))
        s = 24000;
    else if (is_killer(0, from, to))
        s = 2500;
    else if (is_killer(1, from, to))
        s = 1500;
    else if (ply > 0)
        s = static_cast<int16_t>(30 + history_score(from, to));
    if ((root_research == 1 || follow_pv == 1) && is_pv(from, to)) s = follow_pv == 1 ? 25000 : 23000;
    e->score = s;
}

void add_legal_promotions() {
    if (type_of(board[gen_to]) == 6) return;
    if (leaves_king_attacked(side, gen_from, gen_to, 0)) return;
    append_promotions(4, 100, 0);
}

// ---------------------------------------------------------------------------
// Add steps of the capture generator (quiescence search)
// ---------------------------------------------------------------------------

int32_t capture_stand, capture_beta;  // the caller's values for the capture filter

// A capture is kept only when it can lift the stand-pat score near beta:
// stand - victim < beta + CAPTURE_MARGIN.
constexpr int32_t CAPTURE_MARGIN = 420;

void add_filtered_capture() {
    const int victim = type_of(board[gen_to]);
    if (victim == 6) return;
    const int value = piece_value[victim];
    if (!(capture_stand - value < capture_beta + CAPTURE_MARGIN)) return;
    MoveEntry* e = new_entry(gen_from, gen_to);
    if (!e) return;
    const int attacker = moving_piece;
    const int attacker_value = piece_value[attacker];
    e->captured = static_cast<uint8_t>(victim);
    e->score =
        static_cast<int16_t>(victim >= attacker ? 16 * value - attacker_value / 32 : value - attacker_value / 32);
}

void add_plain_ep_capture(int from, int to, int pawn_square) {
    MoveEntry* e = new_entry(from, to);
    if (!e) return;
    e->captured = 1;
    e->ep = static_cast<uint8_t>(pawn_square);
    e->score = 1200;
}

// ---------------------------------------------------------------------------
// Per-colour generator
// ---------------------------------------------------------------------------

// A policy supplies the add steps and says which moves the walk visits:
// `quiets` (non-captures other than promotion pushes), `castling`, and
// whether Black walks the mirrored direction tables (`mirror_black`) or
// White's (the capture generator: pawn captures toward the h-file first).

struct NormalAdd {
    static void quiet() { add_quiet_move(); }
    static void capture() { add_capture(); }
    static void promotions() { add_promotions(); }
    static void ep(int from, int to, int pawn) { add_ep_capture(from, to, pawn); }
    static constexpr bool quiets = true;
    static constexpr bool castling = true;
    static constexpr bool mirror_black = true;
};

struct LegalAdd {
    static void quiet() { add_legal_quiet(); }
    static void capture() { add_legal_capture(); }
    static void promotions() { add_legal_promotions(); }
    static void ep(int from, int to, int pawn) { add_legal_ep_capture(from, to, pawn); }
    static constexpr bool quiets = true;
    static constexpr bool castling = false;
    static constexpr bool mirror_black = true;
};

struct CaptureAdd {
    static void quiet() {}
    static void capture() { add_filtered_capture(); }
    static void promotions() { append_promotions(1, 20000, 0); }
    static void ep(int from, int to, int pawn) { add_plain_ep_capture(from, to, pawn); }
    static constexpr bool quiets = false;
    static constexpr bool castling = false;
    static constexpr bool mirror_black = false;
};

// Is the code an enemy man of colour C's opponent (border excluded)?
template <int C>
inline bool is_enemy(int8_t code) {
    return C == 1 ? code < 0 : (code > 0 && code != OFF_BOARD);
}

template <int C, class Add>
inline void slide(const int* dirs, int n) {
    const int from = gen_from;
    for (int k = 0; k < n; ++k) {
        const int d = dirs[k];
        int t = from + d;
        while (board[t] == 0) {
            if constexpr (Add::quiets) {
                gen_to = t;
                Add::quiet();
            }
            t += d;
        }
        if (is_enemy<C>(board[t])) {
            gen_to = t;
            Add::capture();
        }
    }
}

template <int C, class Add>
inline void steps(const int* dirs) {
    const int from = gen_from;
    for (int k = 0; k < 8; ++k) {
        const int t = from + dirs[k];
        const int8_t c = board[t];
        gen_to = t;
        if (c == 0) {
            if constexpr (Add::quiets) Add::quiet();
        } else if (is_enemy<C>(c)) {
            Add::capture();
        }
    }
}

template <int C, class Add>
void generate_colour() {
    static constexpr int knight_w[8] = {19, -19, 21, -21, 12, -12, 8, -8};
    static constexpr int knight_b[8] = {-19, 19, -21, 21, -12, 12, -8, 8};
    static constexpr int king_w[8] = {1, -1, 10, -10, 9, -9, 11, -11};
    static constexpr int king_b[8] = {-1, 1, -10, 10, -9, 9, -11, 11};
    static constexpr int rook_w[4] = {1, -1, 10, -10};
    static constexpr int rook_b[4] = {-1, 1, -10, 10};
    static constexpr int bishop_w[4] = {11, -11, 9, -9};
    static constexpr int bishop_b[4] = {-11, 11, -9, 9};

    constexpr bool white_tables = C == 1 || !Add::mirror_black;
    Bitboard men = C == 1 ? white_pieces : black_pieces;
    while (men) {
        const int from = bit_square[__builtin_ctzll(men)];
        men &= men - 1;
        gen_from = from;
        const int type = C == 1 ? board[from] : -board[from];
        moving_piece = type;
        switch (type) {
        case 1: {
            const int up = 10 * C;
            const bool last_rank = C == 1 ? from >= 81 : from <= 38;
            if (board[from + up] == 0) {
                gen_to = from + up;
                if (last_rank) {
                    Add::promotions();
                } else if constexpr (Add::quiets) {
                    Add::quiet();
                    const bool start_rank = C == 1 ? from <= 38 : from >= 81;
                    if (start_rank && board[from + 2 * up] == 0) {
                        int before = moves_added;
                        gen_to = from + 2 * up;
                        Add::quiet();
                        if (moves_added != before) move_list[move_top - 1].ep = static_cast<uint8_t>(from + up);
                    }
                }
            }
            const int file_step = white_tables ? 1 : -1;
            const int cap1 = up + file_step, cap2 = up - file_step;
            for (int d : {cap1, cap2}) {
                if (is_enemy<C>(board[from + d])) {
                    gen_to = from + d;
                    if (last_rank)
                        Add::promotions();
                    else
                        Add::capture();
                }
            }
            break;
        }
        case 2: steps<C, Add>(white_tables ? knight_w : knight_b); break;
        case 3: slide<C, Add>(white_tables ? bishop_w : bishop_b, 4); break;
        case 4: slide<C, Add>(white_tables ? rook_w : rook_b, 4); break;
        case 5:
            slide<C, Add>(white_tables ? rook_w : rook_b, 4);
            slide<C, Add>(white_tables ? bishop_w : bishop_b, 4);
            break;
        case 6: steps<C, Add>(white_tables ? king_w : king_b); break;
        default: break;
        }
    }

    // En passant only past an enemy pawn on an empty target: a target left
    // over for the wrong side (after take-backs or a side change) is ignored.
    const int t = gen_ep_target;
    if (t && board[t] == 0 && board[C == 1 ? t - 10 : t + 10] == -C) {
        moving_piece = 1;
        if (C == 1) {
            if (board[t - 9] == 1) Add::ep(t - 9, t, t - 10);
            if (board[t - 11] == 1) Add::ep(t - 11, t, t - 10);
        } else {
            if (board[t + 9] == -1) Add::ep(t + 9, t, t + 10);
            if (board[t + 11] == -1) Add::ep(t + 11, t, t + 10);
        }
    }

    if constexpr (Add::castling) {
        if (C == 1) {
            if (castled[ply].white == 0 && white_king_sq == 25 && moved_count[25] == 0) {
                gen_from = 25;
                if (board[28] == 4 && moved_count[28] == 0 && board[26] == 0 && board[27] == 0 &&
                    black_attacks(25) == 0 && black_attacks(26) == 0 && black_attacks(27) == 0) {
                    gen_to = 27;
                    int before = moves_added;
                    add_quiet_move();
                    if (moves_added != before) move_list[move_top - 1].special = SPECIAL_CASTLE_KING;
                }
                if (board[21] == 4 && moved_count[21] == 0 && board[24] == 0 && board[23] == 0 && board[22] == 0 &&
                    black_attacks(25) == 0 && black_attacks(24) == 0 && black_attacks(23) == 0) {
                    gen_to = 23;
                    int before = moves_added;
                    add_quiet_move();
                    if (moves_added != before) move_list[move_top - 1].special = SPECIAL_CASTLE_QUEEN;
                }
            }
        } else {
            if (castled[ply].black == 0 && black_king_sq == 95 && moved_count[95] == 0) {
                gen_from = 95;
                if (board[98] == -4 && moved_count[98] == 0 && board[96] == 0 && board[97] == 0 &&
                    white_attacks(95) == 0 && white_attacks(96) == 0 && white_attacks(97) == 0) {
                    gen_to = 97;
                    int before = moves_added;
                    add_quiet_move();
                    if (moves_added != before) move_list[move_top - 1].special = SPECIAL_CASTLE_KING;
                }
                if (board[91] == -4 && moved_count[91] == 0 && board[94] == 0 && board[93] == 0 && board[92] == 0 &&
                    white_attacks(95) == 0 && white_attacks(94) == 0 && white_attacks(93) == 0) {
                    gen_to = 93;
                    int before = moves_added;
                    add_quiet_move();
                    if (moves_added != before) move_list[move_top - 1].special = SPECIAL_CASTLE_QUEEN;
                }
            }
        }
    }
}

template <class Add>
void generate_with() {
    moves_added = 0;
    gen_ep_target = ply == 0 ? root_ep_square : ep_square[ply];
    if (side == -1)
        generate_colour<-1, Add>();
    else
        generate_colour<1, Add>();
}

}  // namespace

void generate_moves(HashMove hash_move) {
    gen_hash_move = hash_move;
    generate_with<NormalAdd>();
}

void generate_evasions(HashMove hash_move) {
    gen_hash_move = hash_move;
    generate_with<LegalAdd>();
}

void generate_captures(int32_t stand, int32_t beta) {
    gen_hash_move = HashMove{};
    capture_stand = stand;
    capture_beta = beta;
    generate_with<CaptureAdd>();
}
