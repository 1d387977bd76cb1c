/*
 * Holds one line from the platform's line reader and hands it out byte by byte, fetching the next
 * line only once every byte of the current one is taken. The availability and wait calls look at
 * the leftover bytes first, so a partly read line counts as waiting input without asking the
 * platform. Draining and resetting clear the buffer along with the platform's state.
 */
#include "frame/console.h"

#include <string>

#include "platform/input.h"
#include "search/timecontrol.h"

namespace {

// The line being read, with its '\n', and how far the readers got; one per
// process, as standard input is.
struct ConsoleLine {
    std::string text;
    std::size_t pos = 0;
} current;

// Makes a byte available in current.text; false at the end of input.
bool fill_line() {
    if (current.pos < current.text.size()) return true;
    if (!platform::next_input_line(current.text)) {
        current.text.clear();
        current.pos = 0;
        return false;
    }
    // Every line gets the same end byte whatever ended it in the input, so the readers need to
    // split on only one value.
    current.text += '\n';
    current.pos = 0;
    return true;
}

// Going through int8_t turns bytes 128..255 into negative values, so no byte can equal INPUT_ENDED
// (256).
int next_byte() { return static_cast<int8_t>(static_cast<unsigned char>(current.text[current.pos++])); }

}  // namespace

void init_console() { platform::init_process(); }

unsigned input_available() {
    const std::size_t left = current.text.size() - current.pos;
    const std::size_t waiting = left > 0 ? left : platform::input_waiting();
    // Counts above 0xffffff are capped there so that they fit the unsigned result.
    return waiting > 0xffffff ? 0xffffffu : static_cast<unsigned>(waiting);
}

void wait_for_input(int ms) {
    if (current.pos < current.text.size()) return;
    platform::wait_for_input(ms);
}

int read_char() { return fill_line() ? next_byte() : INPUT_ENDED; }

int read_command_char() {
    if (!fill_line()) {
        // Nothing is kept past the end of input, so each later call lands here again and starts
        // "quit" over.
        current.text = "quit\n";
        current.pos = 0;
    }
    return next_byte();
}

void drain_console() {
    if (!platform::input_is_terminal()) return;
    current.text.clear();
    current.pos = 0;
    platform::discard_typed_ahead();
}

void wait_for_key() { platform::wait_for_key(); }

void confirmation_pause() {
    drain_console();
    int64_t start = 0, now = 0;
    int32_t millis = 0;
    wall_clock(&start, &millis);
    do {
        // Polls every 20 ms, as the clock is read only in whole seconds.
        sleep_ms(20);
        wall_clock(&now, &millis);
    } while (now - start < 2);
}

void reset_console_input() {
    platform::reset_input();
    current.text.clear();
    current.pos = 0;
}
