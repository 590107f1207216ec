// Ctrl-Z, continues and the signals that end a program, for whoever holds the terminal:
// the game's console and the scenes' terminal go by this one protocol.
//
// The holder says how its terminal is given back and taken again; the handlers, installed
// once, do the rest. Ctrl-Z gives the terminal back as it was found and stops; a continue
// in the foreground takes it again and marks a redraw due, since the shell has had the
// screen meanwhile. A program in the background never sets the terminal: a continue there
// (`bg`) takes nothing, and the program's next look at the terminal waits, stopped for
// terminal output as any program that wants its terminal, until `fg` continues it. The
// ending signals are never held back across a call that can stop the program, so
// `kill %1` ends it wherever it waits. A signal that ends the program hands the terminal
// back for good first; so does SIGPIPE where the program has no handler of its own. A
// signal the program was started to ignore (nohup, a background job) is left ignored, so
// that the programs it starts ignore it too.
#pragma once

#include <chrono>

namespace kest::stops {

// What the holder does with its terminal. Each runs in the signal handlers too, so only
// async-signal-safe calls, and each may find nothing to do. give and drop are called
// only while our process group has the terminal, so they never stop the program; take
// is called from a handler only in the foreground, and from the background only where
// the program is to wait for the terminal (hold, redraw_due).
struct Holder {
    void (*give)();  // Ctrl-Z: the terminal as found, for the shell; what we had is kept
    void (*take)();  // our modes (and screen) again
    void (*drop)();  // the program ends: the terminal as found, for good
};

// From now on stops and ending signals go through holder (installing the handlers the
// first time), and the holder takes the terminal: in the background this waits, stopped,
// until the program is brought to the foreground, and an ending signal meanwhile ends it.
// A redraw that was due is forgotten: the holder has just taken the terminal.
void hold(const Holder& holder);
// The holder hands the terminal back as found (its drop) and nobody holds it from now on
// (a child program has it, or we have left it): stops and continues leave it alone. At
// exit this is done by itself.
void release();

// True once after the terminal was taken back on a continue: whatever was on the screen
// must be drawn again. Where a continue in the background left the terminal to be taken,
// it is taken here first, waiting as hold() does. Also empties the wake-up pipe.
bool redraw_due();
// Readable after a continue, so that a wait for a key wakes up: call redraw_due() and go
// on waiting. -1 before the first hold.
int wake_fd();

// Whether our process group has the terminal (true where there is no terminal at all).
// Safe in a signal handler.
bool in_foreground();

// Time spent stopped, for clocks that leave it out. A stop by Ctrl-Z is measured exactly;
// a stop from outside (SIGSTOP, or waiting in the background for the terminal) shows only
// as silence, so it is measured from the last note_progress() and counted only when that
// silence is longer than a running program leaves between two notes. A continue without
// a stop counts nothing.
std::chrono::nanoseconds stopped_total();
void note_progress();
void forget_progress();  // nothing to measure from until the next note

}  // namespace kest::stops
