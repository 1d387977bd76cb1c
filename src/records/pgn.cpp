#include "records/pgn.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "book/book.h"
#include "book/pgn.h"
#include "book/san.h"
#include "log/debug_log.h"
#include "platform/system.h"
#include "records/game_moves.h"
#include "records/game_result.h"
#include "search/hashtable.h"
#include "search/host.h"
#include "search/state.h"

namespace {

constexpr int MAX_RECORD_NUMBER = 9999;
constexpr const char* ENGINE_NAME = "Zazadiziv";
constexpr const char* OPPONENT_NAME = "Opponent ";
constexpr const char* UNKNOWN = "?";
// A record from this position needs no set-up tags.
constexpr const char* INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

void write_tag(std::FILE* f, const char* name, const std::string& value) {
    std::fprintf(f, "[%s \"%s\"]\r\n", name, value.c_str());
}

// Creates the lowest free "%4i.pgn" exclusively: an engine sharing the
// directory that takes the same number at the same moment makes this one go
// on to the next.  nullptr when no file can be created, with a note to the
// user (through `host`, when there is one) when every number is taken.
std::FILE* create_record_file(SearchHost* host) {
    char name[32];
    for (int n = 1; n <= MAX_RECORD_NUMBER; ++n) {
        std::snprintf(name, sizeof name, "%4i.pgn", n);
        bool taken = false;
        if (std::FILE* f = platform::create_exclusive(name, &taken)) return f;
        if (!taken) return nullptr;  // the directory takes no file
    }
    if (host) {
        const std::string note =
            "game record not saved: all " + std::to_string(MAX_RECORD_NUMBER) + " record numbers are taken";
        host->report_info(note.c_str());
    }
    return nullptr;
}

// Today as PGN writes a date, "YYYY.MM.DD" ("????.??.??" when unknown).
std::string pgn_date() {
    char date[16] = "????.??.??";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (platform::local_time(now, &local)) std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    return date;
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
bool replay_san(Worker& w, const std::string& san) {
    w.setup_search_position(w.game());
    generate_legal_root_moves(w, &w);
    const int index = resolve_san(w, san);
    return index >= 0 && play_game_move(w, index);
}

}  // namespace

void save_pgn(const Game& game, const Settings& s, SearchHost* host) {
    if (s.pgn_enabled != 1 || game.move_count <= 0) return;  // no move played: nothing to keep
    const std::string result = game_result(game);
    std::FILE* f = create_record_file(host);
    if (!f) return;
    const bool engine_white = s.computer_white == 1, engine_black = s.computer_black == 1;
    write_tag(f, "Event", "VADAVUZA");
    write_tag(f, "Site", UNKNOWN);
    write_tag(f, "Date", pgn_date());
    write_tag(f, "Round", UNKNOWN);
    write_tag(f, "White", engine_white ? ENGINE_NAME : (engine_black ? OPPONENT_NAME : UNKNOWN));
    write_tag(f, "Black", engine_black ? ENGINE_NAME : (engine_white ? OPPONENT_NAME : UNKNOWN));
    write_tag(f, "Result", result);
    if (!game.record_start_fen.empty() && game.record_start_fen != INITIAL_FEN) {
        write_tag(f, "SetUp", "1");
        write_tag(f, "FEN", game.record_start_fen);
    }
    std::fputs("  \r\n", f);
    const int count = game.move_count < MAX_GAME_PLIES ? game.move_count : MAX_GAME_PLIES;
    int i = 0;
    if (game.record_first_side == -1) std::fprintf(f, "%s \r\n", game.move_text[i++]);  // "7... Kf8 " alone on its line
    for (; i < count; i += 2)
        std::fprintf(f, "%s %s\r\n", game.move_text[i], i + 1 < count ? game.move_text[i + 1] : "");
    std::fprintf(f, "%s\r\n", result.c_str());
    std::fclose(f);
}

std::FILE* open_game_file(const char* name) {
    std::string path = name;
    path = path.substr(0, path.find(' ')) + ".PGN";
    if (std::FILE* f = std::fopen(path.c_str(), "r")) return f;
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::fopen(path.c_str(), "r");
}

void load_pgn(Worker& w, std::FILE* file) {
    PgnGame game;
    if (file) {
        std::istringstream text(file_text(file));
        std::fclose(file);
        PgnReader(text).next_game(&game);
    }
    // The start position: the initial one, or the game's FEN tag.
    w.set_initial_position(w.game());
    if (!game.fen.empty()) {
        if (w.set_position_from_full_fen(w.game(), game.fen, nullptr))
            settle_set_up_castling(w.game());
        else
            game.moves.clear();  // moves from another position than the one they were played in
    }
    w.setup_search_position(w.game());
    clear_hash(w, -100);
    clear_game_record(w.game());  // the replayed moves start a record of their own, from this position
    // The replay is no move of the engine's: it goes out as echoes at most.
    w.settings().computer_white = w.settings().computer_black = 0;
    for (const std::string& san : game.moves)
        if (!replay_san(w, san)) break;

    // The loaded position, with the castling counters and the en-passant
    // target the moves left, becomes the start of the next decision.
    w.book().misses = 0;
    w.setup_search_position(w.game());
    clear_hash(w, -100);
    w.move_top = 0;
    w.side = w.game().side;
    w.ply = 0;
    w.settings().white_clock = w.settings().black_clock = w.settings().level_total;
    w.pv[0][1].from = w.pv[0][2].from = 0;
}
