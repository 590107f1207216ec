#include "console.h"
#include "stops.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kest {
namespace {

// What the stop protocol's calls need to reach: the terminal as we found it, our raw
// modes, and whether they are in force.
struct termios g_saved;
struct termios g_raw;
volatile sig_atomic_t g_saved_valid = 0;
volatile sig_atomic_t g_raw_active = 0;  // the terminal is in our raw modes
volatile sig_atomic_t g_ansi = 0;        // the terminal takes escape sequences

// Colours back to normal and the cursor shown, as a shell expects to find them.
const char reset_sequence[] = "\x1b[0m\x1b[?25h";

// These two also run in the signal handlers: async-signal-safe calls only.
void give_terminal() {
    if (!g_saved_valid || !g_raw_active) return;
    g_raw_active = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    if (g_ansi) (void)write_all(STDOUT_FILENO, reset_sequence, sizeof reset_sequence - 1);
}

void take_terminal() {
    if (!g_saved_valid) return;
    g_raw_active = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
}

// On Ctrl-Z and on a signal that ends the game the terminal goes back as found; on a
// continue our modes come back and the line in hand is drawn again.
const stops::Holder console_holder{give_terminal, take_terminal, give_terminal};

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

// A closed pipe then shows as EPIPE from write, which ends the game with a message.
// A handler, not SIG_IGN: the programs we start get the default back when they exec.
void on_broken_pipe(int) {}

// PC colour number (0..15) to the ANSI colour of the same look.
int ansi_colour(int pc) {
    static const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int c = pc & 15;
    return (c & 8 ? 90 : 30) + base[c & 7];
}

class StdConsole final : public Console {
public:
    StdConsole() {
        install(SIGPIPE, on_broken_pipe);
        keys_from_terminal_ = isatty(STDIN_FILENO);
        tty_ = keys_from_terminal_ && isatty(STDOUT_FILENO);
        if (tty_ && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
            ansi_ = terminal_takes_escapes();
            g_ansi = ansi_ ? 1 : 0;
            g_raw = g_saved;
            g_raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
            g_raw.c_cc[VMIN] = 1;
            g_raw.c_cc[VTIME] = 0;
            g_saved_valid = 1;
            stops::hold(console_holder);
        } else {
            tty_ = false;
        }
    }
    ~StdConsole() override {
        closing_ = true;
        flush();
        stops::release();
    }

    void clrscr() override {
        clear_colour_ = colour_;
        if (ansi_) {
            set_attr(colour_);
            out_ += "\x1b[2J\x1b[H";
        } else if (line_open_) {
            // The new screen starts on a line of its own, also after a return that is
            // still waiting to be written.
            out_ += '\n';
        }
        pending_cr_ = false;
        line_open_ = false;
        pad_.clear();
        col_ = 0;
        row_len_ = 0;
    }
    void textmode(int) override {}
    void textcolor(int colour) override { colour_ = colour & 0xff; }
    void highvideo() override { colour_ |= 8; }
    void cputs(const std::string& text) override {
        for (char c : text) emit(c, true);
    }
    void puts(const std::string& text) override {
        for (char c : text) emit(c, false);
    }

    std::string gets() override {
        std::string line;
        if (!tty_) {
            line = read_plain_line();
            puts(line + "\n");
            flush();
            return line;
        }
        flush();
        for (;;) {
            int c = read_byte();
            if (c == '\r' || c == '\n') {
                emit('\n', false);
                flush();
                return line;
            }
            if (c == 0x7f || c == 0x08) {
                if (!line.empty()) {
                    line.pop_back();
                    rub_out();
                }
            } else if (c == 0x04) {
                if (line.empty()) throw EndOfInput{};
            } else if (c == 0x1b) {
                swallow_escape();
            } else if (c >= 0x20 && c < 0x7f) {
                if (static_cast<int>(line.size()) < max_line) {
                    line += static_cast<char>(c);
                    emit(static_cast<char>(c), true);
                } else {
                    out_ += '\a';
                }
            }
            flush();
        }
    }

    int getch() override {
        if (!tty_) {
            std::string line = read_plain_line();
            return line.empty() ? '\r' : static_cast<unsigned char>(line[0]);
        }
        flush();
        int c = read_byte();
        if (c == 0x1b) swallow_escape();
        return c;
    }

    bool kbhit() override {
        flush();
        if (!tty_ && in_pos_ < in_.size()) return true;
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    // A pipe has nobody watching the pauses, so a scripted run costs no time.
    void sleep_seconds(int seconds) override { pause_ms(seconds * 1000L); }
    void delay(int milliseconds) override { pause_ms(milliseconds); }

    void suspend() override {
        // A return still waiting to be written: the child's output starts on a line of
        // its own, never run on after ours.
        if (pending_cr_) newline();
        if (tty_) {
            set_attr(7);
            flush();
            stops::release();  // the child's now: a stop or a continue is its business
        } else {
            flush();
        }
    }
    bool input_is_terminal() const override { return keys_from_terminal_; }
    void resume() override {
        if (tty_) stops::hold(console_holder);  // nothing to draw again: the screen is ours
        shown_attr_ = -1;
        col_ = 0;
        line_open_ = false;
        pending_cr_ = false;
        row_len_ = 0;
        pad_.clear();
    }

private:
    struct Cell {
        int attr;  // -1: a blank the output skipped over
        char c;
    };

    void pause_ms(long ms) {
        flush();
        if (!tty_ || ms <= 0) return;
        struct timespec ts {ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) redraw_if_continued();
    }

    void set_attr(int colour) {
        if (!ansi_ || colour == shown_attr_) return;
        shown_attr_ = colour;
        out_ += "\x1b[0;" + std::to_string(ansi_colour(colour));
        if (colour & 128) out_ += ";5";
        out_ += 'm';
    }

    void newline() {
        out_ += '\n';
        pending_cr_ = false;  // the line break goes to column one itself
        line_open_ = false;
        col_ = 0;
        row_len_ = 0;
        pad_.clear();
    }

    void put_cell(int column, int attr, char c) {
        row_[static_cast<size_t>(column)] = {attr, c};
        if (column >= row_len_) {
            for (int i = row_len_; i < column; ++i) row_[static_cast<size_t>(i)] = {-1, ' '};
            row_len_ = column + 1;
        }
    }

    void rub_out() {
        out_ += "\b \b";
        if (col_ == 0) return;
        --col_;
        if (row_len_ == col_ + 1)
            row_len_ = col_;
        else if (col_ < row_len_)
            row_[static_cast<size_t>(col_)] = {-1, ' '};
    }

    // After a stop the shell has had the screen: the line the cursor was on is drawn
    // again where the cursor is now, in its colours, and the cursor put back in it.
    void redraw_if_continued() {
        if (!stops::redraw_due()) return;
        shown_attr_ = -1;
        out_ += '\r';
        for (int i = 0; i < row_len_; ++i) {
            const Cell& cell = row_[static_cast<size_t>(i)];
            set_attr(cell.attr < 0 ? clear_colour_ : cell.attr);
            out_ += cell.c;
        }
        if (col_ < row_len_) {
            if (ansi_) {
                out_ += "\x1b[" + std::to_string(col_ + 1) + "G";
            } else {
                out_ += '\r';
                for (int i = 0; i < col_; ++i) out_ += row_[static_cast<size_t>(i)].c;
            }
        }
        pending_cr_ = false;  // the cursor is where the line says
        flush();
    }

    // Without escapes a return is written only once text follows it on the same row, so
    // that a line break after it writes no return of its own.
    void write_pending_return() {
        if (!pending_cr_) return;
        pending_cr_ = false;
        out_ += '\r';
    }

    void emit(char c, bool coloured) {
        switch (c) {
        case '\n':
            if (coloured && col_ > 0) {
                // Down one line, same column: the PC's bare line feed. Without escapes
                // the blanks up to the column wait for text on the new row; a line that
                // ends or a return to column one first leaves them out.
                int keep = col_;
                newline();
                if (ansi_) {
                    out_ += "\x1b[" + std::to_string(keep + 1) + "G";
                    put_cell(keep - 1, -1, ' ');
                } else {
                    pad_.assign(static_cast<size_t>(keep), ' ');
                }
                col_ = keep;
            } else {
                newline();
            }
            return;
        case '\r':
            // At column one already (or, without escapes, with nothing written on the
            // row yet): nothing to write.
            if (ansi_ && col_ != 0)
                out_ += '\r';
            else if (!ansi_ && line_open_)
                pending_cr_ = true;
            col_ = 0;
            pad_.clear();
            return;
        case '\a':
            if (tty_) out_ += '\a';
            return;
        case '\t': {
            int next = (col_ / 8 + 1) * 8;
            if (!pad_.empty()) {
                pad_ += '\t';  // a blank too, until text follows
            } else {
                write_pending_return();
                out_ += '\t';
                line_open_ = true;
                if (next > row_len_) put_cell(next - 1, -1, ' ');
            }
            col_ = next;
            if (col_ >= width) newline();
            return;
        }
        default:
            break;
        }
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return;
        int attr = coloured ? colour_ : clear_colour_;
        set_attr(attr);
        write_pending_return();
        out_ += pad_;
        pad_.clear();
        out_ += c;
        line_open_ = true;
        put_cell(col_, attr, c);
        if (++col_ >= width) newline();  // the PC screen wraps at its right edge
        if (out_.size() > 4096) flush();
    }

    void flush() override {
        if (failed_) {
            out_.clear();
            return;
        }
        size_t done = 0;
        while (done < out_.size()) {
            ssize_t n = write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                struct pollfd p {STDOUT_FILENO, POLLOUT, 0};
                poll(&p, 1, 1000);
                continue;
            }
            if (n <= 0) output_failed(n < 0 ? errno : EIO);
            done += static_cast<size_t>(n);
        }
        out_.clear();
    }

    // Nobody sees the game any more (a full disk, a closed pipe): rather than play on
    // unseen, the game ends with a line on stderr and status 1.
    [[noreturn]] void output_failed(int err) {
        failed_ = true;
        out_.clear();
        stops::release();
        std::string message = std::string(program_invocation_short_name) +
                              ": cannot write the game's output: " + std::strerror(err) + "\n";
        (void)write_all(STDERR_FILENO, message.data(), message.size());
        if (closing_) _exit(1);  // already on the way out: no second exit
        std::exit(1);
    }

    // One byte of input from the terminal; a stop and continue while we wait draws the
    // line in hand again.
    int read_byte() {
        for (;;) {
            redraw_if_continued();
            struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {stops::wake_fd(), POLLIN, 0}};
            int ready = poll(p, p[1].fd >= 0 ? 2 : 1, -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                throw EndOfInput{};
            }
            // Only the wake-up: the check above empties it and draws again, then we wait.
            if (p[0].revents == 0) continue;
            unsigned char b;
            ssize_t n = read(STDIN_FILENO, &b, 1);
            if (n == 1) return b;
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            throw EndOfInput{};
        }
    }

    bool byte_follows(int ms) {
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        return poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
    }

    // The rest of an escape sequence (arrow and function keys) after its ESC.
    void swallow_escape() {
        if (!byte_follows(30)) return;
        int c = read_byte();
        if (c != '[' && c != 'O') return;
        while (byte_follows(30)) {
            c = read_byte();
            if (c >= 0x40 && c <= 0x7e) return;
        }
    }

    // Plain mode: the next line of the script, printable characters only, at most
    // max_line of them (the rest is refused as the keyboard would).
    std::string read_plain_line() {
        flush();
        std::string line;
        bool any = false;
        for (;;) {
            if (in_pos_ >= in_.size()) {
                char buf[4096];
                ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    if (!any) throw EndOfInput{};
                    break;
                }
                in_.assign(buf, static_cast<size_t>(n));
                in_pos_ = 0;
            }
            any = true;
            char c = in_[in_pos_++];
            if (c == '\n') break;
            unsigned char u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7f && static_cast<int>(line.size()) < max_line) line += c;
        }
        return line;
    }

    bool keys_from_terminal_ = false;  // stdin is a terminal (a player, not a script)
    bool tty_ = false;   // and so is stdout: keys one at a time, with our own echo
    bool ansi_ = false;  // and the terminal takes escape sequences
    bool failed_ = false;
    bool closing_ = false;
    int colour_ = 7;
    int clear_colour_ = 7;
    int shown_attr_ = -1;
    int col_ = 0;
    bool pending_cr_ = false;  // a return not yet written (no escapes; see emit)
    bool line_open_ = false;   // text has been written on the output's current row
    // Plain output after a bare line feed: the blanks (and tabs) that bring the new row
    // to the cursor's column, written only once text follows on that row.
    std::string pad_;
    // The screen line the cursor is on, as the player sees it, for drawing it again.
    std::array<Cell, width> row_ {};
    int row_len_ = 0;
    std::string out_;
    std::string in_;
    size_t in_pos_ = 0;
};

}  // namespace

bool terminal_takes_escapes() {
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

Console& system_console() {
    static StdConsole console;
    return console;
}

}  // namespace kest
