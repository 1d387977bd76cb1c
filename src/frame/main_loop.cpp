#include "frame/main_loop.h"

#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "frame/console.h"
#include "frame/interpreter.h"
#include "frame/output.h"
#include "frame/protocol.h"
#include "frame/setup.h"
#include "frame/startup.h"
#include "frame/uci.h"
#include "frame/uci_options.h"
#include "log/debug_log.h"
#include "records/game_moves.h"
#include "records/game_result.h"
#include "records/pgn.h"
#include "search/abort_reason.h"
#include "search/engine.h"
#include "search/hashtable.h"
#include "search/mate.h"
#include "search/root.h"
#include "search/state.h"
#include "search/timecontrol.h"
#include "tablebase/tablebase.h"

namespace {

// The table files of TB_PATH when velkch.ini asks for them (TB_NALIMOV 1).
void register_configured_tablebases(Settings& s, TablebaseFiles& files) {
    if (s.tablebase.tb_nalimov != 1) return;
    s.tablebase.tb_nalimov = tb_init(files, s.tablebase.tb_path);
    debug_log("TBs: %ld \n", static_cast<long>(s.tablebase.tb_nalimov));
    if (s.tablebase.tb_nalimov > 0) files.allocate_cache(TB_CACHE_BYTES);
}

// The Syzygy tables of SYZYGY_PATH; what was found goes to the debug log (the
// protocol is not known yet).
void load_configured_syzygy(Settings& s) {
    if (s.tablebase.syzygy_path[0] == 0) return;
    load_syzygy_tables(s, [](const std::string& text) { debug_log("%s\n", text.c_str()); });
}

// Game start: clocks, sides, record, search position, tables, greeting.
void start_game(XboardFrontEnd& xboard, Worker& worker, bool keep_ep) {
    if (!worker.settings().frit_mode) worker.settings().time_left = 0;
    report_clock(worker.settings().time_control, -1,
                 0);  // the GUI reports the new game's clock before the engine moves
    worker.settings().level_total = worker.settings().level_moves * worker.settings().seconds_per_move;
    xboard.color_request = 0;
    worker.settings().computer_white = worker.settings().computer_black = 0;
    worker.book().misses = 0;
    xboard.auto_side = 1;
    clear_game_record(worker.game());
    drain_console();
    worker.setup_search_position(worker.game());
    worker.root_ep_square = keep_ep ? worker.ep_square[0] : 0;
    if (!worker.settings().frit_mode) clear_hash(worker, -100);
    worker.side = worker.game().side;
    worker.move_top = 0;
    worker.settings().white_clock = worker.settings().black_clock = worker.settings().level_total;
    worker.ply = 0;
    worker.pv[0][1].from = worker.pv[0][2].from = 0;
    worker.decision.predicted_reply = MoveEntry{};  // no stale ponder move from the last game
    worker.game().last_score = 0;
    write_line("Hier ist ZazaDiziv");
    worker.settings().analyze_mode = 0;
    worker.decision.previous_score = -1;
}

// A new game on a position put up by EDIT, FENPOS or setboard.
void prepare_set_up_game(Worker& worker) {
    worker.book().misses = 0;
    if (worker.settings().frit_mode) clear_hash(worker, -100);
}

void quit_tables(Worker& worker) { free_shared_hash(*worker.tables); }

}  // namespace

int main_loop(Engine& engine, XboardFrontEnd& xboard) {
    Worker& worker = engine.worker();
    reset_engine_state(worker);
    xboard.reset();
    worker.reset_search_state();
    xboard.config = read_config(worker);
    if (allocate_hash(worker) != 0) return -1;
    if (worker.book().open_book() == -1) return -1;
    if (xboard.config.mausan_value == 1) xboard.config.mausan_value = 0;
    worker.decision.last_clear_length = 99;
    register_configured_tablebases(worker.settings(), *worker.tablebases);
    load_configured_syzygy(worker.settings());
    for (int s = 21; s <= 98; ++s) worker.game().moved_count[s] = 0;

    bool keep_ep = false;
    bool moves_set_side = true;
    for (;;) {
        start_game(xboard, worker, keep_ep);
        // After setboard the GUI enters the moves that lead to the engine's
        // turn and then sends go: the first move must not make it take a side.
        if (!moves_set_side) xboard.auto_side = 0;
        keep_ep = false;
        moves_set_side = true;
        bool game_over = false;
        while (!game_over) {
            if (xboard.pending_game_file) {
                std::FILE* file = xboard.pending_game_file;
                xboard.pending_game_file = nullptr;
                const int32_t force_after = worker.settings().force_mode;
                worker.settings().force_mode = xboard.pending_game_force;
                load_pgn(worker, file);
                worker.settings().force_mode = force_after;
                drain_console();
                worker.game().last_score = 0;
            }
            worker.reset_hash_stats();
            // The game's en-passant target: a ponder search moves root_ep_square
            // to the predicted move's, and the decision must start from the game's.
            worker.root_ep_square = worker.game().ep_square;
            const int32_t r = worker.computer_denken();
            if (r == ABORT_SCORE) {
                switch (worker.decision.abort_reason) {
                case ABORT_QUIT:
                    if (!worker.settings().frit_mode) save_pgn(worker.game(), worker.settings(), worker.decision.host);
                    quit_tables(worker);
                    return 0;
                case ABORT_NEW_GAME:
                    if (!worker.settings().frit_mode) save_pgn(worker.game(), worker.settings(), worker.decision.host);
                    worker.set_initial_position(worker.game());
                    game_over = true;
                    continue;
                case ABORT_MAIN_LOOP: continue;
                case ENTER_UCI:
                    uci_loop(engine);
                    quit_tables(worker);
                    return 0;
                case ABORT_NEW_GAME_UNSAVED:
                    worker.set_initial_position(worker.game());
                    game_over = true;
                    continue;
                case ABORT_POSITION_LOADED: game_over = true; continue;
                case ABORT_EDIT:
                    edit_position(worker);
                    prepare_set_up_game(worker);
                    game_over = true;
                    continue;
                case ABORT_SET_POSITION:
                    if (xboard.setboard_pending) {
                        if (!apply_setboard(xboard, worker)) continue;  // refused: the game goes on unchanged
                        keep_ep = true;
                        moves_set_side = false;
                    } else {
                        set_position_from_fen(worker, xboard.fenpos.text, xboard.fenpos.length);
                    }
                    prepare_set_up_game(worker);
                    game_over = true;
                    continue;
                default: break;  // any other code ends the game
                }
            } else if (r < -worker.settings().resign_threshold) {
                write_line("resign");
                note_resignation(worker.game(), worker.game().side);
            } else {
                worker.game().last_score = r;
                // A lost king at the root (mated, or an illegal position) ends
                // the game before a move; a move that mates ends it after.
                if (std::abs(r) < mate_in(0) && worker.decision.no_move_flag != 1) {
                    if (play_game_move(worker, 0) && std::abs(r) < mate_in(1)) continue;
                }
            }
            // Game over.
            save_pgn(worker.game(), worker.settings(), worker.decision.host);
            worker.set_initial_position(worker.game());
            game_over = true;
        }
    }
}
