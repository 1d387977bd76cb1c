#include "records/pgn.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "book/book.h"
#include "records/game_moves.h"
#include "records/log/debug_log.h"
#include "search/hashtable.h"
#include "search/state.h"

int32_t pgn_enabled;

void reset_records_settings() {
    pgn_enabled = 1;
    debug_enabled = 1;
}

namespace {

constexpr int PGN_LINE_LIMIT = 79;  // characters read per record line
constexpr int MAX_RECORD_NUMBER = 9999;

// A header template with the two given characters (1-based) turned into '"'.
void write_tag(std::FILE* f, const char* text, int first_quote, int second_quote) {
    std::string line = text;
    line[first_quote - 1] = '"';
    line[second_quote - 1] = '"';
    std::fputs(line.c_str(), f);
    std::fputs("\r\n", f);
}

// The search position from the game position, with `colour` to move.
void search_board_from_game(int colour) {
    game_side = colour;
    setup_search_position();
}

// Finds the move of `colour` that `token` names among move_list[0 .. move_top).
// Returns its index, or -1 when the token names no move or more than one.
int find_token_move(std::string token, int colour) {
    int promotion = 0;
    int destination = -1;
    int piece = 0;
    bool castling = false;
    if (token.rfind("0-0-0", 0) == 0) {
        destination = colour == 1 ? 23 : 93;
        castling = true;
    } else if (token.rfind("0-0", 0) == 0) {
        destination = colour == 1 ? 27 : 97;
        castling = true;
    } else {
        // Letters at the end are suffixes; a promotion letter among them counts.
        while (!token.empty() && static_cast<unsigned char>(token.back()) >= 'A') {
            switch (token.back()) {
            case 'Q': promotion = 5; break;
            case 'R': promotion = 4; break;
            case 'B': promotion = 3; break;
            case 'N': promotion = 2; break;
            default: break;
            }
            token.pop_back();
        }
        if (token.size() < 2) return -1;
        char square[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(token[token.size() - 2]))),
                          token[token.size() - 1], 0};
        destination = text_square(square);
    }
    if (destination < 0) return -1;
    if (castling) {
        piece = 6;
    } else {
        piece = 1;
        if (token.size() > 2) {
            switch (token[0]) {
            case 'K': piece = 6; break;
            case 'Q': piece = 5; break;
            case 'R': piece = 4; break;
            case 'B': piece = 3; break;
            case 'N': piece = 2; break;
            default: break;
            }
        }
    }
    int found = -1, matches = 0;
    for (int i = 0; i < move_top && i < MOVE_LIST_LIMIT; ++i) {
        const MoveEntry& m = move_list[i];
        const int man = game_board[m.from];
        if (m.to != destination || (man < 0 ? -man : man) != piece) continue;
        if (promotion != 0 && m.special != promotion) continue;
        found = i;
        ++matches;
    }
    return matches == 1 ? found : -1;
}

// Generates the moves of `colour` on the game position and plays the one the
// token names; false when there is none.
bool replay_token(const std::string& token, int colour) {
    search_board_from_game(colour);
    move_top = 0;
    ply_list_start[0] = 0;
    generate_moves();
    move_top = moves_added;
    const int index = find_token_move(token, colour);
    return index >= 0 && play_game_move(index);
}

}  // namespace

void save_pgn() {
    if (pgn_enabled != 1) return;
    char name[32];
    int n = 1;
    for (; n <= MAX_RECORD_NUMBER; ++n) {
        std::snprintf(name, sizeof name, "%4i.pgn", n);
        std::FILE* probe = std::fopen(name, "rb");
        if (!probe) break;
        std::fclose(probe);
    }
    if (n > MAX_RECORD_NUMBER) return;
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return;
    write_tag(f, "[Event  VADAVUZA ]", 8, 17);
    char date[9] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%m/%d/%y", &local);
    char date_line[32];
    std::snprintf(date_line, sizeof date_line, "[Date  %-8.8s ]", date);
    write_tag(f, date_line, 7, 16);
    if (computer_white == 1) {
        write_tag(f, "[White  Zazadiziv ]", 8, 18);
        write_tag(f, "[Black  Opponent  ]", 8, 18);
    }
    if (computer_black == 1) {
        write_tag(f, "[White  Opponent  ]", 8, 18);
        write_tag(f, "[Black  Zazadiziv ]", 8, 18);
    }
    std::fputs("  \r\n", f);
    const int count = game_move_count < MAX_GAME_PLIES ? game_move_count : MAX_GAME_PLIES;
    for (int i = 0; i < count; i += 2)
        std::fprintf(f, "%s %s\r\n", move_text[i], i + 1 < count ? move_text[i + 1] : "");
    std::fclose(f);
}

std::FILE* open_game_file(const char* name) {
    std::string path = name;
    path = path.substr(0, path.find(' ')) + ".PGN";
    if (std::FILE* f = std::fopen(path.c_str(), "r")) return f;
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::fopen(path.c_str(), "r");
}

void load_pgn(std::FILE* file) {
    // Reset to the initial position.
    set_initial_position();
    game_side = 1;
    setup_search_position();
    clear_hash(-100);
    move_top = 0;
    ply = 0;
    game_move_count = 0;
    side = game_side;
    compute_keys();

    char line[PGN_LINE_LIMIT + 1];
    while (file && std::fgets(line, sizeof line, file)) {
        search_board_from_game(1);
        const char first = line[0];
        if (first == 0 || first == '\n' || first == '\r' || first == ' ' || first == '[') continue;
        const std::size_t length = std::strlen(line);
        std::size_t k = 0;
        while (k < length && line[k] != ' ') ++k;  // the move number
        while (k < length && line[k] == ' ') ++k;
        std::string white, black;
        while (k < length && line[k] != ' ' && line[k] != '\r' && line[k] != '\n') white += line[k++];
        while (k < length && line[k] == ' ') ++k;
        while (k < length && line[k] != ' ' && line[k] != '\r' && line[k] != '\n') black += line[k++];
        if (!replay_token(white, 1)) break;
        if (!replay_token(black, -1)) break;
    }
    if (file) std::fclose(file);

    // The loaded position becomes the start of the next decision.
    castled[0] = {0, 0};
    for (int s = 21; s <= 98; ++s) moved_count[s] = game_board[s] == 0 ? 1 : 0;
    computer_white = computer_black = 0;
    book_misses = 0;
    root_ep_square = 0;
    setup_search_position();
    root_ep_square = 0;
    clear_hash(-100);
    move_top = 0;
    side = game_side;
    ply = 0;
    white_clock = black_clock = level_total;
    pv[0][1].from = pv[0][2].from = 0;
    ep_square[0] = 0;
}
