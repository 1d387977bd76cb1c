#include "board/makemove.h"

#include "board/debug_assert.h"
#include "board/ordering.h"
#include "log/debug_log.h"

namespace {

// Bitboard of each piece code, indexed by code + 6.
constexpr Bitboard Position::*const piece_sets[13] = {
    &Position::black_king_bb, &Position::black_queens,  &Position::black_rooks,   &Position::black_bishops,
    &Position::black_knights, &Position::black_pawns,   &Position::black_king_bb, &Position::white_pawns,
    &Position::white_knights, &Position::white_bishops, &Position::white_rooks,   &Position::white_queens,
    &Position::white_king_bb};

// The items of the position model that belong to colour C (+1 White, -1
// Black), chosen when the code is compiled instead of on every access.
template <int C>
struct Colour {
    Position& p;
    Bitboard& pieces() const { return C == 1 ? p.white_pieces : p.black_pieces; }
    int32_t& pawn_count() const { return C == 1 ? p.white_pawn_count : p.black_pawn_count; }
    int32_t& piece_count() const { return C == 1 ? p.white_piece_count : p.black_piece_count; }
    int32_t& king_sq() const { return C == 1 ? p.white_king_sq : p.black_king_sq; }
    int32_t& file_count(int sq) const {
        ColourPair& f = p.file_pawns[file_of[sq]];
        return C == 1 ? f.white : f.black;
    }
    int32_t& castled_flag(int ply_) const { return C == 1 ? p.castled[ply_].white : p.castled[ply_].black; }
};

// a1, h1, a8 and h8 (bits 0, 7, 56, 63): is_rook_corner as a bit test.
constexpr Bitboard ROOK_CORNERS = 0x8100000000000081ULL;

// Low and high key half of a key pair.
inline uint32_t low_half(uint64_t k) { return static_cast<uint32_t>(k); }
inline uint32_t high_half(uint64_t k) { return static_cast<uint32_t>(k >> 32); }

}  // namespace

#ifdef ZAZA_VALIDATE
void Position::validate(const char* where) {
    if (!position_checks) return;
    if (const char* err = position_model_error()) stop_on_broken_model(where, err);
}
#endif

// The common end of make_move: the keys changed by `key` (and the pawn keys
// by `pawn_key`), their copies on the ply's stack and in the position
// history, and the side to move.
inline void Position::finish_make(int p, uint64_t key, uint64_t pawn_key, int colour) {
    const uint32_t lo = hash_lo ^ low_half(key), hi = hash_hi ^ high_half(key);
    const uint32_t pawn_lo = pawn_hash_lo ^ low_half(pawn_key), pawn_hi = pawn_hash_hi ^ high_half(pawn_key);
    hash_lo = lo;
    hash_hi = hi;
    pawn_hash_lo = pawn_lo;
    pawn_hash_hi = pawn_hi;
    saved_hash_lo[p] = lo;
    saved_hash_hi[p] = hi;
    saved_pawn_hash_lo[p] = pawn_lo;
    saved_pawn_hash_hi[p] = pawn_hi;
    const int32_t count = position_count;
    if (count < POSITION_HISTORY_SIZE) position_history[count] = lo;
    position_count = count + 1;
    side = -colour;
}

// make_move of a real move by colour C, reaching ply p.  The man crosses
// first, then what it takes leaves; the two touch different men, so the
// order gives the same position as the other way round.  The keys change by
// the XOR of the key pairs of the men that leave and enter squares, gathered
// in `key` and `pawn_key` and applied once at the end, and the board cells
// are written last, after every read.
template <int C>
inline void Position::make_real_move(const int p, const MoveEntry& e) {
    const Colour<C> Own{*this};
    const Colour<-C> Their{*this};
    const int from = e.from, to = e.to;
    const int8_t m = board[from];
    const int8_t c = board[to];
    const Bitboard to_bit = square_bit[to];
    ++moved_count[from];

    // The man crosses from `from` to `to`.
    const uint64_t* const row = zobrist_pair[m + 6].data();
    const uint64_t across = row[from] ^ row[to];
    uint64_t key = across, pawn_key = 0;
    {
        const Bitboard from_clear = square_clear[from];
        Own.pieces() = (Own.pieces() & from_clear) | to_bit;
        Bitboard& set = this->*piece_sets[m + 6];
        set = (set & from_clear) | to_bit;
    }
    int8_t placed = m;
    const int type = m < 0 ? -m : m;
    if (type == 1) {
        pawn_key = across;
        --Own.file_count(from);
        const int special = e.special;
        if (__builtin_expect(is_promotion(special), 0)) {
            // The pawn that just arrived becomes the promoted piece.
            this->*piece_sets[m + 6] &= ~to_bit;
            pawn_key ^= row[to];
            placed = static_cast<int8_t>(C * special);
            key ^= row[to] ^ zob_pair(to, placed);
            --Own.pawn_count();
            ++Own.piece_count();
            this->*piece_sets[placed + 6] |= to_bit;
            material[p] -= piece_value[special] - 100;
            piece_material[p] += piece_value[special];
        } else {
            ++Own.file_count(to);
        }
    } else if (type == 6) {
        pawn_key = across;
        Own.king_sq() = to;
        const int special = e.special;
        if (__builtin_expect(special == SPECIAL_CASTLE_KING || special == SPECIAL_CASTLE_QUEEN, 0)) {
            const int rook_from = special == SPECIAL_CASTLE_KING ? to + 1 : to - 2;
            const int rook_to = special == SPECIAL_CASTLE_KING ? to - 1 : to + 1;
            constexpr int8_t rook = static_cast<int8_t>(4 * C);
            key ^= zob_pair(rook_from, rook) ^ zob_pair(rook_to, rook);
            Bitboard& rooks = this->*piece_sets[rook + 6];
            rooks = (rooks & square_clear[rook_from]) | square_bit[rook_to];
            Own.pieces() = (Own.pieces() & square_clear[rook_from]) | square_bit[rook_to];
            board[rook_to] = rook;
            board[rook_from] = 0;
            Own.castled_flag(p) = 1;
        }
    }

    // What the move takes, if anything.
    if (const int ep = e.ep; __builtin_expect(ep != 0, 0)) {
        if (board[ep] == 0) {
            ep_square[p] = ep;  // a double step
        } else {
            // En passant: the enemy pawn beside the target goes.
            constexpr int8_t pawn = static_cast<int8_t>(-C);
            const uint64_t k = zob_pair(ep, pawn);
            key ^= k;
            pawn_key ^= k;
            --Their.file_count(ep);
            --Their.pawn_count();
            this->*piece_sets[pawn + 6] &= square_clear[ep];
            Their.pieces() &= square_clear[ep];
            material[p] -= 100;
            board[ep] = 0;
        }
    } else if (c != 0) {
        // An ordinary capture: the man on `to` goes (its value by the entry).
        if (to_bit & ROOK_CORNERS) ++moved_count[to];
        const uint64_t k = zob_pair(to, c);
        key ^= k;
        const int v = piece_value[e.captured];
        material[p] -= v;
        if (v == 100) {
            pawn_key ^= k;
            --Their.file_count(to);
            --Their.pawn_count();
        } else {
            piece_material[p] -= v;
            --Their.piece_count();
        }
        this->*piece_sets[c + 6] &= ~to_bit;
        Their.pieces() &= ~to_bit;
    }
    occupied = white_pieces | black_pieces;
    finish_make(p, key, pawn_key, C);
    board[to] = placed;
    board[from] = 0;
}

// unmake_move of a real move by colour C that reached ply p.
template <int C>
inline void Position::unmake_real_move(const int p, const MoveEntry& e) {
    const Colour<C> Own{*this};
    const Colour<-C> Their{*this};
    const int from = e.from, to = e.to, captured = e.captured;
    const Bitboard from_bit = square_bit[from], to_bit = square_bit[to];
    const int8_t m = board[to];
    const int type = m < 0 ? -m : m;
    --moved_count[from];

    Bitboard& set = this->*piece_sets[m + 6];
    set = (set & ~to_bit) | from_bit;
    Own.pieces() = (Own.pieces() & ~to_bit) | from_bit;
    if (type == 6) Own.king_sq() = from;
    if (type == 1) {
        ++Own.file_count(from);
        --Own.file_count(to);
    }
    int8_t left = 0;  // what `to` holds afterwards

    if (const int ep = e.ep; ep != 0 && captured == 1) {
        constexpr int8_t pawn = static_cast<int8_t>(-C);
        const Bitboard ep_bit = square_bit[ep];
        this->*piece_sets[pawn + 6] |= ep_bit;
        Their.pieces() |= ep_bit;
        ++Their.pawn_count();
        ++Their.file_count(ep);
        board[ep] = pawn;
    } else if (captured != 0) {
        const int8_t c = static_cast<int8_t>(-C * captured);
        if (to_bit & ROOK_CORNERS) --moved_count[to];
        this->*piece_sets[c + 6] |= to_bit;
        Their.pieces() |= to_bit;
        if (captured == 1) {
            ++Their.pawn_count();
            ++Their.file_count(to);
        } else {
            ++Their.piece_count();
        }
        left = c;
    } else if (const int special = e.special; special == SPECIAL_CASTLE_KING || special == SPECIAL_CASTLE_QUEEN) {
        const int rook_from = special == SPECIAL_CASTLE_KING ? to + 1 : to - 2;
        const int rook_to = special == SPECIAL_CASTLE_KING ? to - 1 : to + 1;
        constexpr int8_t rook = static_cast<int8_t>(4 * C);
        Bitboard& rooks = this->*piece_sets[rook + 6];
        rooks = (rooks & square_clear[rook_to]) | square_bit[rook_from];
        Own.pieces() = (Own.pieces() & square_clear[rook_to]) | square_bit[rook_from];
        Own.castled_flag(p) = 0;
        board[rook_from] = rook;
        board[rook_to] = 0;
    }

    int8_t back = m;  // what `from` holds afterwards
    if (is_promotion(e.special)) {
        constexpr int8_t pawn = static_cast<int8_t>(C);
        set &= ~from_bit;
        this->*piece_sets[pawn + 6] |= from_bit;
        --Own.piece_count();
        ++Own.pawn_count();
        ++Own.file_count(from);
        back = pawn;
    }
    occupied = white_pieces | black_pieces;
    board[to] = left;
    board[from] = back;
}

void Position::make_move(int index) {
    const int p = ply + 1;
    ZAZA_ASSERT(p < MAX_PLY);
    ZAZA_ASSERT(index >= 0 && index < MOVE_LIST_SIZE);
    const int colour = side;
    ply = p;
    castled[p] = castled[p - 1];
    ply_move[p] = index;
    material[p] = -material[p - 1];
    piece_material[p] = piece_material[p - 1];
    ep_square[p] = 0;

    if (index == NULL_MOVE_INDEX) {
        // A black null move changes the keys by a value no real man uses, so
        // the transposition table never mixes the two sides up by key alone.
        finish_make(p, colour == -1 ? zob_pair(2, -4) : 0, 0, colour);
        occupied = white_pieces | black_pieces;
    } else if (colour == 1) {
        make_real_move<1>(p, move_list[index]);
    } else {
        make_real_move<-1>(p, move_list[index]);
    }
#ifdef ZAZA_VALIDATE
    validate("make_move");
#endif
}

void Position::forget_made_move(const MoveEntry& e) {
    --moved_count[e.from];
    if (e.captured != 0 && is_rook_corner(e.to)) --moved_count[e.to];
}

void Position::unmake_move(int index) {
    follow_pv = 0;
    --position_count;
    const int p = ply;
    const int colour = -side;  // the side that made the move
    side = colour;
    ply = p - 1;
    hash_lo = saved_hash_lo[p - 1];
    hash_hi = saved_hash_hi[p - 1];
    pawn_hash_lo = saved_pawn_hash_lo[p - 1];
    pawn_hash_hi = saved_pawn_hash_hi[p - 1];
    if (index == NULL_MOVE_INDEX)
        occupied = white_pieces | black_pieces;
    else if (colour == 1)
        unmake_real_move<1>(p, move_list[index]);
    else
        unmake_real_move<-1>(p, move_list[index]);
#ifdef ZAZA_VALIDATE
    validate("unmake_move");
#endif
}
