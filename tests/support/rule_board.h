// An independent chess rules board for the tests: FEN set-up, legal moves,
// playing moves and the end of the game.  It shares no code with the engine,
// so it can judge what the engine prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RuleBoard {
  public:
    enum class End { none, checkmate, stalemate, repetition, fifty_moves };

    // Sets up a FEN (the move counters may be missing); false when it cannot
    // be read.  The position starts the game's history.
    bool set_fen(const std::string& fen);
    // The legal moves in coordinates: "e2e4", "e7e8q", castling as the king's move.
    std::vector<std::string> legal_moves() const;
    // Plays a legal move given in coordinates (upper- or lower-case
    // promotion letter); false, and nothing changes, when it is not legal.
    bool play(const std::string& move);
    // How the game stands: mate or stalemate, the third occurrence of the
    // position (same men, side to move, castling rights and en-passant
    // capture), or 100 half-moves without a capture or a pawn move.
    End end() const;
    bool in_check() const;
    // The position as a FEN (the move number is 1).
    std::string fen() const;
    bool white_to_move() const { return white_; }
    uint64_t perft(int depth) const;

  private:
    struct Move {
        int from, to;
        char promotion;  // 0, or 'q', 'r', 'b', 'n'
    };
    bool attacked(int square, bool by_white) const;
    void pseudo_moves(std::vector<Move>& out) const;
    std::vector<Move> legal() const;
    void make(const Move& m);
    std::string key() const;
    static std::string text(const Move& m);

    char cell_[64] = {};  // '.' empty, "PNBRQK" White, "pnbrqk" Black; a1 = 0, h8 = 63
    bool white_ = true;
    int castling_ = 0;  // 1 K, 2 Q, 4 k, 8 q
    int ep_ = -1;       // en-passant target square, -1 none
    int halfmoves_ = 0;
    std::vector<std::string> keys_;  // every position since set_fen, the current one last
};
