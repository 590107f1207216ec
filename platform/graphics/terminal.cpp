#include "terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "console.h"

namespace kest::gfx::terminal {

namespace {

struct termios saved;  // as found
struct termios keys;   // our key mode
volatile sig_atomic_t have_saved = 0;  // key mode in force, saved holds the modes found
volatile sig_atomic_t on_screen = 0;   // alternate screen on, cursor hidden
volatile sig_atomic_t repaint = 0;
volatile sig_atomic_t in_stop = 0;  // the SIGTSTP handler runs; it takes the terminal back itself
bool handlers_installed = false;
constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous[sizeof caught / sizeof caught[0]];
struct sigaction stop_action;
bool stop_caught = false;

// Nanoseconds on the steady clock (CLOCK_MONOTONIC), kept where the handlers reach them.
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
std::atomic<std::int64_t> stopped_ns{0};
std::atomic<std::int64_t> stop_began{0};    // set by the SIGTSTP handler, 0 when running
std::atomic<std::int64_t> last_progress{0};

const char screen_on[] = "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H";
const char screen_off[] = "\x1b[2J\x1b[H\x1b[?25h\x1b[?1049l\x1b[2J\x1b[H";
// Stopped, the shell gets its own screen back as it was, cursor shown.
const char screen_pause[] = "\x1b[?25h\x1b[?1049l";

std::int64_t now_ns() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Safe in the handlers.
void write_out(const char* text, std::size_t length) { (void)kest::write_all(STDOUT_FILENO, text, length); }

// Only async-signal-safe calls from here to the end of the handlers.
void restore_now() {
    if (on_screen) {
        write_out(screen_off, sizeof screen_off - 1);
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

// Puts back what this process holds of the terminal, without forgetting it.
void pause_terminal() {
    if (on_screen) write_out(screen_pause, sizeof screen_pause - 1);
    if (have_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// Takes back what pause_terminal put back. From the background this stops us again
// (SIGTTOU) until we are in the foreground; that stop is measured at the next SIGCONT.
void take_back() {
    last_progress.store(now_ns());
    if (have_saved) tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    if (on_screen) {
        write_out(screen_on, sizeof screen_on - 1);
        repaint = 1;
    }
}

void on_continue(int) {
    const int saved_errno = errno;
    const std::int64_t now = now_ns();
    const std::int64_t began = stop_began.exchange(0);
    const std::int64_t since = began ? began : last_progress.load();
    if (since > 0 && now > since) stopped_ns.fetch_add(now - since);
    if (!in_stop) take_back();
    errno = saved_errno;
}

// Ctrl-Z: the terminal goes back as found while we are stopped.
void on_stop(int) {
    const int saved_errno = errno;
    in_stop = 1;
    stop_began.store(now_ns());
    // The stop is made pending before the terminal is put back (it is held until it is
    // unblocked here): a continue that comes meanwhile cancels it, where a stop raised
    // after that continue would never be continued.
    struct sigaction stop_default {};
    stop_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_default.sa_mask);
    sigaction(SIGTSTP, &stop_default, nullptr);
    raise(SIGTSTP);
    pause_terminal();
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    // Running again: continued (on_continue has counted the stop), continued before we
    // stopped, or never stopped at all in an orphaned process group, where the kernel
    // drops the stop and no SIGCONT comes. The terminal is taken back in every case.
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    stop_began.store(0);
    in_stop = 0;
    take_back();
    sigaction(SIGTSTP, &stop_action, nullptr);
    errno = saved_errno;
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
    // The stop and continue handlers restart interrupted calls, so that a frame being
    // written goes on being written.
    struct sigaction cont {};
    cont.sa_handler = on_continue;
    cont.sa_flags = SA_RESTART;
    sigemptyset(&cont.sa_mask);
    sigaction(SIGCONT, &cont, nullptr);
    stop_action = {};
    stop_action.sa_handler = on_stop;
    stop_action.sa_flags = SA_RESTART;
    sigemptyset(&stop_action.sa_mask);
    struct sigaction old {};
    sigaction(SIGTSTP, &stop_action, &old);
    stop_caught = old.sa_handler != SIG_IGN;
    if (!stop_caught) sigaction(SIGTSTP, &old, nullptr);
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
            now.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            now.c_cc[VMIN] = 1;
            now.c_cc[VTIME] = 0;
            keys = now;
            have_saved = 1;
            tcsetattr(STDIN_FILENO, TCSANOW, &keys);
        }
    }
    if (screen && !on_screen && isatty(STDOUT_FILENO)) {
        on_screen = 1;
        write_out(screen_on, sizeof screen_on - 1);
    }
}

void leave() {
    restore_now();
    last_progress.store(0);
}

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

bool repaint_due() {
    if (!repaint) return false;
    repaint = 0;
    return true;
}

void note_progress() { last_progress.store(now_ns()); }

std::chrono::steady_clock::duration stopped_total() {
    return std::chrono::nanoseconds(stopped_ns.load());
}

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
