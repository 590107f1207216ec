// The controlling terminal while a scene runs: keys are looked at without echo and
// without waiting for Enter, and everything is put back exactly as found, on every way
// out (normal end, exit, SIGINT, SIGTERM, SIGHUP, SIGQUIT) and while the scene is stopped
// (Ctrl-Z): on SIGCONT the modes and the screen are taken back.
#pragma once

#include <chrono>

namespace kest::gfx::terminal {

bool is_terminal();  // stdin and stdout are both a terminal
// TERM names a terminal that takes escape sequences: set, not empty, not "dumb".
bool understands_escapes();

// Keys mode: no canonical line, no echo. Changes are made with TCSANOW so that a key
// already typed stays in the input queue. screen also switches to the terminal's
// alternate screen with the cursor hidden.
void enter(bool screen);
void leave();          // back exactly as found
bool key_waiting();    // a byte waiting on stdin; it is not read
void read_key();       // wait for one key and take it (used before graphics start)

// True once after the screen was taken back on SIGCONT: the whole picture must be
// drawn again, since the shell had the terminal meanwhile.
bool repaint_due();
// A sign of life from the scroll: a stop that this process could not see coming
// (SIGSTOP, SIGTTOU) is measured at SIGCONT from the last one.
void note_progress();

// Steps shown no faster than one per period; sleeps, never spins.
class Pacer {
public:
    explicit Pacer(std::chrono::nanoseconds period) : period_(period) {}
    void pace();

private:
    std::chrono::nanoseconds period_;
    std::chrono::steady_clock::time_point last_{};
};

void sleep_ms(int milliseconds);

// How long this process has spent stopped (Ctrl-Z, SIGTSTP/SIGSTOP until SIGCONT) since
// the terminal was first taken. Scene clocks leave this time out, so a scroll goes on
// from where it stopped. Exact for SIGTSTP; a stop from outside counts from the last
// note_progress().
std::chrono::steady_clock::duration stopped_total();

}  // namespace kest::gfx::terminal
