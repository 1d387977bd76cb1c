/*
 * Tokenizes PGN text one character at a time and groups the tokens into games. next_token skips
 * whitespace, comments and escape lines, then classifies what is left as a tag, parenthesis, NAG,
 * move number, move or result. next_game keeps the main-line moves at variation depth 0, the
 * Result and FEN tags, and the result token that ends the game. A tag met after movetext is held
 * in pending_ and handed to the following call, so a game without a result token does not swallow
 * the next game's first tag.
 */
#include "book/pgn.h"

#include <cctype>
#include <cstring>

namespace {

// EOF counts as a delimiter, so a word at the end of the text ends there.
bool is_delimiter(int c) { return c == EOF || std::isspace(c) || std::strchr("{}()[];$", c) != nullptr; }

// 2 stands for anything other than the three results, "*" included.
int result_value(const std::string& text) {
    if (text == "1-0") return 1;
    if (text == "0-1") return -1;
    if (text == "1/2-1/2") return 0;
    return 2;
}

}  // namespace

int PgnReader::get() {
    const int c = in_.get();
    // Tells next_token whether the next character begins a line. It starts true, so a '%' on the
    // very first line counts.
    line_start_ = c == '\n';
    return c;
}

void PgnReader::skip_line() {
    int c;
    do c = get();
    while (c != EOF && c != '\n');
}

PgnReader::Token PgnReader::next_token() {
    Token t;
    for (;;) {
        // Read before get() overwrites it, because the flag belongs to the character about to be
        // read.
        const bool at_line_start = line_start_;
        int c = get();
        if (c == EOF) return t;
        if (std::isspace(c)) continue;
        if (c == '%' && at_line_start) {
            skip_line();
            continue;
        }
        if (c == ';') {
            skip_line();
            continue;
        }
        if (c == '{') {
            do c = get();
            while (c != EOF && c != '}');
            // An unclosed comment consumes the rest of the text.
            if (c == EOF) return Token{Kind::Broken, "comment not closed", ""};
            continue;
        }
        if (c == '(') return Token{Kind::Open, "(", ""};
        if (c == ')') return Token{Kind::Close, ")", ""};
        if (c == '}' || c == ']') return Token{Kind::Broken, std::string("stray '") + static_cast<char>(c) + "'", ""};
        if (c == '$') {
            while (std::isdigit(in_.peek())) get();
            return Token{Kind::Nag, "$", ""};
        }
        if (c == '[') {
            // [Name "value"], the value with \" and \\ escapes.
            t.kind = Kind::Tag;
            while ((c = get()) != EOF && std::isspace(c)) {
            }
            // The tag name runs up to whitespace, a quote or ']'.
            while (c != EOF && !std::isspace(c) && c != '"' && c != ']') {
                t.text += static_cast<char>(c);
                c = get();
            }
            while (c != EOF && c != '"' && c != ']') c = get();
            if (c == '"') {
                // A value ends at its closing quote, and a newline first makes the tag Broken. A
                // backslash before a quote or another backslash is dropped and the next character
                // kept.
                while ((c = get()) != EOF && c != '"' && c != '\n') {
                    if (c == '\\' && (in_.peek() == '"' || in_.peek() == '\\')) c = get();
                    t.value += static_cast<char>(c);
                }
                if (c != '"') return Token{Kind::Broken, "tag value not closed", ""};
                // Anything between the closing quote and ']' on that line is skipped.
                while ((c = get()) != EOF && c != ']' && c != '\n') {
                }
            }
            if (c != ']') return Token{Kind::Broken, "tag not closed", ""};
            return t;
        }
        if (c == '*') return Token{Kind::Result, "*", ""};
        std::string word(1, static_cast<char>(c));
        while (!is_delimiter(in_.peek())) word += static_cast<char>(get());
        // Results are checked first, so "1-0" is not taken for a move number.
        if (result_value(word) != 2) return Token{Kind::Result, word, ""};
        // A move number ("12." or "12...") may be glued to the move.
        size_t digits = 0;
        while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
        size_t dots = digits;
        while (dots < word.size() && word[dots] == '.') ++dots;
        if (digits > 0 && dots == word.size()) return Token{Kind::Number, word, ""};
        // Worked example: "12...e5" has 2 digits and dots up to 5, so five characters go and "e5"
        // remains as the move. "12." ends at its dots and is a Number.
        if (digits > 0 && dots > digits) word.erase(0, dots);
        while (!word.empty() && word[0] == '.') word.erase(0, 1);  // "..." before a black move
        if (word.empty()) return Token{Kind::Number, "...", ""};
        return Token{Kind::Move, word, ""};
    }
}

bool PgnReader::next_game(PgnGame* game) {
    *game = PgnGame{};
    // any records whether this call read anything, so End after nothing ends the stream. in_moves
    // marks that movetext has begun, after which a Tag starts the next game.
    bool any = false, in_moves = false;
    int depth = 0;
    auto broken = [game](const std::string& why) {
        // Only the first fault of a game is kept as its error.
        if (!game->malformed) game->error = why;
        game->malformed = true;
    };
    for (;;) {
        Token t;
        if (has_pending_) {
            t = pending_;
            has_pending_ = false;
        } else {
            t = next_token();
        }
        switch (t.kind) {
        case Kind::End:
            if (depth > 0) broken("variation not closed");
            // A final game with no result token is still returned; the next call reads End again
            // and returns false.
            return any;
        case Kind::Tag:
            if (in_moves) {  // the next game begins: this one had no result token
                pending_ = t;
                has_pending_ = true;
                if (depth > 0) broken("variation not closed");
                return true;
            }
            if (t.text == "Result") game->result_tag = t.value;
            if (t.text == "FEN") game->fen = t.value;
            any = true;
            break;
        case Kind::Open:
            ++depth;
            any = in_moves = true;
            break;
        case Kind::Close:
            if (depth == 0)
                broken("')' without '('");
            else
                --depth;
            any = in_moves = true;
            break;
        case Kind::Nag:
        case Kind::Number: any = in_moves = true; break;
        case Kind::Move:
            // Moves inside variations are read but not kept.
            if (depth == 0) game->moves.push_back(t.text);
            any = in_moves = true;
            break;
        case Kind::Result:
            if (depth > 0) {  // "1-0" inside a variation: the variation was never closed
                broken("variation not closed");
                depth = 0;
            }
            game->termination = t.text;
            return true;
        case Kind::Broken:
            // A broken game is read on to its end, so the next game starts in step.
            broken(t.text);
            any = true;
            break;
        }
    }
}

int pgn_result(const PgnGame& game) {
    // A termination of "*" is non-empty and wins over the tag, giving 2.
    return result_value(game.termination.empty() ? game.result_tag : game.termination);
}
