// Reading games from a PGN file for the book builder: tag pairs, the main
// line's moves in standard notation and the game's result.  Comments ({} and
// ;), variations, NAGs, move numbers and escape lines ('%') are skipped.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// One game as read from the file.
struct PgnGame {
    std::string result_tag;          // value of the Result tag, "" when absent
    std::string fen;                 // value of the FEN tag, "" when absent
    std::string termination;         // result token that ended the movetext, "" when none
    std::vector<std::string> moves;  // main-line moves, as written (check marks and "!?" included)
    bool malformed = false;          // broken comment, tag or variation nesting
    std::string error;               // what was broken
};

// Streams games out of a PGN text.
class PgnReader {
  public:
    explicit PgnReader(std::istream& in) : in_(in) {}
    // Reads the next game into `game`; false when the text holds no more
    // game.  A game ends at its result token, or where the tag section of
    // the next game begins.
    bool next_game(PgnGame* game);

  private:
    enum class Kind { End, Tag, Open, Close, Nag, Number, Move, Result, Broken };
    struct Token {
        Kind kind = Kind::End;
        std::string text;   // move, result, tag name or error text
        std::string value;  // tag value
    };

    // Next token of the text, comments and escape lines skipped; Broken for
    // an unclosed comment or tag, End at the end of the text.
    Token next_token();
    // One character (EOF at the end), noting whether a line starts after it.
    int get();
    // Skips the rest of the current line.
    void skip_line();

    std::istream& in_;
    bool line_start_ = true;
    bool has_pending_ = false;
    Token pending_;
};

// Result of a game in White's view: +1, 0, -1, or 2 when unknown ("*" or
// none).  A result token in the movetext wins over the Result tag.
int pgn_result(const PgnGame& game);
