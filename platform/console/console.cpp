#include "console.h"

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

// The terminal as we found it, kept where a signal handler can reach it.
struct termios g_saved;
volatile sig_atomic_t g_saved_valid = 0;
volatile sig_atomic_t g_raw_active = 0;

void restore_terminal_now() {
    if (g_saved_valid && g_raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        g_raw_active = 0;
        static const char reset[] = "\x1b[0m";
        (void)!write(STDOUT_FILENO, reset, sizeof reset - 1);
    }
}

void on_fatal_signal(int sig) {
    restore_terminal_now();
    signal(sig, SIG_DFL);
    raise(sig);
}

void on_exit_restore() { restore_terminal_now(); }

// PC colour number (0..15) to the ANSI colour of the same look.
int ansi_colour(int pc) {
    static const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int c = pc & 15;
    return (c & 8 ? 90 : 30) + base[c & 7];
}

class StdConsole final : public Console {
public:
    StdConsole() {
        tty_ = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
        if (tty_ && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
            g_saved_valid = 1;
            raw_ = g_saved;
            raw_.c_lflag &= ~(ICANON | ECHO | IEXTEN);
            raw_.c_cc[VMIN] = 1;
            raw_.c_cc[VTIME] = 0;
            std::atexit(on_exit_restore);
            struct sigaction sa {};
            sa.sa_handler = on_fatal_signal;
            sigemptyset(&sa.sa_mask);
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
            take_terminal();
        } else {
            tty_ = false;
        }
    }
    ~StdConsole() override {
        flush();
        restore_terminal_now();
    }

    void clrscr() override {
        clear_colour_ = colour_;
        if (tty_) {
            set_attr(colour_);
            out_ += "\x1b[2J\x1b[H";
        } else if (col_ != 0) {
            out_ += '\n';
        }
        pending_cr_ = false;
        col_ = 0;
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
                    out_ += "\b \b";
                    if (col_ > 0) --col_;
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
        if (tty_) {
            set_attr(7);
            flush();
            restore_terminal_now();
        } else {
            flush();
        }
    }
    void resume() override {
        if (tty_) take_terminal();
        shown_attr_ = -1;
        col_ = 0;
    }

private:
    void take_terminal() {
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_) == 0) g_raw_active = 1;
    }

    void pause_ms(long ms) {
        flush();
        if (!tty_ || ms <= 0) return;
        struct timespec ts {ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }

    void set_attr(int colour) {
        if (!tty_ || colour == shown_attr_) return;
        shown_attr_ = colour;
        out_ += "\x1b[0;" + std::to_string(ansi_colour(colour));
        if (colour & 128) out_ += ";5";
        out_ += 'm';
    }

    void newline() {
        out_ += '\n';
        col_ = 0;
    }

    void emit(char c, bool coloured) {
        if (pending_cr_) {
            pending_cr_ = false;
            if (c != '\n') out_ += '\r';
        }
        switch (c) {
        case '\n':
            if (coloured && col_ > 0) {
                // Down one line, same column: the PC's bare line feed.
                int keep = col_;
                out_ += '\n';
                if (tty_)
                    out_ += "\x1b[" + std::to_string(keep + 1) + "G";
                else
                    out_.append(static_cast<size_t>(keep), ' ');
                col_ = keep;
            } else {
                newline();
            }
            return;
        case '\r':
            col_ = 0;
            if (tty_)
                out_ += '\r';
            else
                pending_cr_ = true;
            return;
        case '\a':
            if (tty_) out_ += '\a';
            return;
        case '\t':
            out_ += '\t';
            col_ = (col_ / 8 + 1) * 8;
            if (col_ >= width) newline();
            return;
        default:
            break;
        }
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return;
        set_attr(coloured ? colour_ : clear_colour_);
        out_ += c;
        if (++col_ >= width) newline();  // the PC screen wraps at its right edge
        if (out_.size() > 4096) flush();
    }

    void flush() {
        size_t done = 0;
        while (done < out_.size()) {
            ssize_t n = write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                break;  // nobody is reading; drop the output rather than spin
            }
            done += static_cast<size_t>(n);
        }
        out_.clear();
    }

    int read_byte() {
        for (;;) {
            unsigned char b;
            ssize_t n = read(STDIN_FILENO, &b, 1);
            if (n == 1) return b;
            if (n < 0 && errno == EINTR) continue;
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

    bool tty_ = false;
    struct termios raw_ {};
    int colour_ = 7;
    int clear_colour_ = 7;
    int shown_attr_ = -1;
    int col_ = 0;
    bool pending_cr_ = false;
    std::string out_;
    std::string in_;
    size_t in_pos_ = 0;
};

}  // namespace

Console& system_console() {
    static StdConsole console;
    return console;
}

}  // namespace kest
