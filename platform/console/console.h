// The PC text console the adventure programs talk to, over a Linux terminal.
//
// Two faces: a real terminal (ANSI escapes, our own non-canonical line editor) and
// plain text when stdin or stdout is not a terminal, so that a script of lines can play
// a part through a pipe and read back a transcript. A terminal that calls itself "dumb",
// or gives no name at all (TERM empty or unset), gets the plain text of a pipe but still
// has its keys read one at a time with our own echo and editing.
//
// Output that can no longer be written (a full disk, a closed pipe) ends the program:
// the terminal is put back, one line goes to stderr and the exit status is 1.
#pragma once

#include <cstddef>
#include <string>

namespace kest {

// Thrown by the reading operations when the input has ended (end of a piped script,
// Ctrl-D on an empty line, a hung-up terminal). The engine ends the game as quit does.
struct EndOfInput {};

class Console {
public:
    virtual ~Console() = default;

    static constexpr int max_line = 47;  // longest line the player can type
    static constexpr int width = 80;     // the PC screen's width; longer output wraps

    virtual void clrscr() = 0;
    virtual void textmode(int mode) = 0;
    virtual void textcolor(int colour) = 0;
    virtual void highvideo() = 0;
    // Coloured output at the cursor: "\n" moves down keeping the column, "\r" goes to
    // column one, "\a" rings the bell.
    virtual void cputs(const std::string& text) = 0;
    // Plain output: "\n" starts a new line; shows in the colour of the last clear.
    virtual void puts(const std::string& text) = 0;
    // One typed line, at most max_line characters, Enter not stored.
    virtual std::string gets() = 0;
    // One key, unechoed. Keys that send several bytes (arrows) are taken whole and
    // returned as their first byte.
    virtual int getch() = 0;
    virtual bool kbhit() = 0;
    virtual void sleep_seconds(int seconds) = 0;
    virtual void delay(int milliseconds) = 0;
    // Around a child program: hand the terminal back as we found it, then take it again.
    virtual void suspend() {}
    virtual void resume() {}
    // Puts on the screen what is still held back, before a wait of unknown length.
    virtual void flush() {}
    // Whether the keys come from a terminal; a script's do not, and nobody watches it.
    virtual bool input_is_terminal() const { return true; }
};

// The console for this process: the terminal when stdin and stdout are one, plain text
// otherwise. Restores the terminal on normal exit and on SIGINT, SIGTERM, SIGHUP and
// SIGQUIT (those it was not started to ignore); on Ctrl-Z it hands the terminal back as
// it was found before stopping, and continued in the foreground takes it again and draws
// the line the player was typing (or the line a key is awaited on) once more. In the
// background (started with &, or sent on with bg) it never sets the terminal: it waits,
// stopped for terminal output, until fg, and an ending signal ends it there (see
// stops.h). Between suspend() and resume() a stop leaves the terminal alone.
Console& system_console();

// Whether the terminal TERM names takes escape sequences: not when TERM is unset,
// empty or "dumb" (an editor's shell buffer, a screen reader). The game and the scenes
// both go by it.
bool terminal_takes_escapes();

// Writes all of data to fd, going on after interruptions; false when a write fails.
// Safe in a signal handler.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace kest
