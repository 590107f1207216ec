// part1 in a real (pseudo-)terminal: colours, line editing, the length limit, the key
// left over by a scene, and the terminal put back as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

class PtyGame {
public:
    explicit PtyGame(const std::string& dir, const char* program = "./part1") {
        struct winsize ws {};
        ws.ws_row = 50;
        ws.ws_col = 100;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("TERM", "xterm", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PtyGame() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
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
    std::string since_mark() const { return out.substr(mark_); }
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

}  // namespace
