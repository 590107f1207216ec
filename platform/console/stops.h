// Ctrl-Z, continues and the signals that end a program, for whoever holds the terminal:
// the game's console and the scenes' terminal go by this one protocol.
//
// The holder says how its terminal is given back and taken again; the handlers, installed
// once, do the rest. Ctrl-Z gives the terminal back as it was found and stops; a continue
// takes it again and marks a redraw due, since the shell has had the screen meanwhile. A
// signal that ends the program hands the terminal back for good first. A signal the
// program was started to ignore (nohup, a background job) is left ignored, so that the
// programs it starts ignore it too.
#pragma once

#include <chrono>
#include <csignal>

namespace kest::stops {

// What the holder does with its terminal. Each is called from a signal handler, with the
// stop, continue and ending signals held back, so only async-signal-safe calls; and each
// may find nothing to do.
struct Holder {
    void (*give)();  // Ctrl-Z: the terminal as found, for the shell; what we had is kept
    void (*take)();  // continued: our modes (and screen) again. From the background this
                     // stops the program (SIGTTOU) until it is in the foreground.
    void (*drop)();  // the program ends: the terminal as found, for good
};

// Holds back the stop, continue and ending signals while the terminal changes hands
// (around hold and release, and the holder's own changes that go with them).
class Held {
public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    sigset_t old_;
};

// From now on stops and ending signals go through holder (installing the handlers the
// first time). A redraw that was due is forgotten: the holder has just taken the terminal.
void hold(const Holder& holder);
// The holder hands the terminal back as found (its drop) and nobody holds it from now on
// (a child program has it, or we have left it): stops and continues leave it alone. At
// exit this is done by itself.
void release();

// True once after the terminal was taken back on a continue: whatever was on the screen
// must be drawn again. Also empties the wake-up pipe.
bool redraw_due();
// Readable after a continue took the terminal back, so that a wait for a key wakes up:
// call redraw_due() and go on waiting. -1 before the first hold.
int wake_fd();

// Time spent stopped, for clocks that leave it out. A stop by Ctrl-Z is measured exactly;
// a stop from outside (SIGSTOP) shows only as silence, so it is measured from the last
// note_progress() and counted only when that silence is longer than a running program
// leaves between two notes. A continue without a stop counts nothing.
std::chrono::nanoseconds stopped_total();
void note_progress();
void forget_progress();  // nothing to measure from until the next note

}  // namespace kest::stops
