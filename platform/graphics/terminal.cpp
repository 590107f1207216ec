#include "terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "console.h"
#include "stops.h"

namespace kest::gfx::terminal {

namespace {

struct termios saved;  // as found
struct termios keys;   // our key mode
volatile sig_atomic_t have_saved = 0;   // saved holds the modes found; keys is ours to take
volatile sig_atomic_t keys_on = 0;      // our key mode is in force
volatile sig_atomic_t want_screen = 0;  // the alternate screen is ours to take
volatile sig_atomic_t screen_on = 0;    // alternate screen on, cursor hidden

const char screen_enter[] = "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H";
const char screen_off[] = "\x1b[2J\x1b[H\x1b[?25h\x1b[?1049l\x1b[2J\x1b[H";
// Stopped, the shell gets its own screen back as it was, cursor shown.
const char screen_pause[] = "\x1b[?25h\x1b[?1049l";

void write_out(const char* text, std::size_t length) { (void)kest::write_all(STDOUT_FILENO, text, length); }

// Those below are called by the stop protocol (give and drop only while we are in the
// foreground; take from the background only where we are to wait for it there), also
// from its signal handlers: async-signal-safe calls only. Each flag of what is in force
// is cleared before it is acted on, so that a signal coming between never finds it half
// done.

// What we hold of the terminal goes back: the screen left with `leaving`, the key mode
// as found.
void hand_back(const char* leaving, std::size_t length) {
    if (screen_on) {
        screen_on = 0;
        write_out(leaving, length);
    }
    if (keys_on) {
        keys_on = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
}

// Ctrl-Z: what we hold of the terminal goes back, and is not forgotten.
void give() { hand_back(screen_pause, sizeof screen_pause - 1); }

// Taken, or continued: the key mode first, then our screen, to be drawn again whole.
void take() {
    if (have_saved) {
        keys_on = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    if (want_screen) {
        screen_on = 1;
        write_out(screen_enter, sizeof screen_enter - 1);
    }
}

// Back as found, for good: nothing is taken again afterwards.
void drop() {
    have_saved = 0;
    want_screen = 0;
    hand_back(screen_off, sizeof screen_off - 1);
}

const stops::Holder holder{give, take, drop};

}  // namespace

// What is to be taken is noted first; the protocol then takes it, in the foreground
// (from the background it waits there).
void enter(bool screen) {
    if (!have_saved && isatty(STDIN_FILENO)) {
        struct termios now;
        if (tcgetattr(STDIN_FILENO, &now) == 0) {
            saved = now;
            now.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            now.c_cc[VMIN] = 1;
            now.c_cc[VTIME] = 0;
            keys = now;
            have_saved = 1;
        }
    }
    if (screen && isatty(STDOUT_FILENO)) want_screen = 1;
    stops::hold(holder);
}

void leave() {
    stops::release();  // drop() puts everything back
    stops::forget_progress();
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

bool repaint_due() { return stops::redraw_due(); }

void note_progress() { stops::note_progress(); }

std::chrono::steady_clock::duration stopped_total() { return stops::stopped_total(); }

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
