// Position model: mailbox board, bitboards, counts, per-ply stacks, keys and
// the shared move list.  The fixed tables of the board are in
// board/geometry.h, the keys of the men in board/zobrist.h.
//
// Squares are mailbox indices 21 + file + 10 * rank on a 10 x 12 board whose
// border cells hold OFF_BOARD.  Bitboard bit 8 * rank + file stands for a
// square (a1 = bit 0, h8 = bit 63).  Piece codes: +1 pawn .. +6 king for
// White, negated for Black, 0 empty.  A search owns a Position (the search
// board with everything kept in step with it, its move list and the per-ply
// stacks); the game (`game`) owns the game board.
#pragma once

#include <cstdint>
#include <string>

#include "board/geometry.h"
#include "board/zobrist.h"

// ---- constants ------------------------------------------------------------
constexpr int8_t OFF_BOARD = 100;
// The deepest iteration a search starts (UCI analysis; the xboard modes stop
// at 25), and the per-ply stack size: the node search goes up to 10 plies
// beyond the iteration (search/alphabeta.h), and a node writes the ply after it.
constexpr int DEEPEST_ITERATION = 100;
constexpr int MAX_PLY = DEEPEST_ITERATION + 12;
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

// Whether two entries name the same move: squares and promotion or castling
// kind (scores and captures aside).
inline bool same_move(const MoveEntry& a, const MoveEntry& b) {
    return a.from == b.from && a.to == b.to && a.special == b.special;
}

// A colour pair used by `file_pawns` and `castled`: index 0 White, 1 Black.
struct ColourPair {
    int32_t white;
    int32_t black;
};

// ---- piece values -----------------------------------------------------------
// By type: nothing, pawn, knight, bishop, rook, queen, king.
inline constexpr int32_t piece_value[7] = {0, 100, 325, 350, 500, 1070, 1500};

// ---- the game position --------------------------------------------------------
// A game position as the repetition rule sees it, castling rights aside
// (board/repetition.cpp), and the move played from it.
struct GamePosition {
    uint64_t men = 0;           // the zobrist pairs of the men, XORed
    int8_t side = 0;            // side to move
    uint8_t ep_target = 0;      // the en-passant target when a pawn of the side to move can take there, else 0
    bool irreversible = false;  // the move played from it captured or moved a pawn
    MoveEntry move{};           // the move played from it
    uint16_t halfmoves = 0;     // the fifty-move count in it (a take-back restores it)

    bool same_as(const GamePosition& o) const { return men == o.men && side == o.side && ep_target == o.ep_target; }
};

// At most 14 visible characters ("9999... Qh4xe1" opens a record set up at
// the largest move number; "15948. Qh4xe1" ends the longest game from there)
// and the terminator.
constexpr int MOVE_TEXT_SIZE = 15;

// The game: its board, side to move, castling counters, en-passant square,
// clocks, the keys of its positions, the positions its moves were played
// from and its record.  The engine owns the one game it plays; a decision
// copies what it needs onto its search position
// (Position::setup_search_position) and writes nothing here but its draw claim.
struct Game {
    int8_t board[120];                               // game board
    int32_t side = 1;                                // side to move in the game
    uint16_t moved_count[120] = {};                  // moves started from each square (castling rights)
    ColourPair castled = {0, 0};                     // has castled flags
    int32_t ep_square = 0;                           // en-passant target for the side to move
    int32_t move_count = 0;                          // half-moves in the game record
    int32_t fifty_move_count = 0;                    // half-moves since capture or pawn move
    int32_t first_move_number = 1;                   // full-move number of the game's first half-move
    uint32_t position_history[MAX_GAME_PLIES] = {};  // hash_lo of the position after each game move
    GamePosition played_from[MAX_GAME_PLIES];        // the position each game move was played from

    // The record (records/game_moves.h).
    MoveEntry moves[MAX_GAME_PLIES] = {};  // moves of the game; slots past the count keep taken-back moves
    char move_text[MAX_GAME_PLIES][MOVE_TEXT_SIZE] = {};  // record text of each half-move ("1. e4", "Ngf3", "7... Kf8")
    std::string record_start_fen;           // FEN of the game position before the record's first half-move
    int32_t record_first_side = 1;          // the side that made that half-move (+1 White, -1 Black)
    uint16_t record_moved_count[120] = {};  // moved_count when the record started
    int32_t draw_claimed = 0;               // the engine claimed a draw (RESULT 1/2 1/2) in this game
    std::string gui_result;                 // the result the GUI gave (records/game_result.h), "" when none
    int32_t resigned_side = 0;              // the colour the engine resigned for, 0 when it did not
    int32_t last_score = 0;                 // score of the engine's last move, 0 at every game start
};

// Index constant of side `s` for the hash tables (main, second and pawn).
inline constexpr uint32_t side_key_table[3] = {17484547u, 1958657304u, 1825032794u};
inline uint32_t side_key(int32_t s) { return side_key_table[s + 1]; }

// The transposition table's best move for the position, as the search hands
// it to the generators (ordering only; callers outside the search pass none).
struct HashMove {
    bool valid = false;
    uint8_t from = 0, to = 0;
};
struct OrderingHints;

// The four key halves of the men on a mailbox: all men, pawns and kings.
struct BoardKeys {
    uint32_t lo, hi, pawn_lo, pawn_hi;
};
BoardKeys keys_of(const int8_t* cells);

// ---- the search position ----------------------------------------------------------
// One search board with everything kept in step with it.  A search owns one;
// the functions below that read or change it are its members.
struct Position {
    int8_t board[120];

    // Bitboards of the men, of each colour and of all men.
    Bitboard white_pawns, white_knights, white_bishops, white_rooks, white_queens, white_king_bb;
    Bitboard black_pawns, black_knights, black_bishops, black_rooks, black_queens, black_king_bb;
    Bitboard white_pieces, black_pieces;  // all men of a colour
    Bitboard occupied;                    // white_pieces | black_pieces

    int32_t side = 1;                                // side to move in the search (+1 / -1)
    int32_t ply = 0;                                 // distance from the search root
    int32_t white_king_sq = 25, black_king_sq = 95;  // king squares
    int32_t white_pawn_count, black_pawn_count;      // pawns of each colour
    int32_t white_piece_count, black_piece_count;    // N, B, R, Q of each colour
    ColourPair file_pawns[10];                       // pawns per file 1..8 (0 and 9 stay empty)
    uint16_t moved_count[120];                       // moves started from each square (wider than a game's plies)
    int32_t root_ep_square;                          // en-passant square at the search root
    int32_t in_check;                                // attack test result on the mover's king
    int32_t follow_pv;                               // 1 while the search descends the previous PV

    // Per-ply stacks.
    int32_t ply_move[MAX_PLY];        // move_list index of the move leading to the ply
    int32_t material[MAX_PLY];        // material balance, side-to-move view
    int32_t piece_material[MAX_PLY];  // N, B, R, Q value of both colours
    int32_t ep_square[MAX_PLY];       // en-passant target for the side to move
    ColourPair castled[MAX_PLY];      // has castled flags
    uint32_t saved_hash_lo[MAX_PLY], saved_hash_hi[MAX_PLY];
    uint32_t saved_pawn_hash_lo[MAX_PLY], saved_pawn_hash_hi[MAX_PLY];
    int32_t ply_list_start[MAX_PLY + 1];  // first move_list index of each ply's moves

    // Keys.
    uint32_t hash_lo, hash_hi;                         // all men
    uint32_t pawn_hash_lo, pawn_hash_hi;               // pawns and kings
    uint32_t position_history[POSITION_HISTORY_SIZE];  // hash_lo of game and search path
    int32_t position_count;

    // The move list of every ply.
    MoveEntry move_list[MOVE_LIST_SIZE];
    int32_t move_top;      // next free index
    int32_t moves_added;   // entries appended by the last generator call
    int32_t moving_piece;  // type of the man whose moves were generated last

    // ---- set-up (position.cpp) ----
    // Game board and game state of a new game from the initial position.
    void set_initial_position(Game& game);
    // The game's castling counters and flags, en-passant square and position
    // keys onto this position (part of setup_search_position).
    void copy_game_state(const Game& game);
    // From `board`: bitboards, king squares, piece counts.
    void rebuild_bitboards();
    // From `board`: the four key halves.
    void compute_keys();
    // From `board` and `side`: material[0], piece_material[0], pawn counts.
    void compute_material();
    // From `board`: file_pawns.
    void count_file_pawns();
    // Copies the game (board, side, castling counters and flags, en-passant
    // square, position keys) onto this position and rebuilds all derived
    // state for a search from ply 0.
    void setup_search_position(const Game& game);
    // Whether the side of `code` may still castle with the rook on `rook`
    // (see castling_right), with the counts of moved_count.
    bool has_castling_right(const int8_t* on, int king, int rook, int code, int32_t castled_flag) const;

    // ---- making and unmaking moves (makemove.cpp) ----
    // Both keep every item of the position in step with `board`: the
    // bitboards, king squares, counts, file_pawns, moved_count, the keys and
    // the per-ply stacks.  Neither tests legality.  Calls must nest strictly.
    // Plays move_list[index] (NULL_MOVE_INDEX passes the turn); ply + 1, side flips.
    void make_move(int index);
    // Takes back move_list[index], the move made last; ply - 1, clears follow_pv.
    void unmake_move(int index);
    // Undoes the moved_count changes of a move that was made and will never be
    // unmade, because the position it was made on is rebuilt instead.
    void forget_made_move(const MoveEntry& e);
    // Compares all twelve piece bitboards and both colour unions against
    // `board` and reports the last disagreement found in `bitboard_error_text`
    // (headed by the caller's node count `nodes`); then rebuilds the twelve
    // piece bitboards from the board.
    void check_bitboards(int from, int to, int32_t nodes);
    // Full recomputation of the position model compared with the
    // incrementally kept one; returns nullptr when they agree, else a
    // description.  Used by tests and by debug builds after every make and unmake.
    const char* position_model_error();

    // ---- move generation and attack tests (movegen.cpp, movegen.h) ----
    // Generators append at `move_top`, advance it and set `moves_added`; the
    // caller records `move_top` before the call as `ply_list_start[ply]`.
    // All pseudo-legal moves of `side` except king captures; castling only
    // through unattacked squares.  Scores: PV, hash move, killers, history,
    // exchange guess.  `hints` may be null (no PV, killers or history).
    void generate_moves(const OrderingHints* hints, HashMove hash_move = {});
    // Exactly the legal moves of `side` (used when in check), with their scores.
    void generate_evasions(const OrderingHints* hints, HashMove hash_move = {});
    // The quiescence search's captures of `side`: captures of every man but
    // the king, kept when stand - victim value < beta + 420, queen
    // promotions (push or capture) and en-passant captures, scored by victim
    // and attacker.
    void generate_captures(const OrderingHints* hints, int32_t stand, int32_t beta);
    template <int A>
    bool men_attack(int sq, Bitboard occ, Bitboard gone) const;
    template <int A>
    int mailbox_answer(int sq, Bitboard occ, Bitboard gone) const;
    int white_attacks(int sq) const;
    int black_attacks(int sq) const;
    int white_attacks_mailbox(int sq) const;
    int black_attacks_mailbox(int sq) const;
    int king_attacked(int colour) const;

    // ---- FEN (fen.cpp) ----
    // Sets up the game from a FEN and this position from the game (see fen.h).
    bool set_position_from_full_fen(Game& game, const std::string& fen, std::string* error);
    // The same on a game of its own that is dropped afterwards (tools and tests).
    bool set_position_from_full_fen(const std::string& fen, std::string* error);
    // FEN of this position with `halfmove_clock` as its half-move clock.
    std::string position_to_fen(int32_t halfmove_clock) const;

    // ---- perft (perft.cpp) ----
    uint64_t perft(int depth);
    uint64_t perft_divide(int depth, void (*report)(const char* move, uint64_t nodes));

  private:
    void finish_make(int p, uint64_t key, uint64_t pawn_key, int colour);
    template <int C>
    void make_real_move(int p, const MoveEntry& e);
    template <int C>
    void unmake_real_move(int p, const MoveEntry& e);
    void validate(const char* where);
    void generate_all();
    uint64_t perft_node(int depth);
};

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
int popcount64(Bitboard b);
// Squares of the most / least significant set bit; 0 for an empty set.
int highest_square(Bitboard b);
int lowest_square(Bitboard b);
