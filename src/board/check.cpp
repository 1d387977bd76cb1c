// Consistency checks of the incrementally kept position model.
#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/ordering.h"

// Filled by check_bitboards; an empty string means its last call found no mismatch.
char bitboard_error_text[128];
int32_t position_checks = 1;

// Rebuilds each piece bitboard from the mailbox squares 21 to 119 and compares them with the
// stored sets, recording an error code and text. The stored per-piece sets are then overwritten
// with the rebuilt ones whatever the result, while white_pieces and black_pieces are only
// compared.
void Position::check_bitboards(int from, int to, int32_t nodes) {
    Bitboard sets[13] = {};
    for (int s = 21; s < 120; ++s) {
        int c = board[s];
        // Sets are indexed by code + 6: Black codes -6..-1 fall on 0..5 and White 1..6 on 7..12;
        // values outside -6..6 are ignored.
        if (c != 0 && c >= -6 && c <= 6) sets[c + 6] |= square_bit[s];
    }
    Bitboard white_union = 0, black_union = 0;
    for (int t = 1; t <= 6; ++t) {
        white_union |= sets[t + 6];
        black_union |= sets[-t + 6];
    }
    const Bitboard* white_sets[6] = {&white_pawns, &white_knights, &white_bishops,
                                     &white_rooks, &white_queens,  &white_king_bb};
    const Bitboard* black_sets[6] = {&black_pawns, &black_knights, &black_bishops,
                                     &black_rooks, &black_queens,  &black_king_bb};
    int error = 0;
    if (white_union != white_pieces || black_union != black_pieces) error = 8;
    for (int t = 1; t <= 6; ++t)
        if (*white_sets[t - 1] != sets[t + 6]) error = t;
    for (int t = 1; t <= 6; ++t)
        if (*black_sets[t - 1] != sets[-t + 6]) error = -t;
    bitboard_error_text[0] = 0;
    if (error)
        std::snprintf(bitboard_error_text, sizeof bitboard_error_text, "%d Bitfehler! von:%d nach:%d Fig:%d Fe:%d\n",
                      nodes, from, to, to >= 0 && to < 120 ? board[to] : 0, error);
    white_pawns = sets[7];
    white_knights = sets[8];
    white_bishops = sets[9];
    white_rooks = sets[10];
    white_queens = sets[11];
    white_king_bb = sets[12];
    black_pawns = sets[5];
    black_knights = sets[4];
    black_bishops = sets[3];
    black_rooks = sets[2];
    black_queens = sets[1];
    black_king_bb = sets[0];
}

// Returns null when every incremental value matches a recomputation from the mailbox, otherwise
// the name of the first group that differs, checked in the order of the returns below.
const char* Position::position_model_error() {
    // Save the incremental state, recompute from the board, compare, restore.
    const Bitboard inc[15] = {white_pawns,   white_knights, white_bishops, white_rooks,   white_queens,
                              white_king_bb, black_pawns,   black_knights, black_bishops, black_rooks,
                              black_queens,  black_king_bb, white_pieces,  black_pieces,  occupied};
    const int32_t inc_counts[6] = {white_king_sq,     black_king_sq,    white_piece_count,
                                   black_piece_count, white_pawn_count, black_pawn_count};
    const uint32_t inc_keys[4] = {hash_lo, hash_hi, pawn_hash_lo, pawn_hash_hi};
    ColourPair inc_files[10];
    std::memcpy(inc_files, file_pawns, sizeof inc_files);
    // Material is taken at the current ply, but the recomputation writes slot 0, so slot 0 is
    // saved separately to restore it afterwards.
    const int32_t inc_material = material[ply], inc_piece_material = piece_material[ply];
    const int32_t saved_m0 = material[0], saved_pm0 = piece_material[0];

    // These calls overwrite the fields in place, which is why everything was saved first and is
    // restored before any comparison returns.
    rebuild_bitboards();
    compute_keys();
    compute_material();
    count_file_pawns();
    const Bitboard now[15] = {white_pawns,   white_knights, white_bishops, white_rooks,   white_queens,
                              white_king_bb, black_pawns,   black_knights, black_bishops, black_rooks,
                              black_queens,  black_king_bb, white_pieces,  black_pieces,  occupied};
    const int32_t now_counts[6] = {white_king_sq,     black_king_sq,    white_piece_count,
                                   black_piece_count, white_pawn_count, black_pawn_count};
    const uint32_t now_keys[4] = {hash_lo, hash_hi, pawn_hash_lo, pawn_hash_hi};
    const int32_t now_material = material[0], now_piece_material = piece_material[0];
    const bool files_ok = std::memcmp(inc_files, file_pawns, sizeof inc_files) == 0;

    // Restore the incremental values (they are what the caller works with).
    white_pawns = inc[0];
    white_knights = inc[1];
    white_bishops = inc[2];
    white_rooks = inc[3];
    white_queens = inc[4];
    white_king_bb = inc[5];
    black_pawns = inc[6];
    black_knights = inc[7];
    black_bishops = inc[8];
    black_rooks = inc[9];
    black_queens = inc[10];
    black_king_bb = inc[11];
    white_pieces = inc[12];
    black_pieces = inc[13];
    occupied = inc[14];
    white_king_sq = inc_counts[0];
    black_king_sq = inc_counts[1];
    white_piece_count = inc_counts[2];
    black_piece_count = inc_counts[3];
    white_pawn_count = inc_counts[4];
    black_pawn_count = inc_counts[5];
    hash_lo = inc_keys[0];
    hash_hi = inc_keys[1];
    pawn_hash_lo = inc_keys[2];
    pawn_hash_hi = inc_keys[3];
    std::memcpy(file_pawns, inc_files, sizeof inc_files);
    material[0] = saved_m0;
    piece_material[0] = saved_pm0;

    if (std::memcmp(inc, now, sizeof inc) != 0) return "bitboards";
    // A set-up position may lack a king; its square is then meaningless.
    if ((now[5] && inc_counts[0] != now_counts[0]) || (now[11] && inc_counts[1] != now_counts[1]) ||
        std::memcmp(inc_counts + 2, now_counts + 2, sizeof inc_counts - 2 * sizeof inc_counts[0]) != 0)
        return "king squares or counts";
    if (!files_ok) return "file_pawns";
    if (inc_material != now_material) return "material";
    if (inc_piece_material != now_piece_material) return "piece_material";
    // Keys of positions reached through a black null move carry its marker.
    bool null_on_path = false;
    // Scans ply_move[1..ply]; if any entry is the null-move index, the key comparison is skipped.
    for (int p = 1; p <= ply; ++p)
        if (ply_move[p] == NULL_MOVE_INDEX) null_on_path = true;
    // Keys are compared last, and only on paths without a null move.
    if (!null_on_path && std::memcmp(inc_keys, now_keys, sizeof inc_keys) != 0) return "keys";
    return nullptr;
}
