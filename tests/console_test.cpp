// The console through a pipe: plain text, the 80-column screen, the typed-line limit,
// odd bytes and the end of the input.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console.h"
#include "run_program.h"

using kest::test::run_program;
using kest::test::TempGameDir;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Screen columns a line takes, with tabs to every eighth column.
size_t columns(const std::string& line) {
    size_t col = 0;
    for (char c : line) col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
    return col;
}

TEST(PlainConsole, TranscriptIsPlainTextThatFitsTheEightyColumnScreen) {
    TempGameDir dir;
    auto run = run_program(dir.path(), "./part1", "help\nn\nl\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    for (const std::string& line : lines_of(run.out)) EXPECT_LE(columns(line), 80u) << line;
    // The typed line is echoed after the prompt, as on the screen.
    EXPECT_NE(run.out.find("Enter a command: help\n"), std::string::npos);
    // Location 1's prose: five lines, the fifth exactly the screen's width, and the
    // wrap starts the sixth.
    auto lines = lines_of(run.out);
    size_t title = 0;
    while (title < lines.size() && lines[title] != "Kallamehr Tower") ++title;
    ASSERT_LT(title + 7, lines.size());
    EXPECT_EQ(lines[title + 5].size(), 80u);
    EXPECT_FALSE(lines[title + 6].empty());
    EXPECT_TRUE(lines[title + 7].empty());
}

TEST(PlainConsole, LongLinesAreCutAndOddBytesDropped) {
    TempGameDir dir;
    std::string typed = "examine " + std::string(60, 'r');
    auto run = run_program(dir.path(), "./part1", typed + "\nlo\x01\x1b\xffok\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Enter a command: " + typed.substr(0, 47) + "\n"), std::string::npos);
    EXPECT_EQ(run.out.find(typed.substr(0, 48)), std::string::npos);
    // The control bytes never reach the line: "look" describes the location again.
    EXPECT_NE(run.out.find("Enter a command: look\n"), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST(PlainConsole, EndOfInputEndsTheGameCleanly) {
    TempGameDir dir;
    const char* scripts[] = {"", "n\n", "n", "talk to lady\n"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        auto run = run_program(dir.path(), "./part1", script, 20);
        EXPECT_EQ(run.status, 0);
        // One prompt per line read, plus the one that met the end.
        size_t prompts = 0;
        for (size_t at = run.out.find("Enter a command: "); at != std::string::npos;
             at = run.out.find("Enter a command: ", at + 1))
            ++prompts;
        EXPECT_LE(prompts, 3u);
    }
}


// The PC's bare line feed keeps the column. Plain output reaches that column with
// blanks only when text follows on the new row, so "\n\r" is an ordinary line break:
// no line of a transcript ends in blanks the reader cannot see, and no carriage return
// is left in it. A terminal that takes escapes moves its cursor instead.
enum class Output { pipe, dumb_terminal, terminal };

// What the console of a fresh process writes for `write` on the given output.
std::string console_bytes(Output kind, void (*write)(kest::Console&)) {
    int from = -1;
    pid_t pid = -1;
    if (kind == Output::pipe) {
        int p[2];
        if (pipe(p) != 0) return "pipe failed";
        pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            dup2(p[1], 1);
        }
        close(p[1]);
        from = p[0];
    } else {
        struct termios modes {};
        cfmakeraw(&modes);  // the bytes as written: no line-feed translation
        modes.c_lflag |= ICANON | ECHO;
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid = forkpty(&from, nullptr, &modes, &ws);
        if (pid == 0) setenv("TERM", kind == Output::terminal ? "xterm" : "dumb", 1);
    }
    if (pid == 0) {
        kest::Console& con = kest::system_console();
        write(con);
        con.delay(0);  // written out
        _exit(0);
    }
    std::string out;
    for (;;) {
        struct pollfd p {from, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buf[4096];
        ssize_t n = read(from, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(from);
    waitpid(pid, nullptr, 0);
    return out;
}

TEST(PlainConsole, BareLineFeedPadsTheNewRowOnlyWhereTextFollows) {
    struct Case {
        const char* what;
        void (*write)(kest::Console&);
        const char* plain;     // through a pipe and on a dumb terminal
        const char* terminal;  // what the cursor does on one that takes escapes
    } cases[] = {
        {"a return at once: a plain line break",
         [](kest::Console& c) { c.cputs("Do you?\n\r"); c.puts("Well, no.\n"); },
         "Do you?\nWell, no.\n", "Do you?\n\x1b[8G\r"},
        {"text on the new row: blanks up to the column",
         [](kest::Console& c) { c.cputs("ab\ncd"); },
         "ab\n  cd", "ab\n\x1b[3G"},
        {"the row ends empty",
         [](kest::Console& c) { c.cputs("ab\n\n\r"); c.puts("x\n"); },
         "ab\n\nx\n", "ab\n\x1b[3G\n\x1b[3G\r"},
        {"a tab waits with the blanks",
         [](kest::Console& c) { c.cputs("abc\n\t\n\r"); c.cputs("abc\n\tx"); },
         "abc\n\nabc\n   \tx", "abc\n\x1b[4G\t\n\x1b[9G\r"},
        {"a clear right after a bare line feed adds no empty line",
         [](kest::Console& c) { c.cputs("ab\n"); c.clrscr(); c.puts("x\n"); },
         "ab\nx\n", "ab\n\x1b[3G\x1b[2J\x1b[H"},
        {"a return still pending at a clear keeps the two screens apart",
         [](kest::Console& c) { c.puts("abc\r"); c.clrscr(); c.puts("x\n"); },
         "abc\nx\n", "abc\r\x1b[2J\x1b[H"},
        {"a return still pending when a child starts keeps its output apart",
         [](kest::Console& c) {
             c.puts("abc\r");
             c.suspend();
             (void)!write(STDOUT_FILENO, "x\n", 2);  // the child's own output
             c.resume();
             c.puts("y\n");
         },
         "abc\nx\ny\n", "abc\r"},
        {"a return at column one writes nothing",
         [](kest::Console& c) { c.puts("ab\n\rcd\n"); c.cputs("\r\rx"); },
         "ab\ncd\nx", "ab\ncd\nx"},
        {"a return before a line feed writes no return of its own",
         [](kest::Console& c) { c.puts("ab\r\ncd\r\n"); },
         "ab\ncd\n", "ab\r\ncd\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(console_bytes(Output::pipe, c.write), c.plain);
        EXPECT_EQ(console_bytes(Output::dumb_terminal, c.write), c.plain);
        // Escapes: colours around the text, and the cursor moved down and along.
        EXPECT_NE(console_bytes(Output::terminal, c.write).find(c.terminal), std::string::npos)
            << console_bytes(Output::terminal, c.write);
    }
}

// Part three's speeches end their lines with "\n\r": the priest's thanks for the wine
// and the abbot's dismissal, played through a pipe.
TEST(PlainConsole, SpeechesEndingInLineFeedAndReturnLeaveNoBlanksOrReturns) {
    TempGameDir dir;
    auto run = run_program(dir.path(), "./part3",
                           "n\nn\nw\ntake wine\ne\nn\nn\ngive wine to priest\nn\ntalk to abbot\nk\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    auto lines = lines_of(run.out);
    auto find_line = [&](const std::string& start) {
        size_t k = 0;
        while (k < lines.size() && lines[k].rfind(start, 0) != 0) ++k;
        return k;
    };
    // Each line of the exchange starts at the left edge and ends with its last word.
    auto expect_whole_lines = [&](size_t first, size_t count) {
        ASSERT_LE(first + count, lines.size()) << run.out;
        for (size_t k = first; k < first + count; ++k) {
            SCOPED_TRACE(lines[k]);
            ASSERT_FALSE(lines[k].empty());
            EXPECT_NE(lines[k].front(), ' ');
            EXPECT_NE(lines[k].back(), ' ');
        }
    };
    // The thanks in two lines, then the plain line about the drink.
    const size_t thanks = find_line("\"Ahh. Thank you my fine fellow, I shall drink it in memory of... err...");
    expect_whole_lines(thanks, 3);
    EXPECT_EQ(lines[thanks + 3], "Enter a command: n");
    // The dismissal: five lines, then the key.
    const size_t dismissal = find_line("\"Do you have an appointment?!?\"");
    EXPECT_EQ(lines[dismissal], "\"Do you have an appointment?!?\"");
    expect_whole_lines(dismissal, 5);
    EXPECT_EQ(lines[dismissal + 5], "\t\t\t[PRESS ANY KEY]");
}

// part1 with its stdout on `out_fd` (which the child keeps, the test closes), a script
// on stdin and stderr collected. Gives up after `seconds` (status -1).
kest::test::Run run_with_stdout(const std::string& dir, int out_fd, const std::string& script,
                                int seconds = 20) {
    int err[2];
    if (pipe(err) != 0) return {"", -1};
    char script_file[] = "/tmp/kest-script-XXXXXX";
    int in_fd = mkstemp(script_file);
    if (in_fd < 0) return {"", -1};
    unlink(script_file);
    (void)!write(in_fd, script.data(), script.size());
    lseek(in_fd, 0, SEEK_SET);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err[1], 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl("./part1", "./part1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in_fd);
    close(out_fd);
    close(err[1]);
    kest::test::Run run{"", -1};
    time_t deadline = time(nullptr) + seconds;
    for (;;) {
        struct pollfd p {err[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[4096];
            ssize_t n = read(err[0], buf, sizeof buf);
            if (n <= 0) break;
            run.out.append(buf, static_cast<size_t>(n));
        }
        if (time(nullptr) > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (time(nullptr) <= deadline)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(PlainConsole, OutputThatCannotBeWrittenEndsTheGameWithOneLineOnStderr) {
    TempGameDir dir;
    // Long enough that a game playing on unseen would still be at it at the deadline.
    std::string script;
    for (int i = 0; i < 20000; ++i) script += "look\n";
    script += "quit\n";
    struct Case {
        const char* name;
        int error;
        int (*open_output)();
    };
    const Case cases[] = {
        {"a full disk", ENOSPC, [] { return open("/dev/full", O_WRONLY); }},
        {"a pipe nobody reads", EPIPE, [] {
             int p[2];
             if (pipe(p) != 0) return -1;
             close(p[0]);
             return p[1];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int out_fd = c.open_output();
        ASSERT_GE(out_fd, 0);
        auto run = run_with_stdout(dir.path(), out_fd, script, 5);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, std::string("part1: cannot write the game's output: ") + std::strerror(c.error) + "\n");
    }
}
}  // namespace
