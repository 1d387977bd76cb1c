// Evaluation driver: material plus the positional score of the phase the
// root selected, with the lazy exit and the correction for sides that
// cannot win.
#include "eval/evaluate.h"

#include <array>

#include "eval/endgame.h"
#include "eval/middlegame.h"

namespace {

// No pawn, rook or queen, at most one bishop, and not bishop and knight
// together: such a side cannot force mate.
bool lacks_mating_material(Bitboard pawns, Bitboard knights, Bitboard bishops, Bitboard rooks, Bitboard queens) {
    if (pawns || rooks || queens) return false;
    if (several(bishops)) return false;
    return !(bishops && knights);
}

// 0x11111111 << 8k: the squares the lazy exit checks for far advanced pawns.
constexpr std::array<Bitboard, 8> advanced_pawn_mask = [] {
    std::array<Bitboard, 8> t{};
    for (int k = 0; k < 8; ++k) t[k] = Bitboard{0x11111111} << (8 * k);
    return t;
}();

}  // namespace

void Evaluation::pawn_table_written() { empty_table = nullptr; }

void Evaluation::clear_pawn_table() {
    if (!pawn_table || (pawn_table == empty_table && pawn_mask == empty_mask)) return;
    for (uint32_t i = 0; i <= pawn_mask; ++i) pawn_table[i].pawn_phase = 0;
    empty_table = pawn_table;
    empty_mask = pawn_mask;
}

void Evaluation::reset_pawn_stats() { pawn_hits = pawn_probes = 0; }

bool Evaluation::lazy_exit_applies(int32_t m, int32_t t, int32_t alpha, int32_t beta) {
    if (t > 2780) return m < alpha - 220 || m > beta + 220;
    if (t <= 1800) return false;
    if (!(m < alpha - 365 || m > beta + 365)) return false;
    // Far advanced pawns may be worth a piece: then only a wider margin will do.
    const bool advanced = (white_pawns & (advanced_pawn_mask[5] | advanced_pawn_mask[6])) ||
                          (black_pawns & (advanced_pawn_mask[1] | advanced_pawn_mask[2]));
    if (!advanced) return true;
    return m < alpha - 965 || m > beta + 965;
}

int32_t Evaluation::drawish_correction(int32_t score) {
    if (cannot_win[0] && score * side > 0) score += side == 1 ? -170 : 170;
    if (cannot_win[1] && score * side < 0) score += side == -1 ? -170 : 170;
    return score;
}

int32_t Evaluation::evaluate(int32_t alpha, int32_t beta) {
    const int32_t m = material[ply];
    const int32_t t = piece_material[ply];
    eval_piece_material = t;
    positional_score = 0;
    if (lazy_exit_applies(m, t, alpha, beta)) return m;

    cannot_win[0] = cannot_win[1] = 0;
    // No side is flagged in the middlegame evaluation: the correction would change nothing.
    if (endgame_mode == 0) return m + side * evaluate_middlegame();
    cannot_win[0] = lacks_mating_material(white_pawns, white_knights, white_bishops, white_rooks, white_queens);
    cannot_win[1] = lacks_mating_material(black_pawns, black_knights, black_bishops, black_rooks, black_queens);
    if (cannot_win[0] && cannot_win[1]) return 0;
    return drawish_correction(m + side * evaluate_endgame());
}

void Evaluation::select_phase() {
    endgame_mode = piece_material[0] <= 2700 ? 1 : 0;
    if (mate_mode != 0) endgame_mode = 2;
}

void Evaluation::reset_pawn_table_size() { pawn_mask = DEFAULT_PAWN_MASK; }
