#include "terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace kest::gfx::terminal {

namespace {

struct termios saved;
volatile sig_atomic_t have_saved = 0;
volatile sig_atomic_t on_screen = 0;
bool handlers_installed = false;
constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous[sizeof caught / sizeof caught[0]];

const char screen_on[] = "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H";
const char screen_off[] = "\x1b[2J\x1b[H\x1b[?25h\x1b[?1049l\x1b[2J\x1b[H";

void write_all(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Only async-signal-safe calls in here.
void restore_now() {
    if (on_screen) {
        write_all(screen_off, sizeof screen_off - 1);
        on_screen = 0;
    }
    if (have_saved) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        have_saved = 0;
    }
}

void on_signal(int sig) {
    const int saved_errno = errno;
    restore_now();
    for (std::size_t k = 0; k < std::size(caught); ++k)
        if (caught[k] == sig) sigaction(sig, &previous[k], nullptr);
    errno = saved_errno;
    raise(sig);
}

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    for (std::size_t k = 0; k < std::size(caught); ++k) {
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        sigaction(caught[k], &action, &previous[k]);
        // A signal the parent told us to ignore stays ignored.
        if (previous[k].sa_handler == SIG_IGN) sigaction(caught[k], &previous[k], nullptr);
    }
    std::atexit(restore_now);
}

}  // namespace

bool is_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void enter(bool screen) {
    install_handlers();
    if (!have_saved && isatty(STDIN_FILENO)) {
        struct termios now;
        if (tcgetattr(STDIN_FILENO, &now) == 0) {
            saved = now;
            have_saved = 1;
            now.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            now.c_cc[VMIN] = 1;
            now.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &now);
        }
    }
    if (screen && !on_screen && isatty(STDOUT_FILENO)) {
        on_screen = 1;
        write_all(screen_on, sizeof screen_on - 1);
    }
}

void leave() { restore_now(); }

bool key_waiting() {
    if (!isatty(STDIN_FILENO)) return false;
    struct pollfd fd {STDIN_FILENO, POLLIN, 0};
    int n;
    do n = poll(&fd, 1, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 && (fd.revents & POLLIN);
}

void read_key() {
    if (!isatty(STDIN_FILENO)) return;  // nobody there to press it
    enter(false);
    char key;
    ssize_t n;
    do n = ::read(STDIN_FILENO, &key, 1);
    while (n < 0 && errno == EINTR);
    leave();
}

void sleep_ms(int milliseconds) {
    if (milliseconds <= 0) return;
    struct timespec left {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) < 0 && errno == EINTR) {
    }
}

std::chrono::steady_clock::duration stopped_total() { return {}; }

std::chrono::nanoseconds sleep_for(std::chrono::nanoseconds length) {
    if (length.count() <= 0) return {};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
    struct timespec want {static_cast<time_t>(seconds.count()), static_cast<long>((length - seconds).count())};
    struct timespec left {};
    if (nanosleep(&want, &left) == 0) return {};
    return std::chrono::seconds(left.tv_sec) + std::chrono::nanoseconds(left.tv_nsec);
}

std::chrono::steady_clock::time_point scene_now() { return std::chrono::steady_clock::now() - stopped_total(); }

Pacer::Clock::time_point Pacer::step_due() {
    if (!due_) {
        waited_ = false;
        due_ = now_();
    } else if (waited_) {
        waited_ = false;
    } else {
        *due_ += period_;
    }
    return *due_;
}

Pacer::Clock::time_point Pacer::wait_due(std::chrono::nanoseconds length) {
    due_ = (due_ ? *due_ : now_()) + length;
    waited_ = true;
    return *due_;
}

// Each round asks the clock again: a signal may wake the sleep early, and time spent
// stopped moves the deadline later.
void Pacer::sleep_until(Clock::time_point due) const {
    for (auto left = due - now_(); left.count() > 0; left = due - now_()) sleep_for(left);
}

}  // namespace kest::gfx::terminal
