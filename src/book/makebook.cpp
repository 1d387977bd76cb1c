/*
 * Replays the opening plies of each PGN game, tallies per position and move how the mover's side
 * fared, and writes the tallies as packed book records. build_book pulls games from PgnReader.
 * replay resolves each SAN move on one reused Position and Game pair and collects the moves
 * played. The std::map keyed by tally_index keeps the tallies in record order, so walking it emits
 * a sorted file. makebook_weight turns each tally into its record's weight.
 */
#include "book/makebook.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "book/book_dat.h"
#include "book/pgn.h"
#include "book/san.h"

namespace {

// Results of one move in one position, in the view of the side that played it.
struct Tally {
    // Overwritten by every game that plays this move; it becomes the record's book_check.
    uint32_t check = 0;  // second key half of the position
    int64_t wins = 0, draws = 0, losses = 0;
};

// Sort order of the records: key, then side (Black first), from, to.
uint64_t tally_index(uint32_t key, int side_to_move, int from, int to) {
    // Key in the top 32 bits, then a side bit at 16 (1 for White, so Black's 0 sorts first), from
    // at 8 and to at 0; both squares must fit in 8 bits. For example key 7, White, 31 to 51 gives
    // 7<<32 | 1<<16 | 31<<8 | 51.
    return static_cast<uint64_t>(key) << 32 | static_cast<uint64_t>(side_to_move == 1) << 16 |
           static_cast<uint64_t>(from) << 8 | static_cast<uint64_t>(to);
}

struct Played {
    uint64_t index;
    uint32_t check;
    int side;
};

// Plays the first plies of `game`; false with `why` when it cannot be read.
bool replay(Position& position, Game& board_game, const PgnGame& game, int plies, std::vector<Played>* played,
            std::string* why) {
    // With no FEN tag the game starts from the initial position.
    if (game.fen.empty()) {
        position.set_initial_position(board_game);
        position.setup_search_position(board_game);
    } else if (!position.set_position_from_full_fen(board_game, game.fen, why)) {
        *why = "bad FEN: " + *why;
        return false;
    }
    // Games shorter than the ply limit are played to their end.
    const size_t count = std::min(game.moves.size(), static_cast<size_t>(plies));
    for (size_t k = 0; k < count; ++k) {
        generate_legal_root_moves(position, nullptr);
        // The returned index points into the move_list generated just above, so the two calls must
        // stay in this order.
        const int index = resolve_san(position, game.moves[k]);
        if (index < 0) {
            *why = (index == SAN_AMBIGUOUS ? "ambiguous move " : "illegal or unknown move ") + game.moves[k];
            return false;
        }
        const MoveEntry& m = position.move_list[index];
        // A record names only the squares and is read as a queen promotion.
        if (!is_under_promotion(m.special))
            played->push_back(Played{tally_index(book_position_key(position), position.side, m.from, m.to),
                                     position.hash_hi, position.side});
        // The tally index was taken before this call, so it names the position the move was played
        // from and the side that played it.
        commit_root_move(position, board_game, index);
    }
    return true;
}

}  // namespace

// Worked example: 3 wins, 2 draws and 5 losses with max_loss 50 gives 500, which is not above 500.
// Points are then 12 + 4 = 16, or -16 for Black. With 6 losses of 10, 600 > 500 gives -1.
int16_t makebook_weight(int side_to_move, int64_t wins, int64_t draws, int64_t losses, const MakebookOptions& options) {
    const int64_t games = wins + draws + losses;
    if (losses * 100 > static_cast<int64_t>(options.max_loss) * games) return -1;
    const int64_t points = std::min<int64_t>(4 * wins + 2 * draws, 32766);
    return static_cast<int16_t>(side_to_move == 1 ? points : -points);
}

int build_book(const std::string& pgn_path, const std::string& book_path_out, const MakebookOptions& options,
               MakebookStats* stats, std::FILE* messages, std::string* error) {
    *stats = MakebookStats{};
    std::ifstream in(pgn_path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + pgn_path;
        return -1;
    }
    std::map<uint64_t, Tally> tallies;
    // Allocated once and reused for every game; replay resets it from the initial position or the
    // FEN each time.
    const auto board = std::make_unique<Position>();  // where the games are replayed
    Position& position = *board;
    const auto replayed = std::make_unique<Game>();  // the game on the board
    PgnReader reader(in);
    PgnGame game;
    std::vector<Played> played;
    while (reader.next_game(&game)) {
        ++stats->games;
        std::string why = game.error;
        played.clear();
        // Games with result 2 (unknown) are not replayed, only counted; a game that is also
        // malformed counts as malformed instead.
        const int result = pgn_result(game);
        if (!game.malformed && result != 2 && !replay(position, *replayed, game, options.plies, &played, &why))
            game.malformed = true;
        if (game.malformed) {
            ++stats->malformed;
            if (messages)
                std::fprintf(messages, "game %lld skipped: %s\n", static_cast<long long>(stats->games), why.c_str());
            continue;
        }
        if (result == 2) {
            ++stats->no_result;
            continue;
        }
        ++stats->used;
        // A move played twice in one game (a repeated position) counts once.
        std::sort(played.begin(), played.end(), [](const Played& a, const Played& b) { return a.index < b.index; });
        played.erase(std::unique(played.begin(), played.end(),
                                 [](const Played& a, const Played& b) { return a.index == b.index; }),
                     played.end());
        for (const Played& p : played) {
            Tally& t = tallies[p.index];
            t.check = p.check;
            // result is in White's view and side is +1 or -1, so the product is in the mover's
            // view. Black (-1) in a 0-1 game (-1) gets +1, a win.
            const int outcome = result * p.side;
            if (outcome > 0)
                ++t.wins;
            else if (outcome < 0)
                ++t.losses;
            else
                ++t.draws;
        }
    }

    // The map iterates in index order, so records come out sorted by key, side, from and to.
    std::vector<unsigned char> bytes;
    for (const auto& [index, t] : tallies) {
        // Moves below min_games get no record and are not counted in records.
        if (t.wins + t.draws + t.losses < options.min_games) continue;
        const int side_to_move = (index >> 16 & 1) ? 1 : -1;
        BookRecord r;
        r.book_key = static_cast<uint32_t>(index >> 32);
        r.book_check = t.check;
        r.book_weight = makebook_weight(side_to_move, t.wins, t.draws, t.losses, options);
        r.book_side = static_cast<int8_t>(side_to_move);
        r.book_from = static_cast<uint8_t>(index >> 8);
        r.book_to = static_cast<uint8_t>(index);
        unsigned char packed[BOOK_RECORD_SIZE];
        pack_book_record(r, packed);
        bytes.insert(bytes.end(), packed, packed + BOOK_RECORD_SIZE);
        ++stats->records;
        if (r.book_weight == -1) ++stats->banned;
    }
    std::FILE* out = std::fopen(book_path_out.c_str(), "wb");
    if (!out) {
        *error = "cannot write " + book_path_out;
        return -1;
    }
    // An empty book still creates the file with zero bytes; fwrite is skipped in that case.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose runs even after a short write, so the file is always closed; either failure reports
    // the same error.
    if (std::fclose(out) != 0 || !written) {
        *error = "cannot write " + book_path_out;
        return -1;
    }
    return 0;
}
