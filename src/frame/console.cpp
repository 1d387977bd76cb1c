#include "frame/console.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "frame/main_loop.h"
#include "search/timecontrol.h"

int32_t pipe_input = -1;

namespace {

volatile sig_atomic_t terminate_requested = 0;
int wake_pipe[2] = {-1, -1};  // the SIGTERM handler writes here to wake a blocked reader

void on_sigterm(int) {
    terminate_requested = 1;
    if (wake_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
    }
}

void find_input_kind() {
    if (pipe_input < 0) pipe_input = isatty(0) ? 0 : 1;
}

}  // namespace

void init_console() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    if (pipe(wake_pipe) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_sigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns
    sigaction(SIGTERM, &action, nullptr);
    find_input_kind();
}

unsigned input_available() {
    find_input_kind();
    if (terminate_requested) return 1;
    struct pollfd p {
        0, POLLIN, 0
    };
    if (poll(&p, 1, 0) <= 0) return 0;
    if (!(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return 0;
    int waiting = 0;
    if (ioctl(0, FIONREAD, &waiting) != 0 || waiting <= 0) return 1;  // end of input: let the reader see it
    return static_cast<unsigned>(waiting);
}

void wait_for_input(int ms) {
    if (terminate_requested) return;
    struct pollfd p[2] = {{0, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    poll(p, wake_pipe[0] >= 0 ? 2 : 1, ms);
}

int read_char() {
    for (;;) {
        if (terminate_requested) end_of_input();
        struct pollfd p[2] = {{0, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = poll(p, wake_pipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            end_of_input();
        }
        if (terminate_requested) end_of_input();
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        unsigned char byte = 0;
        const ssize_t got = read(0, &byte, 1);
        if (got == 1) return static_cast<int8_t>(byte);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        end_of_input();
    }
}

void drain_console() {
    find_input_kind();
    if (pipe_input == 0) tcflush(0, TCIFLUSH);
}

void wait_for_key() {
    find_input_kind();
    if (pipe_input != 0) return;
    struct termios old_mode;
    if (tcgetattr(0, &old_mode) != 0) return;
    struct termios raw = old_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
    unsigned char byte;
    [[maybe_unused]] ssize_t ignored = read(0, &byte, 1);
    tcsetattr(0, TCSANOW, &old_mode);
}

void confirmation_pause() {
    drain_console();
    int64_t start = 0, now = 0;
    int32_t millis = 0;
    wall_clock(&start, &millis);
    do {
        sleep_ms(20);
        wall_clock(&now, &millis);
    } while (now - start < 2);
}
