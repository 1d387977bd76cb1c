#include "board/perft.h"

#include <cstdio>
#include <initializer_list>

#include "board/makemove.h"
#include "board/movegen.h"

// Generates the node's moves at ply_list_start[ply] and adds the missing
// under-promotions so that every promotion is counted four times.
void Position::generate_all() {
    move_top = ply_list_start[ply];
    in_check = king_attacked(side) == 1 ? 1 : 0;
    generate_moves(nullptr);
    if (ply >= 3) {
        const int end = move_top;
        for (int i = ply_list_start[ply]; i < end; ++i) {
            if (move_list[i].special != 5) continue;
            for (int8_t piece : {4, 3, 2}) {
                if (move_top >= MOVE_LIST_LIMIT) break;
                move_list[move_top] = move_list[i];
                move_list[move_top].special = piece;
                ++move_top;
            }
        }
    }
    ply_list_start[ply + 1] = move_top;
}

namespace {

// Did the move just made leave the mover (now the side not to move) in check?
inline bool mover_in_check(const Position& p) { return p.king_attacked(-p.side) != 0; }

// The leaves of a perft only need the number of legal moves, so they are not
// made.  leaves_king_attacked(e) answers what make_move, mover_in_check and
// unmake_move would: the opponent's mailbox attack test on the king's square
// for the board the move leaves (its occupied squares, the men it takes),
// which asks about the same men as the bitboard test (both also flag
// touching kings).
// A move that is neither a king move nor an en-passant capture, made while
// the king is not attacked, exposes the king only when it leaves the one
// square that stood between the king and an enemy slider (a pinned man);
// every other such move is legal without a test.
class LeafTest {
  public:
    explicit LeafTest(const Position& p)
        : p_(p), king_(p_.side == 1 ? p_.white_king_sq : p_.black_king_sq), attacked_(p_.king_attacked(p_.side) != 0) {
        const bool white = p_.side == 1;
        const Bitboard own = white ? p_.white_pieces : p_.black_pieces;
        const Bitboard straight = white ? p_.black_rooks | p_.black_queens : p_.white_rooks | p_.white_queens;
        const Bitboard diagonal = white ? p_.black_bishops | p_.black_queens : p_.white_bishops | p_.white_queens;
        Bitboard snipers = (straight & rook_lines[king_]) | (diagonal & bishop_lines[king_]);
        while (snipers) {
            const Bitboard in_between = between[bit_square[__builtin_ctzll(snipers)]][king_] & p_.occupied;
            snipers &= snipers - 1;
            if (in_between && !(in_between & (in_between - 1)) && (in_between & own)) pinned_ |= in_between;
        }
    }

    bool leaves_king_attacked(const MoveEntry& e) const {
        const int from = e.from, to = e.to;
        const int8_t mover = p_.board[from];
        const bool king_move = mover == 6 * p_.side;
        const int victim_sq = e.ep != 0 && p_.board[e.ep] != 0 ? e.ep : 0;
        if (!attacked_ && !king_move && victim_sq == 0 && !(pinned_ & square_bit[from])) return false;

        Bitboard emptied = square_bit[from] | square_bit[victim_sq];
        Bitboard filled = square_bit[to];
        if (king_move && (e.special == SPECIAL_CASTLE_KING || e.special == SPECIAL_CASTLE_QUEEN)) {
            emptied |= square_bit[e.special == SPECIAL_CASTLE_KING ? to + 1 : to - 2];
            filled |= square_bit[e.special == SPECIAL_CASTLE_KING ? to - 1 : to + 1];
        }
        const Bitboard occ = (p_.occupied & ~emptied) | filled;
        const Bitboard taken = square_bit[to] | square_bit[victim_sq];
        const int sq = king_move ? to : king_;
        return (p_.side == 1 ? p_.mailbox_answer<-1>(sq, occ, taken) : p_.mailbox_answer<1>(sq, occ, taken)) != 0;
    }

  private:
    const Position& p_;
    int king_;
    bool attacked_;
    Bitboard pinned_ = 0;
};

}  // namespace

uint64_t Position::perft_node(int depth) {
    generate_all();
    const int begin = ply_list_start[ply], end = ply_list_start[ply + 1];
    uint64_t nodes = 0;
    // Without both kings on the board the king squares mean nothing; such a
    // position takes the made moves all the way.
    if (depth <= 1 && white_king_bb && black_king_bb) {
        const LeafTest test(*this);
        for (int i = begin; i < end; ++i)
            if (!test.leaves_king_attacked(move_list[i])) ++nodes;
        return nodes;
    }
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (!mover_in_check(*this)) nodes += depth <= 1 ? 1 : perft_node(depth - 1);
        unmake_move(i);
    }
    return nodes;
}

uint64_t Position::perft(int depth) {
    if (depth <= 0) return 1;
    return perft_node(depth);
}

uint64_t Position::perft_divide(int depth, void (*report)(const char* move, uint64_t nodes)) {
    if (depth <= 0) return 1;
    generate_all();
    const int begin = ply_list_start[ply], end = ply_list_start[ply + 1];
    uint64_t total = 0;
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (!mover_in_check(*this)) {
            uint64_t n = depth <= 1 ? 1 : perft_node(depth - 1);
            total += n;
            if (report) {
                const MoveEntry& e = move_list[i];
                static constexpr char promo[6][2] = {"", "", "n", "b", "r", "q"};
                char text[8];
                std::snprintf(text, sizeof text, "%c%c%c%c%s", 'a' + e.from % 10 - 1, '1' + e.from / 10 - 2,
                              'a' + e.to % 10 - 1, '1' + e.to / 10 - 2,
                              is_promotion(e.special) ? promo[e.special] : "");
                report(text, n);
            }
        }
        unmake_move(i);
    }
    return total;
}
