#include "board/makemove.h"

#include <cstdio>
#include <cstdlib>

#include "board/debug_assert.h"
#include "board/ordering.h"

namespace {

// Bitboard of each piece code, indexed by code + 6.
Bitboard* const piece_sets[13] = {&black_king_bb, &black_queens,  &black_rooks,  &black_bishops, &black_knights,
                                  &black_pawns,   &black_king_bb, &white_pawns,  &white_knights, &white_bishops,
                                  &white_rooks,   &white_queens,  &white_king_bb};

inline Bitboard* piece_set(int code) { return piece_sets[code + 6]; }

inline void xor_keys(int sq, int code) {
    hash_lo ^= zob_lo(sq, code);
    hash_hi ^= zob_hi(sq, code);
}

inline void xor_pawn_keys(int sq, int code) {
    pawn_hash_lo ^= zob_lo(sq, code);
    pawn_hash_hi ^= zob_hi(sq, code);
}

inline int32_t& pawn_file_count(int colour, int sq) {
    ColourPair& f = file_pawns[file_of[sq]];
    return colour == 1 ? f.white : f.black;
}

#ifdef ZAZA_VALIDATE
void validate(const char* where) {
    if (!position_checks) return;
    if (const char* err = position_model_error()) {
        std::fprintf(stderr, "position model broken after %s: %s\n", where, err);
        std::abort();
    }
}
#endif

}  // namespace

void make_move(int index) {
    const int p = ply + 1;
    ZAZA_ASSERT(p < MAX_PLY);
    ZAZA_ASSERT(index >= 0 && index < MOVE_LIST_SIZE);
    ply = p;
    castled[p] = castled[p - 1];
    ply_move[p] = index;
    material[p] = -material[p - 1];
    piece_material[p] = piece_material[p - 1];
    ep_square[p] = 0;

    if (index == NULL_MOVE_INDEX) {
        // A black null move changes the keys by a value no real man uses, so
        // the transposition table never mixes the two sides up by key alone.
        if (side == -1) xor_keys(2, -4);
    } else {
        const MoveEntry& e = move_list[index];
        const int from = e.from, to = e.to;
        const int colour = side;
        const int enemy = -colour;
        ++moved_count[from];

        bool ordinary_capture = true;
        if (e.ep != 0) {
            if (board[e.ep] == 0) {
                ep_square[p] = e.ep;
                ordinary_capture = false;
            } else {
                const int sq = e.ep;
                const int8_t pawn = static_cast<int8_t>(enemy);
                --pawn_file_count(enemy, sq);
                xor_keys(sq, pawn);
                xor_pawn_keys(sq, pawn);
                (enemy == 1 ? white_pawn_count : black_pawn_count)--;
                *piece_set(pawn) &= square_clear[sq];
                (enemy == 1 ? white_pieces : black_pieces) &= square_clear[sq];
                material[p] -= 100;
                board[sq] = 0;
                ordinary_capture = false;
            }
        }
        if (ordinary_capture && board[to] != 0) {
            const int8_t c = board[to];
            if (is_rook_corner(to)) ++moved_count[to];
            xor_keys(to, c);
            const int v = piece_value[e.captured];
            material[p] -= v;
            if (v == 100) {
                xor_pawn_keys(to, c);
                --pawn_file_count(enemy, to);
                (enemy == 1 ? white_pawn_count : black_pawn_count)--;
                *piece_set(c) &= square_clear[to];
            } else {
                piece_material[p] -= v;
                (enemy == 1 ? white_piece_count : black_piece_count)--;
                *piece_set(c) &= square_clear[to];
            }
            board[to] = 0;
            (enemy == 1 ? white_pieces : black_pieces) &= square_clear[to];
        }

        const int8_t m = board[from];
        const int type = m < 0 ? -m : m;
        xor_keys(from, m);
        xor_keys(to, m);
        Bitboard& own = colour == 1 ? white_pieces : black_pieces;
        own = (own & square_clear[from]) | square_bit[to];
        Bitboard& set = *piece_set(m);
        set = (set & square_clear[from]) | square_bit[to];
        board[to] = m;
        board[from] = 0;
        if (type == 1) {
            xor_pawn_keys(from, m);
            xor_pawn_keys(to, m);
            --pawn_file_count(colour, from);
            ++pawn_file_count(colour, to);
            if (is_promotion(e.special)) {
                set &= square_clear[to];
                --pawn_file_count(colour, to);
                xor_pawn_keys(to, m);
                xor_keys(to, m);
                (colour == 1 ? white_pawn_count : black_pawn_count)--;
                const int8_t np = static_cast<int8_t>(colour * e.special);
                board[to] = np;
                xor_keys(to, np);
                *piece_set(np) |= square_bit[to];
                own |= square_bit[to];
                material[p] -= piece_value[e.special] - 100;
                piece_material[p] += piece_value[e.special];
                (colour == 1 ? white_piece_count : black_piece_count)++;
            }
        } else if (type == 6) {
            xor_pawn_keys(from, m);
            xor_pawn_keys(to, m);
            (colour == 1 ? white_king_sq : black_king_sq) = to;
            if (e.special == SPECIAL_CASTLE_KING || e.special == SPECIAL_CASTLE_QUEEN) {
                const int rook_from = e.special == SPECIAL_CASTLE_KING ? to + 1 : to - 2;
                const int rook_to = e.special == SPECIAL_CASTLE_KING ? to - 1 : to + 1;
                const int8_t rook = static_cast<int8_t>(4 * colour);
                xor_keys(rook_from, rook);
                xor_keys(rook_to, rook);
                Bitboard& rooks = *piece_set(rook);
                rooks = (rooks & square_clear[rook_from]) | square_bit[rook_to];
                own = (own & square_clear[rook_from]) | square_bit[rook_to];
                board[rook_to] = rook;
                board[rook_from] = 0;
                (colour == 1 ? castled[p].white : castled[p].black) = 1;
            }
        }
    }

    saved_hash_lo[p] = hash_lo;
    saved_hash_hi[p] = hash_hi;
    saved_pawn_hash_lo[p] = pawn_hash_lo;
    saved_pawn_hash_hi[p] = pawn_hash_hi;
    if (position_count < POSITION_HISTORY_SIZE) position_history[position_count] = hash_lo;
    ++position_count;
    side = -side;
    occupied = white_pieces | black_pieces;
#ifdef ZAZA_VALIDATE
    validate("make_move");
#endif
}

void forget_made_move(const MoveEntry& e) {
    --moved_count[e.from];
    if (e.captured != 0 && is_rook_corner(e.to)) --moved_count[e.to];
}

void unmake_move(int index) {
    follow_pv = 0;
    --position_count;
    if (index == NULL_MOVE_INDEX) {
        side = -side;
        --ply;
    } else {
        const MoveEntry& e = move_list[index];
        const int from = e.from, to = e.to;
        --ply;
        --moved_count[from];
        side = -side;
        const int colour = side;
        const int enemy = -colour;

        const int8_t m = board[to];
        const int type = m < 0 ? -m : m;
        Bitboard& own = colour == 1 ? white_pieces : black_pieces;
        Bitboard& set = *piece_set(m);
        set = (set & square_clear[to]) | square_bit[from];
        own = (own & square_clear[to]) | square_bit[from];
        if (type == 6) (colour == 1 ? white_king_sq : black_king_sq) = from;
        if (type == 1) {
            ++pawn_file_count(colour, from);
            --pawn_file_count(colour, to);
        }
        board[from] = m;
        board[to] = 0;

        Bitboard& theirs = enemy == 1 ? white_pieces : black_pieces;
        if (e.ep != 0 && e.captured == 1) {
            const int8_t pawn = static_cast<int8_t>(enemy);
            board[e.ep] = pawn;
            *piece_set(pawn) |= square_bit[e.ep];
            theirs |= square_bit[e.ep];
            (enemy == 1 ? white_pawn_count : black_pawn_count)++;
            ++pawn_file_count(enemy, e.ep);
        } else if (e.captured != 0) {
            const int8_t c = static_cast<int8_t>(enemy * e.captured);
            if (is_rook_corner(to)) --moved_count[to];
            board[to] = c;
            *piece_set(c) |= square_bit[to];
            theirs |= square_bit[to];
            if (e.captured == 1) {
                (enemy == 1 ? white_pawn_count : black_pawn_count)++;
                ++pawn_file_count(enemy, to);
            } else {
                (enemy == 1 ? white_piece_count : black_piece_count)++;
            }
        } else if (e.special == SPECIAL_CASTLE_KING || e.special == SPECIAL_CASTLE_QUEEN) {
            const int rook_from = e.special == SPECIAL_CASTLE_KING ? to + 1 : to - 2;
            const int rook_to = e.special == SPECIAL_CASTLE_KING ? to - 1 : to + 1;
            const int8_t rook = static_cast<int8_t>(4 * colour);
            Bitboard& rooks = *piece_set(rook);
            rooks = (rooks & square_clear[rook_to]) | square_bit[rook_from];
            own = (own & square_clear[rook_to]) | square_bit[rook_from];
            board[rook_from] = rook;
            board[rook_to] = 0;
            (colour == 1 ? castled[ply + 1].white : castled[ply + 1].black) = 0;
        }

        if (is_promotion(e.special)) {
            const int8_t pawn = static_cast<int8_t>(colour);
            set &= square_clear[from];
            board[from] = pawn;
            *piece_set(pawn) |= square_bit[from];
            (colour == 1 ? white_piece_count : black_piece_count)--;
            (colour == 1 ? white_pawn_count : black_pawn_count)++;
            ++pawn_file_count(colour, from);
        }
    }
    hash_lo = saved_hash_lo[ply];
    hash_hi = saved_hash_hi[ply];
    pawn_hash_lo = saved_pawn_hash_lo[ply];
    pawn_hash_hi = saved_pawn_hash_hi[ply];
    occupied = white_pieces | black_pieces;
#ifdef ZAZA_VALIDATE
    validate("unmake_move");
#endif
}
