// Position model: mailbox board, bitboards, counts, per-ply stacks, keys and
// the shared move list.  The fixed tables of the board are in
// board/geometry.h, the keys of the men in board/zobrist.h.
//
// Squares are mailbox indices 21 + file + 10 * rank on a 10 x 12 board whose
// border cells hold OFF_BOARD.  Bitboard bit 8 * rank + file stands for a
// square (a1 = bit 0, h8 = bit 63).  Piece codes: +1 pawn .. +6 king for
// White, negated for Black, 0 empty.  There is one search position (`board`),
// one game position (`game_board`) and one move list; everything is a fixed
// global array.
#pragma once

#include <cstdint>

#include "board/geometry.h"
#include "board/zobrist.h"

// ---- constants ------------------------------------------------------------
constexpr int8_t OFF_BOARD = 100;
constexpr int MAX_PLY = 50;  // per-ply stack size
// The game record holds the longest game the fifty-move rule allows: 5,949
// moves, after which a game cannot go on without a claimable draw.
constexpr int MAX_GAME_PLIES = 2 * 5949;
constexpr int MOVE_LIST_SIZE = 1520;
constexpr int MOVE_LIST_LIMIT = 1498;     // generated lists stay below this index (1498 is the pick sentinel)
constexpr int SCRATCH_MOVE_INDEX = 1499;  // root list reordering
constexpr int ENTERED_MOVE_INDEX = 1504;  // opponent's typed move
constexpr int REDO_MOVE_INDEX = 1513;     // replayed taken-back move
constexpr int NULL_MOVE_INDEX = 1519;     // the null move
constexpr int PICK_NONE = 1498;           // pick_next_move's "no move left"
constexpr int POSITION_HISTORY_SIZE = MAX_GAME_PLIES + 172;  // game plies plus the search path
constexpr int SPECIAL_CASTLE_KING = 65;
constexpr int SPECIAL_CASTLE_QUEEN = 66;
// Special codes 2..5 promote to knight, bishop, rook or queen (the piece type).
constexpr bool is_promotion(int special) { return special >= 2 && special <= 5; }
constexpr bool is_under_promotion(int special) { return special >= 2 && special <= 4; }

// The 8-byte move entry shared by the move list, the PV table and the game
// record.  `ep` is the passed-over square of a double step or the square of
// the pawn taken en passant.
struct MoveEntry {
    int16_t score;
    uint8_t from;
    uint8_t to;
    uint8_t captured;
    uint8_t unused;
    int8_t special;
    uint8_t ep;
};
static_assert(sizeof(MoveEntry) == 8, "move entries are 8 bytes");

// A colour pair used by `file_pawns` and `castled`: index 0 White, 1 Black.
struct ColourPair {
    int32_t white;
    int32_t black;
};

// ---- piece values -----------------------------------------------------------
// By type: nothing, pawn, knight, bishop, rook, queen, king.
inline constexpr int32_t piece_value[7] = {0, 100, 325, 350, 500, 1070, 1500};

// ---- boards -----------------------------------------------------------------
extern int8_t board[120];       // search board
extern int8_t game_board[120];  // game board

// ---- bitboards of the search position -------------------------------------
extern Bitboard white_pawns, white_knights, white_bishops, white_rooks, white_queens, white_king_bb;
extern Bitboard black_pawns, black_knights, black_bishops, black_rooks, black_queens, black_king_bb;
extern Bitboard white_pieces, black_pieces;  // all men of a colour
extern Bitboard occupied;                    // white_pieces | black_pieces

// ---- scalars ----------------------------------------------------------------
extern int32_t side;                                  // side to move in the search (+1 / -1)
extern int32_t game_side;                             // side to move in the game
extern int32_t ply;                                   // distance from the search root
extern int32_t white_king_sq, black_king_sq;          // king squares
extern int32_t white_pawn_count, black_pawn_count;    // pawns of each colour
extern int32_t white_piece_count, black_piece_count;  // N, B, R, Q of each colour
extern ColourPair file_pawns[10];                     // pawns per file 1..8 (0 and 9 stay empty)
extern uint16_t moved_count[120];                     // moves started from each square (wider than a game's plies)
extern int32_t game_move_count;                       // half-moves in the game record
extern int32_t fifty_move_count;                      // half-moves since capture or pawn move
extern int32_t first_move_number;                     // full-move number of the game's first half-move
extern int32_t root_ep_square;                        // en-passant square at the search root

// ---- per-ply stacks ---------------------------------------------------------
extern int32_t ply_move[MAX_PLY];        // move_list index of the move leading to the ply
extern int32_t material[MAX_PLY];        // material balance, side-to-move view
extern int32_t piece_material[MAX_PLY];  // N, B, R, Q value of both colours
extern int32_t ep_square[MAX_PLY];       // en-passant target for the side to move
extern ColourPair castled[MAX_PLY];      // has castled flags
extern uint32_t saved_hash_lo[MAX_PLY], saved_hash_hi[MAX_PLY];
extern uint32_t saved_pawn_hash_lo[MAX_PLY], saved_pawn_hash_hi[MAX_PLY];
extern int32_t ply_list_start[MAX_PLY + 1];  // first move_list index of each ply's moves

// ---- keys -------------------------------------------------------------------
extern uint32_t hash_lo, hash_hi;                         // all men
extern uint32_t pawn_hash_lo, pawn_hash_hi;               // pawns and kings
extern uint32_t position_history[POSITION_HISTORY_SIZE];  // hash_lo of game and search path
extern int32_t position_count;
extern const uint32_t side_key_table[3];  // per-side index constants for -1, 0, +1
// Index constant of side `s` for the hash tables (main, second and pawn).
inline uint32_t side_key(int32_t s) { return side_key_table[s + 1]; }

// ---- move list --------------------------------------------------------------
extern MoveEntry move_list[MOVE_LIST_SIZE];
extern int32_t move_top;     // next free index
extern int32_t moves_added;  // entries appended by the last generator call

// ---- functions ----------------------------------------------------------------
// a1, h1, a8, h8: the rooks' home squares.  A capture there counts as a move
// from that square, so a rook arriving later never inherits the castling
// right of the one taken.
inline bool is_rook_corner(int sq) { return sq == 21 || sq == 28 || sq == 91 || sq == 98; }

// Whether the side of `code` (+1 White, -1 Black) may still castle with the
// rook on `rook` on board `on`: it has not castled (`castled_flag` 0), its
// king stands on `king` and the rook on `rook`, and neither has moved (the
// move counts of the two squares are 0).
inline bool castling_right(const int8_t* on, int king, int rook, int code, int32_t castled_flag, int king_moves,
                           int rook_moves) {
    return castled_flag == 0 && on[king] == code * 6 && king_moves == 0 && on[rook] == code * 4 && rook_moves == 0;
}
// The same with the counts of moved_count.
inline bool has_castling_right(const int8_t* on, int king, int rook, int code, int32_t castled_flag) {
    return castling_right(on, king, rook, code, castled_flag, moved_count[king], moved_count[rook]);
}

// Game board and game state of a new game from the initial position.
void set_initial_position();
// From `board`: bitboards, king squares, piece counts.
void rebuild_bitboards();
// From `board`: the four key halves.
void compute_keys();
// From `board` and `side`: material[0], piece_material[0], pawn counts.
void compute_material();
// From `board`: file_pawns.
void count_file_pawns();
// Copies game_board into board, sets side from game_side and rebuilds all
// derived state for a search from ply 0.
void setup_search_position();

int popcount64(Bitboard b);
// Squares of the most / least significant set bit; 0 for an empty set.
int highest_square(Bitboard b);
int lowest_square(Bitboard b);
