// The controlling terminal while a scene runs: keys are looked at without echo and
// without waiting for Enter, and everything is put back exactly as found, on every way
// out (normal end, exit, SIGINT, SIGTERM, SIGHUP, SIGQUIT, unless the scene was started
// to ignore them, and SIGPIPE, when its lines go to a pipe that was closed) and while
// the scene is stopped (Ctrl-Z): continued in the foreground it takes the modes and the
// screen back; continued in the background (bg) it waits, stopped for terminal output,
// until fg. The game's console goes by the same stop protocol (stops.h).
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace kest::gfx::terminal {

// Keys mode: no canonical line, no echo. Changes are made with TCSANOW so that a key
// already typed stays in the input queue. screen also switches to the terminal's
// alternate screen with the cursor hidden.
void enter(bool screen);
void leave();          // back exactly as found
bool key_waiting();    // a byte waiting on stdin; it is not read
void read_key();       // wait for one key and take it (used before graphics start)

// True once after the screen was taken back on SIGCONT: the whole picture must be
// drawn again, since the shell had the terminal meanwhile. Continued in the background,
// this is where the scene waits for the foreground.
bool repaint_due();
// A sign of life from the scroll: a stop that this process could not see coming
// (SIGSTOP, SIGTTOU) is measured at SIGCONT from the last one.
void note_progress();

// The time scenes keep: the steady clock with the time spent stopped left out, so that
// deadlines move later by as long as the program was stopped.
std::chrono::steady_clock::time_point scene_now();

// A scroll's schedule. Every wait ends at a deadline counted from the one before it,
// so a step that comes late is shown late and the later ones are not pushed back; and
// where no wait comes between two steps, the display's own pace sets them a period
// apart, also by deadlines. The first step (or wait) after a start or restart anchors
// the schedule at once. Sleeps, never spins.
class Pacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit Pacer(std::chrono::nanoseconds period, Now now = scene_now)
        : period_(period), now_(std::move(now)) {}

    // A drawn step: sleeps until it is due, then the step is shown.
    void pace() { sleep_until(step_due()); }
    // A wait of the given length after the previous deadline.
    void wait(std::chrono::nanoseconds length) { sleep_until(wait_due(length)); }
    void wait_ms(int milliseconds) { wait(std::chrono::milliseconds(std::max(0, milliseconds))); }

    // The same deadlines without the sleep, for a display that waits its own way. A step
    // that follows a wait is due when the wait ended; otherwise a period after the last.
    Clock::time_point step_due();
    Clock::time_point wait_due(std::chrono::nanoseconds length);
    // The chain of steps was broken (a new page, a child program): start afresh.
    void restart() { due_.reset(); }

    std::chrono::nanoseconds period() const { return period_; }
    Clock::time_point now() const { return now_(); }
    // Sleeps until the deadline on this pacer's clock, however often it is woken.
    void sleep_until(Clock::time_point due) const;

private:
    std::chrono::nanoseconds period_;
    Now now_;
    std::optional<Clock::time_point> due_;  // the last deadline of the chain
    bool waited_ = false;                   // a wait came after the last step
};

// Sleeps for the given time, or until woken by a signal; returns the time still left.
std::chrono::nanoseconds sleep_for(std::chrono::nanoseconds length);

// How long this process has spent stopped (Ctrl-Z, SIGTSTP/SIGSTOP until SIGCONT) since
// the terminal was first taken. Scene clocks leave this time out, so a scroll goes on
// from where it stopped. Exact for SIGTSTP; a stop from outside counts from the last
// note_progress(), when it was longer than any step; a continue alone counts nothing.
std::chrono::steady_clock::duration stopped_total();

}  // namespace kest::gfx::terminal
