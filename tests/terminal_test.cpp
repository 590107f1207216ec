// part1 in a real (pseudo-)terminal: colours, line editing, the length limit, the key
// left over by a scene, and the terminal put back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console.h"
#include "run_program.h"

namespace fs = std::filesystem;
using kest::test::state_of;

namespace {

// How the game is started in its pseudo-terminal.
struct Start {
    const char* program = "./part1";
    const char* term = "xterm";  // nullptr: no TERM at all
    // Under a small job-control shell, as a player's shell runs it: Ctrl-Z really stops
    // the game (a session leader's own group is orphaned and ignores it), the shell says
    // "[stopped]" and takes the lines "fg", "bg" and "kill" (see job_shell).
    bool job_control = false;
    bool background = false;  // with job control: started as "./part1 &" starts it
    // Runs in place of a program, in the game's process; its result is the exit status.
    std::function<int()> body;
    // Started to ignore this signal, as nohup or a shell's background job starts it.
    int ignored = 0;
    // Its output goes to this file, as "./part1 > log" sends it (nullptr: the terminal).
    const char* output = nullptr;
};

// The modes a fresh pseudo-terminal starts with: the terminal as the game finds it.
struct termios fresh_modes() {
    int master = -1, slave = -1;
    struct termios t {};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &t);
        close(master);
        close(slave);
    }
    return t;
}

[[noreturn]] void run_game(const std::string& dir, const Start& start) {
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
    const struct rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT ends the game without leaving a core
    close_range(3, ~0u, 0);  // the standard descriptors only, as a shell starts a program
    if (start.ignored) signal(start.ignored, SIG_IGN);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (start.output) {
        const int out = open(start.output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(125);
        close(out);
    }
    if (start.term)
        setenv("TERM", start.term, 1);
    else
        unsetenv("TERM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (start.body) std::exit(start.body());
    execl(start.program, start.program, static_cast<char*>(nullptr));
    _exit(127);
}

// The job-control shell: the game in a group of its own, "[job <group>]" said first, in
// the foreground unless started in the background. When the game stops, the terminal
// comes back here and "[stopped]" is said, with " (tty output)" where the game stopped
// to wait for the terminal. While the game is not in the foreground, lines are read as
// commands: "fg" gives it the terminal and continues it where it was stopped, "bg"
// continues it in the background, "kill" sends SIGTERM to its group (and a continue,
// where it was stopped, as shells do). Ends as the game ends.
[[noreturn]] void job_shell(const std::string& dir, const Start& start) {
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(sig, SIG_IGN);
    pid_t game = fork();
    if (game == 0) {
        setpgid(0, 0);
        if (!start.background) tcsetpgrp(STDIN_FILENO, getpid());
        run_game(dir, start);
    }
    setpgid(game, game);
    auto say = [](const std::string& text) { (void)!write(STDOUT_FILENO, text.data(), text.size()); };
    say("[job " + std::to_string(game) + "]\n");
    bool foreground = !start.background;
    bool stopped = false;
    if (foreground) tcsetpgrp(STDIN_FILENO, game);
    std::string line;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(game, &status, WUNTRACED | (foreground ? 0 : WNOHANG));
        if (r < 0 && errno != EINTR) _exit(125);
        if (r == game && WIFEXITED(status)) _exit(WEXITSTATUS(status));
        if (r == game && WIFSIGNALED(status)) {
            signal(WTERMSIG(status), SIG_DFL);
            raise(WTERMSIG(status));
            _exit(128 + WTERMSIG(status));
        }
        if (r == game && WIFSTOPPED(status)) {
            if (foreground) tcsetpgrp(STDIN_FILENO, getpgrp());
            foreground = false;
            stopped = true;
            say(WSTOPSIG(status) == SIGTTOU ? "\n[stopped] (tty output)\n" : "\n[stopped]\n");
        }
        if (foreground) continue;
        struct pollfd p {STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) <= 0) _exit(124);
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        if (line == "fg") {
            tcsetpgrp(STDIN_FILENO, game);
            foreground = true;
        }
        if (line == "kill") kill(-game, SIGTERM);
        if ((line == "fg" || line == "bg" || line == "kill") && stopped) {
            stopped = false;
            kill(-game, SIGCONT);
        }
        line.clear();
    }
}

class PtyGame {
public:
    explicit PtyGame(const std::string& dir, Start start = {}) {
        struct winsize ws {};
        ws.ws_row = 50;
        ws.ws_col = 100;
        struct termios modes = fresh_modes();
        pid_ = forkpty(&master_, nullptr, &modes, &ws);
        if (pid_ == 0) {
            if (start.job_control) job_shell(dir, start);
            run_game(dir, start);
        }
    }
    ~PtyGame() {
        if (pid_ > 0 && !reaped_) {
            kill(-pid_, SIGKILL);  // the session's group: the shell, or the game itself
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    pid_t pid() const { return pid_; }
    void send(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    // Reads until `text` has appeared in the output since the last mark (or time runs out).
    bool wait_for(const std::string& text, int seconds = 10) {
        time_t end = time(nullptr) + seconds;
        while (out.find(text, mark_) == std::string::npos) {
            if (time(nullptr) > end) return false;
            struct pollfd p {master_, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) return false;
                out.append(buf, static_cast<size_t>(n));
            }
        }
        return true;
    }
    void mark() { mark_ = out.size(); }
    // Moves the mark to where `text` begins in the output since the mark.
    void mark_at(const std::string& text) {
        size_t at = out.find(text, mark_);
        if (at != std::string::npos) mark_ = at;
    }
    std::string since_mark() const { return out.substr(mark_); }
    // The process group the terminal is in the foreground of.
    pid_t foreground() const { return tcgetpgrp(master_); }
    struct termios modes() const {
        struct termios t {};
        tcgetattr(master_, &t);
        return t;
    }
    int wait_exit(int seconds = 10) {
        int status = 0;
        time_t end = time(nullptr) + seconds;
        while (time(nullptr) <= end) {
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                drain();  // what it wrote just before it ended
                return status;
            }
            struct pollfd p {master_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buf[4096];
                ssize_t n = read(master_, buf, sizeof buf);
                if (n > 0) out.append(buf, static_cast<size_t>(n));
                else usleep(20000);  // the other side has closed: just wait for the exit
            }
        }
        return -1;
    }
    // Reads what the game has written so far.
    void drain() {
        struct pollfd p {master_, POLLIN, 0};
        char buf[4096];
        ssize_t n;
        while (poll(&p, 1, 0) > 0 && (n = read(master_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    }
    std::string out;

private:

    int master_ = -1;
    pid_t pid_ = -1;
    size_t mark_ = 0;
    bool reaped_ = false;
};

const std::string cyan = "\x1b[0;36m";
const std::string white = "\x1b[0;97m";

TEST(Terminal, PromptLineEditingLimitAndRestoreAfterCtrlC) {
    kest::test::TempGameDir dir;
    fs::remove_all(fs::path(dir.path()) / "DATA");  // no opening scene in this test
    PtyGame game(dir.path());
    ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
    EXPECT_NE(game.out.find(cyan + "Enter a command: "), std::string::npos);
    struct termios during = game.modes();
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);  // our own echo and editing

    // Typing shows in white; Backspace rubs out the last character.
    game.mark();
    game.send("hellp");
    ASSERT_TRUE(game.wait_for("hellp"));
    game.send("\x7f");
    ASSERT_TRUE(game.wait_for("\b \b"));
    game.send("o");
    ASSERT_TRUE(game.wait_for("o", 5));
    std::string typed = game.since_mark();
    EXPECT_NE(typed.find(white + "hellp"), std::string::npos) << typed;
    game.send("\r");
    ASSERT_TRUE(game.wait_for("Enter a command: "));

    // Forty-seven characters fit; the forty-eighth is refused with the bell.
    game.mark();
    game.send(std::string(47, 'z'));
    ASSERT_TRUE(game.wait_for(std::string(47, 'z')));
    game.send("q");
    ASSERT_TRUE(game.wait_for("\a"));
    EXPECT_EQ(game.since_mark().find('q'), std::string::npos);

    // Ctrl-C ends the game, and the terminal is as it was before.
    game.send("\x03");
    int status = game.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    struct termios after = game.modes();
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_NE(game.out.rfind("\x1b[0m"), std::string::npos);
}

TEST(Terminal, KeyLeftWaitingByTheOpeningSceneIsTheNextLinesFirstCharacter) {
    kest::test::TempGameDir dir;
    // An opening scene that looks at a waiting key without reading it, the way the
    // scenes stop their scroll; the key is typed before the game starts reading.
    fs::path intro = fs::path(dir.path()) / "DATA" / "INTRO1";
    fs::remove(intro);
    std::ofstream(intro) << "#!/bin/sh\nsleep 1\n";
    fs::permissions(intro, fs::perms::owner_all);
    PtyGame game(dir.path());
    game.send("l");  // while the scene runs
    ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
    game.mark();
    game.send("ook\r");
    ASSERT_TRUE(game.wait_for("Enter a command: "));
    // "look" describes the location again: the frame's exit line comes once more.
    EXPECT_NE(game.since_mark().find("Exits:"), std::string::npos) << game.since_mark();
    game.send("quit\r");
    int status = game.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status << game.out;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}


bool modes_equal(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// The output up to the stop, with the cursor's "show" taken off its end.
std::string before_stop(const std::string& out) {
    std::string text = out.substr(0, out.rfind("[stopped]"));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string show_cursor = "\x1b[?25h";
    if (text.size() >= show_cursor.size() && text.compare(text.size() - show_cursor.size(), show_cursor.size(), show_cursor) == 0)
        text.resize(text.size() - show_cursor.size());
    return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Terminal, CtrlZAtThePromptGivesTheTerminalBackAndFgGoesOnWithTheLine) {
    kest::test::TempGameDir dir;
    fs::remove_all(fs::path(dir.path()) / "DATA");
    Start start;
    start.job_control = true;
    PtyGame game(dir.path(), start);
    ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
    game.mark();
    game.send("loo");
    ASSERT_TRUE(game.wait_for("loo"));

    // Stopped: the terminal is as the game found it, and the colours are reset, so the
    // shell's own lines come out in its own colours.
    game.send("\x1a");
    ASSERT_TRUE(game.wait_for("[stopped]")) << game.out;
    EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
    EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_TRUE(ends_with(before_stop(game.out), "\x1b[0m")) << before_stop(game.out);

    // Continued: the prompt and the typed text again, in their colours.
    game.mark();
    game.send("fg\r");
    ASSERT_TRUE(game.wait_for(cyan + "Enter a command: " + white + "loo")) << game.since_mark();
    EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), 0u);

    // The line goes on where it was: one "k", echoed once, makes "look", which
    // describes the location again.
    game.mark_at(cyan + "Enter a command: " + white + "loo");
    game.mark();
    game.send("k");
    ASSERT_TRUE(game.wait_for("k"));
    game.send("\r");
    ASSERT_TRUE(game.wait_for("Exits:")) << game.since_mark();
    ASSERT_TRUE(game.wait_for("Enter a command: "));
    std::string after = game.since_mark();
    EXPECT_EQ(after.substr(0, after.find("\x1b[")), "k\r\n") << after;

    // Keys are still taken one at a time: the forty-eighth is refused with the bell.
    game.mark();
    game.send(std::string(47, 'z'));
    ASSERT_TRUE(game.wait_for(std::string(47, 'z')));
    game.send("q");
    ASSERT_TRUE(game.wait_for("\a", 5)) << game.since_mark();
    EXPECT_EQ(game.since_mark().find('q'), std::string::npos);

    game.send("\rquit\r");
    int status = game.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
}

TEST(Terminal, AKeyAwaitedSurvivesAStopAndTheKeyIsStillReadAlone) {
    // A menu, then "[PRESS ANY KEY]", each waiting on one key when the game is stopped.
    Start start;
    start.job_control = true;
    start.body = [] {
        kest::Console& con = kest::system_console();
        con.puts("\nSelect option\n1: \"Let me out\"\n");
        int option = con.getch();
        con.puts("option " + std::string(1, static_cast<char>(option)) + "\n");
        con.puts("\n\t\t\t[PRESS ANY KEY]");
        int key = con.getch();
        con.puts("\nkey " + std::string(1, static_cast<char>(key)) + "\n");
        return 0;
    };
    PtyGame game("/", start);
    struct Step {
        const char* waiting;  // the line the key is awaited on
        const char* redrawn;  // what of it is drawn again after fg
        const char* key;
        const char* answer;
    };
    for (const Step& step : {Step{"1: \"Let me out\"", "", "1", "option 1"},
                             Step{"[PRESS ANY KEY]", "[PRESS ANY KEY]", "x", "key x"}}) {
        SCOPED_TRACE(step.waiting);
        ASSERT_TRUE(game.wait_for(step.waiting)) << game.out;
        game.mark();
        game.send("\x1a");
        ASSERT_TRUE(game.wait_for("[stopped]")) << game.since_mark();
        EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
        game.mark();
        game.send("fg\r");
        ASSERT_TRUE(game.wait_for("fg\r\n"));
        game.mark_at("fg\r\n");
        ASSERT_TRUE(game.wait_for(step.redrawn)) << game.since_mark();
        // Raw again before the key is sent, or the terminal would hold it for an Enter.
        for (int i = 0; i < 50 && (game.modes().c_lflag & ICANON); ++i) usleep(20000);
        game.send(step.key);
        ASSERT_TRUE(game.wait_for(step.answer)) << game.since_mark();
        // Read without echo and without Enter.
        std::string shown = game.since_mark();
        EXPECT_EQ(shown.substr(0, shown.find(step.answer)).find(step.key), std::string::npos) << shown;
    }
    int status = game.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Terminal, StopSignalsThatStopNothingChangeNothing) {
    // Ctrl-Z where no shell can continue the game (it leads its own session here), and
    // a continue that follows no stop: the line being typed simply goes on.
    struct Case {
        const char* name;
        bool ctrl_z;
    };
    for (const Case& c : {Case{"Ctrl-Z without job control", true}, Case{"SIGCONT without a stop", false}}) {
        SCOPED_TRACE(c.name);
        kest::test::TempGameDir dir;
        fs::remove_all(fs::path(dir.path()) / "DATA");
        PtyGame game(dir.path());
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
        game.mark();
        game.send("loo");
        ASSERT_TRUE(game.wait_for("loo"));
        game.mark();
        if (c.ctrl_z)
            game.send("\x1a");
        else
            kill(game.pid(), SIGCONT);
        usleep(300000);
        game.send("k");
        ASSERT_TRUE(game.wait_for("k"));
        std::string between = game.since_mark();
        EXPECT_EQ(between.find('\n'), std::string::npos) << between;  // no new line
        EXPECT_EQ(between.find("\x1b[2J"), std::string::npos) << between;
        EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), 0u);
        game.send("\r");
        ASSERT_TRUE(game.wait_for("Exits:")) << game.since_mark();
        game.send("quit\r");
        int status = game.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST(Terminal, AContinueWhileTheGameIsBusyLeavesNoWakeUpBehindToSpinOn) {
    // A continue that nobody waits for (a stray kill -CONT, one that comes while the game
    // starts its opening scene), then a child program, then a key wait: the wait must
    // sleep, not spin on the wake-up the continue left.
    Start start;
    start.body = [] {
        kest::Console& con = kest::system_console();
        con.puts("busy\n");
        kill(getpid(), SIGCONT);
        con.suspend();
        con.resume();
        con.puts("waiting\n");
        struct rusage before {}, after {};
        getrusage(RUSAGE_SELF, &before);
        int key = con.getch();
        getrusage(RUSAGE_SELF, &after);
        auto ms = [](const struct rusage& u) {
            return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
        };
        con.puts("key " + std::string(1, static_cast<char>(key)) + " cpu " + std::to_string(ms(after) - ms(before)) + " ms\n");
        return 0;
    };
    PtyGame game("/", start);
    ASSERT_TRUE(game.wait_for("waiting")) << game.out;
    usleep(500000);
    game.send("x");
    ASSERT_TRUE(game.wait_for(" ms")) << game.out;
    long cpu = -1;
    std::sscanf(game.out.c_str() + game.out.find("key x cpu "), "key x cpu %ld", &cpu);
    EXPECT_GE(cpu, 0) << game.out;
    EXPECT_LT(cpu, 100) << "half a second waiting for a key";
    int status = game.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Terminal, SignalsTheGameWasStartedToIgnoreStayIgnoredByItAndItsScene) {
    // Sent to the whole foreground group, as a hang-up or the keyboard sends them: the
    // game and its opening scene both ignore it. Ctrl-Z needs a shell that can stop it.
    struct Case {
        int sig;
        bool job_control;
    };
    for (const Case& c : {Case{SIGHUP, false}, Case{SIGINT, false}, Case{SIGQUIT, false}, Case{SIGTERM, false},
                          Case{SIGTSTP, true}}) {
        SCOPED_TRACE(strsignal(c.sig));
        kest::test::TempGameDir dir;
        Start start;
        start.ignored = c.sig;
        start.job_control = c.job_control;
        PtyGame game(dir.path(), start);
        auto send_signal = [&] {
            if (c.sig == SIGTSTP)
                game.send("\x1a");
            else
                kill(-game.pid(), c.sig);  // the game leads its group, the scene is in it
        };
        ASSERT_TRUE(game.wait_for("\x1b[?1049h")) << "the opening scene takes the screen";
        game.mark();
        usleep(300000);
        send_signal();
        usleep(500000);
        // The scene is still rising: the prompt has not come yet, and nothing stopped.
        game.drain();
        ASSERT_NE(game.since_mark().find("\x1b["), std::string::npos) << "the scene drew nothing meanwhile";
        std::string during = game.since_mark();
        EXPECT_EQ(during.find("Enter a command: "), std::string::npos) << "the scene ended early";
        EXPECT_EQ(during.find("[stopped]"), std::string::npos);
        game.send("l");  // ends the scene, and is the first key of the line
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.since_mark();
        game.mark();
        send_signal();
        usleep(300000);
        game.send("ook\r");
        ASSERT_TRUE(game.wait_for("Exits:")) << game.since_mark();
        ASSERT_TRUE(game.wait_for("Enter a command: "));
        EXPECT_EQ(game.since_mark().find("[stopped]"), std::string::npos);
        game.send("quit\r");
        int status = game.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST(Terminal, DumbOrUnnamedTerminalGetsNoEscapesButKeysStillComeOneByOne) {
    const char* terms[] = {"dumb", "", nullptr};
    for (const char* term : terms) {
        SCOPED_TRACE(term ? std::string("TERM=") + term : "no TERM");
        kest::test::TempGameDir dir;
        fs::remove_all(fs::path(dir.path()) / "DATA");  // the scenes are not this test's
        Start start;
        start.term = term;
        PtyGame game(dir.path(), start);
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
        EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), 0u);

        // Our own echo and editing: Backspace rubs out, the line ends with Enter.
        game.send("hellp");
        ASSERT_TRUE(game.wait_for("hellp"));
        game.send("\x7f");
        ASSERT_TRUE(game.wait_for("\b \b"));
        game.send("o\r");
        ASSERT_TRUE(game.wait_for("Enter a command: "));
        // help clears the screen: a line break here, no escape.
        game.send("help\r");
        ASSERT_TRUE(game.wait_for("Available commands:"));
        ASSERT_TRUE(game.wait_for("Enter a command: "));

        game.mark();
        game.send(std::string(47, 'z'));
        ASSERT_TRUE(game.wait_for(std::string(47, 'z')));
        game.send("q");
        ASSERT_TRUE(game.wait_for("\a", 5));
        EXPECT_EQ(game.since_mark().find('q'), std::string::npos);

        game.send("\rquit\r");
        int status = game.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(game.out.find('\x1b'), std::string::npos) << game.out;
        EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
    }
}

// The process group of the game under the job-control shell.
pid_t job_of(PtyGame& game) {
    if (!game.wait_for("[job ")) return 0;
    if (!game.wait_for("]")) return 0;
    return static_cast<pid_t>(std::atoi(game.out.c_str() + game.out.find("[job ") + 5));
}

// Nothing is left of the group: the part and its scene have both ended.
bool group_gone(pid_t group) { return group > 0 && kill(-group, 0) != 0 && errno == ESRCH; }

const std::string scene_screen = "\x1b[?1049h";  // a scene takes the terminal's screen

// quit at the prompt ends the game cleanly and leaves the terminal as it was found.
void expect_quit_leaves_the_terminal_as_found(PtyGame& game) {
    game.send("quit\r");
    int status = game.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status << game.since_mark();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(modes_equal(game.modes(), fresh_modes())) << "quit left the terminal changed";
}

// A game waiting in the background never sets the terminal: it waits, stopped for
// terminal output, and kill %1 ends it there at once, in the part or in its scene; fg
// brings it back where it was.
TEST(Terminal, KillEndsTheGameWaitingInTheBackgroundAndFgStillBringsItBack) {
    struct Case {
        const char* name;
        bool scene;       // the opening scene runs (otherwise the part starts at its prompt)
        bool background;  // started with &
        bool stop_first;  // stopped with Ctrl-Z (at the prompt or in the scene), then bg
        const char* then;
    };
    const Case cases[] = {
        {"./part1 &, kill", true, true, false, "kill"},
        {"./part1 &, fg", true, true, false, "fg"},
        {"Ctrl-Z at the prompt, bg, kill", false, false, true, "kill"},
        {"Ctrl-Z in the scene, bg, kill", true, false, true, "kill"},
        {"Ctrl-Z in the scene, bg, fg", true, false, true, "fg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kest::test::TempGameDir dir;
        if (!c.scene) fs::remove_all(fs::path(dir.path()) / "DATA");
        Start start;
        start.job_control = true;
        start.background = c.background;
        PtyGame game(dir.path(), start);
        const pid_t job = job_of(game);
        ASSERT_GT(job, 0) << game.out;
        if (c.stop_first) {
            ASSERT_TRUE(game.wait_for(c.scene ? scene_screen : "Enter a command: ")) << game.out;
            usleep(300000);
            game.send("\x1a");
            ASSERT_TRUE(game.wait_for("[stopped]")) << game.out;
            game.mark();
            game.send("bg\r");
        }
        // In the background it waits for the terminal, which it has left as it was.
        ASSERT_TRUE(game.wait_for("[stopped] (tty output)")) << game.since_mark();
        EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
        game.mark();
        game.send(std::string(c.then) + "\r");
        if (std::string(c.then) == "kill") {
            const auto sent = std::chrono::steady_clock::now();
            int status = game.wait_exit(5);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
            EXPECT_LT(ms.count(), 2000) << "ended only after " << ms.count() << " ms";
            ASSERT_TRUE(WIFSIGNALED(status)) << status << game.since_mark();
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            EXPECT_TRUE(group_gone(job)) << "the part or its scene lives on";
            EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
            continue;
        }
        // fg: the game takes the terminal, its scene its screen, and play goes on.
        if (c.scene) {
            ASSERT_TRUE(game.wait_for(scene_screen)) << game.since_mark();
        }
        for (int i = 0; i < 50 && (game.modes().c_lflag & ICANON); ++i) usleep(20000);
        EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), 0u);
        game.send("l");  // ends the scene, and is the first key of the line
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.since_mark();
        game.send("ook\r");
        ASSERT_TRUE(game.wait_for("Exits:")) << game.since_mark();
        expect_quit_leaves_the_terminal_as_found(game);
    }
}

// The scene a part is running, by process id; 0 when it runs none.
pid_t child_of(pid_t part) {
    std::ifstream in("/proc/" + std::to_string(part) + "/task/" + std::to_string(part) + "/children");
    pid_t child = 0;
    in >> child;
    return child;
}

// Ctrl-C (or Ctrl-\) during a scene ends the game, as it does at the prompt, and so do
// the ending signals sent to the part alone, and Ctrl-C sent to the scene alone; the
// terminal is left as it was found, also where a scene killed by the signal had left
// it raw.
TEST(Terminal, CtrlCOrQuitDuringASceneEndsTheGameNotOnlyTheScene) {
    enum Target { typed, to_the_part, to_the_scene };
    struct Case {
        const char* name;
        Target target;
        int sig;
        const char* key = nullptr;  // what is typed, for `typed`
        bool at_prompt = false;     // sent at the prompt, once the scene is over
        bool raw_scene = false;     // the scene sets the terminal raw and is killed as it is
    };
    const Case cases[] = {
        {"Ctrl-C", typed, SIGINT, "\x03"},
        {"Ctrl-\\", typed, SIGQUIT, "\x1c"},
        {"kill -INT to the part", to_the_part, SIGINT},
        {"kill -QUIT to the part", to_the_part, SIGQUIT},
        {"kill -HUP to the part", to_the_part, SIGHUP},
        {"kill -TERM to the part", to_the_part, SIGTERM},
        {"kill -INT to the scene alone", to_the_scene, SIGINT},
        {"kill -HUP at the prompt", to_the_part, SIGHUP, nullptr, true},
        {"kill -TERM at the prompt", to_the_part, SIGTERM, nullptr, true},
        {"kill -TERM to the part, its scene raw", to_the_part, SIGTERM, nullptr, false, true},
        {"kill -HUP to the part, its scene raw", to_the_part, SIGHUP, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kest::test::TempGameDir dir;
        const fs::path data = fs::path(dir.path()) / "DATA";
        if (c.raw_scene) {
            fs::remove(data / "INTRO1");
            std::ofstream(data / "INTRO1") << "#!/bin/sh\nstty raw -echo\nexec sleep 30\n";
            fs::permissions(data / "INTRO1", fs::perms::owner_all);
        }
        PtyGame game(dir.path());
        if (c.raw_scene) {
            for (int i = 0; i < 250 && (game.modes().c_lflag & ICANON); ++i) usleep(20000);
            ASSERT_EQ(game.modes().c_lflag & ICANON, 0u) << "the scene never set the terminal raw";
        } else {
            ASSERT_TRUE(game.wait_for(scene_screen)) << game.out;
        }
        usleep(300000);
        if (c.at_prompt) {
            game.send("l");  // ends the scene, and is the first key of the line
            ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
        }
        game.mark();
        if (c.target == typed) {
            game.send(c.key);
        } else if (c.target == to_the_part) {
            kill(game.pid(), c.sig);
        } else {
            const pid_t scene = child_of(game.pid());
            ASSERT_GT(scene, 0);
            kill(scene, c.sig);
        }
        int status = game.wait_exit(5);
        ASSERT_TRUE(WIFSIGNALED(status)) << status << game.since_mark();
        EXPECT_EQ(WTERMSIG(status), c.sig);
        if (!c.at_prompt) {
            EXPECT_EQ(game.since_mark().find("Enter a command: "), std::string::npos) << "play went on";
        }
        EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
    }
}

// A scene killed outright (kill -9) leaves the terminal in its key mode; the part puts
// back the modes it found, also where its own output goes to a file and it never set
// the terminal itself, and play goes on.
TEST(Terminal, ASceneKilledOutrightLeavesTheTerminalAsTheGameFoundIt) {
    for (bool to_a_file : {true, false}) {
        SCOPED_TRACE(to_a_file ? "./part1 > log" : "./part1");
        kest::test::TempGameDir dir;
        const std::string log = (fs::path(dir.path()) / "log").string();
        Start start;
        if (to_a_file) start.output = log.c_str();
        PtyGame game(dir.path(), start);
        pid_t scene = 0;
        for (int i = 0; i < 250 && (scene = child_of(game.pid())) == 0; ++i) usleep(20000);
        ASSERT_GT(scene, 0) << "no opening scene";
        for (int i = 0; i < 250 && (game.modes().c_lflag & ICANON); ++i) usleep(20000);
        ASSERT_EQ(game.modes().c_lflag & (ICANON | ECHO), 0u) << "the scene reads no keys";
        kill(scene, SIGKILL);
        usleep(300000);
        game.send("quit\r");
        int status = game.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status << game.out;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(modes_equal(game.modes(), fresh_modes())) << "the terminal was left as the scene had it";
    }
}

// A stop and a continue sent to the whole job during a scene, round after round (as from
// another terminal): the part is never left stopped behind a scene that runs on; where
// it stopped with its scene, the shell has it and fg brings it back.
TEST(Terminal, AStopAndAContinueToTheJobNeverLeaveThePartStoppedBehindItsScene) {
    kest::test::TempGameDir dir;
    Start start;
    start.job_control = true;
    PtyGame game(dir.path(), start);
    const pid_t job = job_of(game);
    ASSERT_GT(job, 0) << game.out;
    ASSERT_TRUE(game.wait_for(scene_screen)) << game.out;
    const pid_t scene = child_of(job);
    ASSERT_GT(scene, 0);
    int rounds = 0;
    for (; rounds < 300 && state_of(scene) != 0; ++rounds) {
        game.mark();
        kill(-job, SIGTSTP);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (state_of(scene) != 'T' && state_of(scene) != 0 && std::chrono::steady_clock::now() < until) {
        }
        kill(-job, SIGCONT);
        usleep(20000);
        const char part = state_of(job), its_scene = state_of(scene);
        ASSERT_FALSE(part == 'T' && its_scene != 'T' && its_scene != 0)
            << "round " << rounds << ": the part stopped behind its running scene";
        // Stopped with its scene, the game is the shell's job in the background: fg, and
        // the next round once the game has the terminal again (a line typed meanwhile
        // would be the scene's key).
        if (game.foreground() != job) {
            game.send("fg\r");
            for (int i = 0; i < 250 && game.foreground() != job; ++i) usleep(4000);
            ASSERT_EQ(game.foreground(), job) << "round " << rounds << ": fg did not bring the game back";
        }
        game.drain();
    }
    EXPECT_GT(rounds, 10) << "the scene ended early";
    // Ends the scene where it still runs, and is the first key of the line either way.
    game.send("l");
    for (int i = 0; i < 250 && state_of(scene) != 0; ++i) usleep(20000);
    game.mark();
    game.send("ook\r");
    ASSERT_TRUE(game.wait_for("Exits:")) << game.since_mark();
    ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.since_mark();
    expect_quit_leaves_the_terminal_as_found(game);
}

// Output to a pipe that closes (| head) ends the part and its scene at once.
TEST(Terminal, APipeThatClosesEndsTheGameAndItsSceneAtOnce) {
    kest::test::TempGameDir dir;
    Start start;
    start.body = [] { return std::system("./part1 | head -2 > /dev/null"); };
    const auto began = std::chrono::steady_clock::now();
    PtyGame game(dir.path(), start);
    game.wait_exit(30);
    const auto s = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    EXPECT_LT(s.count(), 3000) << "ended only after " << s.count() << " ms";
    EXPECT_TRUE(modes_equal(game.modes(), fresh_modes()));
}

// The process id a program of the game wrote into `file`, waited for up to 5 s; 0 when
// none came.
pid_t pid_noted(PtyGame& game, const fs::path& file) {
    pid_t pid = 0;
    for (int i = 0; i < 250 && pid <= 0; ++i) {
        game.drain();
        usleep(20000);
        std::ifstream(file) >> pid;
    }
    return pid;
}

// A picture program, shown or found but not startable, hands the terminal back to the
// game: keys are read one at a time again, and Ctrl-Z and quit leave the terminal as
// it was found.
TEST(Terminal, AfterAPictureTheGameHoldsTheTerminalAgain) {
    struct Case {
        const char* name;
        const char* program;  // what kest2/PINNACLE.EXE holds, the picture of part two's first place
        bool error_line;
    };
    const Case cases[] = {
        {"a picture that runs", "#!/bin/sh\nexit 0\n", false},
        {"a picture of DOS bytes that cannot be started", "MZ\x90\x01\x03\x01\x01\x01\x04\x01 a DOS program\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kest::test::TempGameDir dir;
        const fs::path game_dir(dir.path());
        fs::remove_all(game_dir / "DATA");
        std::ofstream(game_dir / "kest2" / "PINNACLE.EXE", std::ios::binary) << c.program;
        fs::permissions(game_dir / "kest2" / "PINNACLE.EXE", fs::perms::owner_all);
        Start start;
        start.program = "./part2";
        start.job_control = true;
        PtyGame game(dir.path(), start);
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
        EXPECT_EQ(game.out.find("Error showing picture!") != std::string::npos, c.error_line) << game.out;
        EXPECT_EQ(game.modes().c_lflag & (ICANON | ECHO), 0u) << "the terminal was left in line mode";
        game.send("\x1a");
        ASSERT_TRUE(game.wait_for("[stopped]")) << game.out;
        EXPECT_TRUE(modes_equal(game.modes(), fresh_modes())) << "stopped with the terminal raw";
        game.mark();
        game.send("fg\r");
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.since_mark();
        for (int i = 0; i < 50 && (game.modes().c_lflag & ICANON); ++i) usleep(20000);
        expect_quit_leaves_the_terminal_as_found(game);
    }
}

// A child program gets the standard descriptors and nothing else of the game's: not
// the wake-up of the stop protocol, not what a save opened.
TEST(Terminal, AChildProgramGetsOnlyTheStandardDescriptors) {
    kest::test::TempGameDir dir;
    const fs::path game_dir(dir.path());
    fs::remove_all(game_dir / "DATA");
    const fs::path pid_file = game_dir / "picture.pid";
    // The picture of part two's first place notes who it is and waits to be looked at.
    std::ofstream(game_dir / "kest2" / "PINNACLE.EXE") << "#!/bin/sh\necho $$ > \"" << pid_file.string()
                                                     << "\"\nexec sleep 30\n";
    fs::permissions(game_dir / "kest2" / "PINNACLE.EXE", fs::perms::owner_all);
    Start start;
    start.program = "./part2";
    PtyGame game(dir.path(), start);
    // At the first description, and again after a save.
    for (const char* before : {"", "save\rlook\r"}) {
        SCOPED_TRACE(*before ? "after a save" : "at the start");
        game.send(before);
        const pid_t picture = pid_noted(game, pid_file);
        ASSERT_GT(picture, 0) << game.out;
        usleep(100000);  // the shell has become sleep
        std::vector<std::string> fds;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(picture) + "/fd"))
            fds.push_back(e.path().filename());
        std::sort(fds.begin(), fds.end());
        EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
        fs::remove(pid_file);
        kill(picture, SIGTERM);
        ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.out;
        game.mark();
    }
    expect_quit_leaves_the_terminal_as_found(game);
}

// Ctrl-Z during a child program: the game stops only once the child has stopped, so the
// shell takes the terminal back after the child has given it back, however long the
// child takes over that.
TEST(Terminal, CtrlZStopsTheGameOnlyOnceItsSceneHasStopped) {
    kest::test::TempGameDir dir;
    const fs::path data = fs::path(dir.path()) / "DATA";
    const fs::path given = data / "given", pid_file = data / "scene.pid";
    fs::remove(data / "INTRO1");
    std::ofstream(data / "INTRO1") << "#!/bin/sh\n"
                                   << "trap 'sleep 1; touch \"" << given.string() << "\"; trap - TSTP; kill -TSTP $$' TSTP\n"
                                   << "echo $$ > \"" << pid_file.string() << "\"\n"
                                   << "while :; do :; done\n";
    fs::permissions(data / "INTRO1", fs::perms::owner_all);
    Start start;
    start.job_control = true;
    PtyGame game(dir.path(), start);
    const pid_t scene = pid_noted(game, pid_file);
    ASSERT_GT(scene, 0) << game.out;
    game.send("\x1a");
    ASSERT_TRUE(game.wait_for("[stopped]")) << game.out;
    EXPECT_TRUE(fs::exists(given)) << "the game stopped before its scene had";
    kill(scene, SIGKILL);
    game.mark();
    game.send("fg\r");
    ASSERT_TRUE(game.wait_for("Enter a command: ")) << game.since_mark();
    expect_quit_leaves_the_terminal_as_found(game);
}

}  // namespace
