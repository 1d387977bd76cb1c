// Fuzz entry for the command channel: the input is what a GUI types, fed to
// the main loop with its interpreter; the run ends at the end of the input.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "book/book.h"
#include "frame/console.h"
#include "frame/interpreter.h"
#include "frame/main_loop.h"
#include "fuzz/driver.h"
#include "fuzz/entries.h"
#include "log/debug_log.h"
#include "search/engine.h"
#include "search/hashtable.h"
#include "search/state.h"
#include "search/timecontrol.h"
#include "tablebase/tablebase.h"

namespace {

constexpr int32_t kDepthLimit = 2;  // each search a few milliseconds at most

// Small tables, so that every run allocates and clears them quickly.
constexpr const char* kConfig = "@HASH 1024 ;\n@HASHSECOND 1024 ;\n@HASHBAUER 256 ;\n@X\n";

// The interpreter as the search's host; its waits run on the virtual clock.
class FuzzHost final : public SearchHost {
  public:
    unsigned input_available(Worker&) override { return ::input_available(); }
    void wait_for_input(int ms) override { sleep_ms(ms); }
    int32_t interpret(Worker& w) override { return xboard.command_interpreter(w); }

    // What the search and the records report is said as the xboard front end says it.
    bool shows_thinking(Worker& w) override { return xboard.shows_thinking(w); }
    int32_t longest_line() override { return xboard.longest_line(); }
    bool figures_start_with_decision() override { return xboard.figures_start_with_decision(); }
    bool claims_draws() override { return xboard.claims_draws(); }
    void report_thinking(Worker& w, const ThinkingReport& r) override { xboard.report_thinking(w, r); }
    void report_draw_claim(Worker& w, const DrawClaim& c) override { xboard.report_draw_claim(w, c); }
    void report_status(Worker& w, const SearchStatus& s) override { xboard.report_status(w, s); }
    void report_time_allocation(const TimeAllocation& a) override { xboard.report_time_allocation(a); }
    void report_note(Worker& w, SearchNote note) override { xboard.report_note(w, note); }
    void report_move(Worker& w, const MoveReport& m) override { xboard.report_move(w, m); }
    void report_info(const char* text) override { xboard.report_info(text); }

    XboardFrontEnd xboard;
};

// Removes what a run wrote (game records, position files), keeping the
// configuration and the log link.
void remove_run_files() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz_dir(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name == "velkch.ini" || name == "velkdeb.txt") continue;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

int fuzz_commands(const uint8_t* data, std::size_t size) {
    static bool log_open = false;
    fuzz_fresh_engine();
    free_hash(fuzz_worker());  // the main loop allocates its own
    fuzz_write_file("velkch.ini", kConfig, std::char_traits<char>::length(kConfig));
    if (!log_open) {
        // The log is written like the engine's, into nothing.
        const std::string log = fuzz_dir() + "velkdeb.txt";
        std::filesystem::remove(log);
        std::filesystem::create_symlink("/dev/null", log);
        open_debug_log(fuzz_dir().c_str());
        log_open = true;
    }
    FuzzInDirectory here(fuzz_dir());
    fuzz_worker().settings().depth_limit = kDepthLimit;
    use_virtual_clock(true);
    FuzzHost host;
    fuzz_worker().decision.host = &host;
    fuzz_run_reading(data, size, [&host] { main_loop(fuzz_engine(), host.xboard); });
    fuzz_worker().decision.host = nullptr;
    if (host.xboard.pending_game_file) std::fclose(host.xboard.pending_game_file);
    free_hash(fuzz_worker());
    fuzz_worker().book().close_book();
    fuzz_engine().tablebases().close_files();
    use_virtual_clock(false);
    fuzz_worker().settings().depth_limit = 0;
    remove_run_files();
    return 0;
}
