// An independent count of a game's positions, to check the engine's draw
// claims: it plays coordinate moves from a FEN on a board of its own (no
// engine code) and tells whether the position reached has occurred three
// times and how many half-moves passed since the last capture or pawn move.
//
// Two positions are the same when the same men stand on the same squares,
// the same side is to move, the castling rights are the same and so is the
// en-passant capture; an en-passant target counts only when a pawn of the
// side to move stands beside the pawn that passed, as xboard counts it when
// it tests a claim.
#pragma once

#include <string>
#include <vector>

struct ClaimFacts {
    int occurrences = 0;     // how often the final position occurred, itself included
    int halfmove_clock = 0;  // half-moves since the last capture or pawn move (the FEN's clock counted)
    bool threefold() const { return occurrences >= 3; }
    bool fifty_moves() const { return halfmove_clock >= 100; }
};

// The facts of the position reached from `fen` by `moves` ("e2e4", "e7e8q";
// castling as the king's two-square move).  The moves are taken as legal.
ClaimFacts claim_facts(const std::string& fen, const std::vector<std::string>& moves);
