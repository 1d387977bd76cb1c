#include "records/pgn.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "book/book.h"
#include "book/pgn.h"
#include "book/san.h"
#include "log/debug_log.h"
#include "records/game_moves.h"
#include "search/hashtable.h"
#include "search/state.h"

int32_t pgn_enabled;

void reset_records_settings() {
    pgn_enabled = 1;
    debug_enabled = 1;
}

namespace {

constexpr int MAX_RECORD_NUMBER = 9999;

// A header template with the two given characters (1-based) turned into '"'.
void write_tag(std::FILE* f, const char* text, int first_quote, int second_quote) {
    std::string line = text;
    line[first_quote - 1] = '"';
    line[second_quote - 1] = '"';
    std::fputs(line.c_str(), f);
    std::fputs("\r\n", f);
}

constexpr std::size_t GAME_FILE_LIMIT = 1 << 20;  // bytes of a record file read by LG

// The whole file, up to GAME_FILE_LIMIT bytes.
std::string file_text(std::FILE* file) {
    std::string text;
    char chunk[4096];
    std::size_t got;
    while (text.size() < GAME_FILE_LIMIT && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    if (text.size() > GAME_FILE_LIMIT) text.resize(GAME_FILE_LIMIT);
    return text;
}

// Plays the move `san` names among the legal moves of the game position;
// false when it names none, more than one, or the record is full.
bool replay_san(const std::string& san) {
    setup_search_position();
    generate_legal_root_moves();
    const int index = resolve_san(san);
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
    PgnGame game;
    if (file) {
        std::istringstream text(file_text(file));
        std::fclose(file);
        PgnReader(text).next_game(&game);
    }
    // The start position: the initial one, or the game's FEN tag.
    set_initial_position();
    if (!game.fen.empty()) {
        if (set_position_from_full_fen(game.fen, nullptr))
            settle_set_up_castling();
        else
            game.moves.clear();  // moves from another position than the one they were played in
    }
    setup_search_position();
    clear_hash(-100);
    // The replay is no move of the engine's: it goes out as echoes at most.
    computer_white = computer_black = 0;
    for (const std::string& san : game.moves)
        if (!replay_san(san)) break;

    // The loaded position, with the castling counters and the en-passant
    // target the moves left, becomes the start of the next decision.
    book_misses = 0;
    setup_search_position();
    clear_hash(-100);
    move_top = 0;
    side = game_side;
    ply = 0;
    white_clock = black_clock = level_total;
    pv[0][1].from = pv[0][2].from = 0;
}
