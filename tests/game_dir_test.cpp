// The real parts as a player starts them: from anywhere, with odd standard
// descriptors, with programs lying about that share a picture's name, and ended by a
// signal while a scene runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <pty.h>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "run_program.h"

namespace fs = std::filesystem;
using Played = kest::test::Run;
using kest::test::TempGameDir;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A shell script as a program file.
void program(const fs::path& at, const std::string& body) {
    std::ofstream(at) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(at, fs::perms::owner_all);
}

// A temporary directory that is not the game's.
class Elsewhere {
public:
    Elsewhere() {
        char tmpl[] = "/tmp/kest-elsewhere-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        path_ = fs::canonical(tmpl);
    }
    ~Elsewhere() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The search path for a test, put back afterwards.
class PathVariable {
public:
    explicit PathVariable(const std::string& first) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", (first + ":" + old_).c_str(), 1);
    }
    ~PathVariable() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// Waits up to `seconds` for the process; its raw status, or -1 after killing it.
int wait_status(pid_t pid, int seconds) {
    const time_t end = time(nullptr) + seconds;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 || time(nullptr) > end) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool process_exists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// The number written in `file` once it is there, or 0 after `seconds`.
pid_t wait_for_pid_file(const fs::path& file, int seconds) {
    const time_t end = time(nullptr) + seconds;
    while (time(nullptr) <= end) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

TEST(GameDirectory, EachPartPlaysFromItsOwnDirectoryWhereverStarted) {
    const struct {
        const char* part;
        const char* opening;  // the first line of the part's opening scene
        const char* position;
    } cases[] = {
        {"part1", "Kestrin stows away on a ship as he is enamoured with with queen Jade of the", "cl.kes"},
        {"part2", "Kestrin has just defeated Iqthaqua, the Wind Lord. Tired and", "cl.ke2"},
        {"part3", "Zharradan Marr lay dead on the cold flagstones of the uppermost chamber of", "cl.ke3"},
    };
    TempGameDir game;
    Elsewhere here;
    // Whatever lies in the directory the player is in must not be taken for the game's.
    for (const char* name : {"intro1", "INTRO2", "intro3.exe", "Pinnacle.exe", "PORTAL.EXE"})
        program(here.path() / name, "touch \"" + (here.path() / "ran").string() + "\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const Played run = kest::test::run_program(here.path(), game.path() + "/" + c.part, "save\nquit\n");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(c.opening), std::string::npos) << "no opening scene:\n" << run.out;
        EXPECT_EQ(read_bytes(fs::path(game.path()) / "save" / c.position), (Bytes{1, 0}))
            << "the game was not saved in its own directory";
        EXPECT_FALSE(fs::exists(here.path() / "save"));
        EXPECT_FALSE(fs::exists(here.path() / "ran")) << "a program of the player's directory ran";
    }
}

// Part two's location 28 shows BRIDGE.EXE; a Linux program called bridge along PATH
// is not it, the picture directory's own bridge is.
TEST(GameDirectory, ALoadedGameAtTheBridgeRunsNoSystemProgram) {
    TempGameDir game;
    const fs::path dir = game.path();
    Elsewhere bin;
    program(bin.path() / "bridge", "touch \"" + (dir / "system-bridge-ran").string() + "\"");
    PathVariable path(bin.path().string());

    Played run = kest::test::run_program(dir, "./part2", "save\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out;
    std::ofstream(dir / "save" / "cl.ke2", std::ios::binary | std::ios::trunc) << '\x1c' << '\0';  // location 28

    // What the description after the load shows (location 1 has its own picture).
    auto after_load = [](const std::string& out) {
        const auto at = out.find("Enter a command: load\n");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    run = kest::test::run_program(dir, "./part2", "load\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_NE(after_load(run.out).find("(28)Exits:  "), std::string::npos) << run.out;
    EXPECT_NE(after_load(run.out).find("Error showing picture!\n"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "system-bridge-ran"));

    const fs::path pictures = dir / "kest2";
    program(pictures / "bridge", "pwd > \"" + (dir / "picture-ran").string() + "\"");
    run = kest::test::run_program(dir, "./part2", "load\nquit\n");
    EXPECT_EQ(after_load(run.out).find("Error showing picture!\n"), std::string::npos) << run.out;
    std::ifstream ran(dir / "picture-ran");
    std::string where;
    std::getline(ran, where);
    EXPECT_EQ(fs::path(where), fs::canonical(pictures));
    EXPECT_FALSE(fs::exists(dir / "system-bridge-ran"));
}

// Started with standard descriptors closed, the game gets /dev/null in their place:
// nothing it opens later (a directory, a saved-game file) can take their numbers.
TEST(GameDirectory, ClosedStandardDescriptorsNeverReceiveTheGame) {
    const struct {
        std::initializer_list<int> closed;
        const char* typed;
        bool saved;
    } cases[] = {
        {{1, 2}, "save\nquit\n", true},
        {{1}, "save\nquit\n", true},
        {{0}, "", false},  // no keyboard: ends at once as quit does
    };
    for (const auto& c : cases) {
        TempGameDir game;
        const fs::path dir = game.path();
        SCOPED_TRACE("closed " + std::to_string(*c.closed.begin()) + (c.closed.size() > 1 ? " and more" : ""));
        // The opening scene notes what the part has as its descriptors 0, 1 and 2
        // while it waits (it has just opened its own directory to come back to).
        fs::remove(dir / "DATA" / "INTRO1");
        program(dir / "DATA" / "INTRO1",
                "for n in 0 1 2; do readlink /proc/$PPID/fd/$n || echo closed; done > \"" + (dir / "fds").string() + "\"");
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[0]); close(in[1]); close(out[0]); close(out[1]);
            for (int fd : c.closed) close(fd);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execl("./part1", "./part1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        ASSERT_EQ(write(in[1], c.typed, strlen(c.typed)), static_cast<ssize_t>(strlen(c.typed)));
        close(in[1]);
        std::string printed;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<size_t>(n));
        close(out[0]);
        const int status = wait_status(pid, 30);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << printed;
        std::ifstream fds(dir / "fds");
        std::string link[3];
        for (auto& l : link) std::getline(fds, l);
        for (int fd : c.closed) EXPECT_EQ(link[fd], "/dev/null") << "descriptor " << fd;
        if (c.saved) {
            // Each file holds its table's values and nothing else: 63 exits, 66 places,
            // 6 flags and the location.
            EXPECT_EQ(read_bytes(dir / "save" / "locs.kes").size(), 126u);
            EXPECT_EQ(read_bytes(dir / "save" / "obj.kes").size(), 132u);
            EXPECT_EQ(read_bytes(dir / "save" / "stat.kes").size(), 12u);
            EXPECT_EQ(read_bytes(dir / "save" / "cl.kes"), (Bytes{1, 0}));
        } else {
            EXPECT_NE(printed.find("Kallamehr Tower\n"), std::string::npos) << printed;
            EXPECT_FALSE(fs::exists(dir / "save"));
        }
    }
}

// A signal that ends the part while it waits for a scene ends the scene first; SIGINT
// and SIGQUIT sent to the part alone too.
TEST(GameDirectory, EndingSignalReachesTheRunningScene) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        TempGameDir game;
        const fs::path dir = game.path();
        const fs::path data = dir / "DATA";
        // A scene that notes who it is and then takes its time.
        fs::remove(data / "INTRO1");
        program(data / "INTRO1", "echo $$ > \"" + (dir / "scene.pid").string() + "\"; exec sleep 30");

        int in[2];
        ASSERT_EQ(pipe(in), 0);
        const pid_t part = fork();
        if (part == 0) {
            dup2(in[0], 0);
            close(in[0]);
            close(in[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const struct rlimit no_core {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT leaves no core behind
            if (chdir(dir.c_str()) != 0) _exit(126);
            execl("./part1", "./part1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        const pid_t scene = wait_for_pid_file(dir / "scene.pid", 10);
        ASSERT_GT(scene, 0) << "the scene never started";
        const auto sent = std::chrono::steady_clock::now();
        kill(part, sig);
        const int status = wait_status(part, 10);
        close(in[1]);
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(process_exists(scene)) << "the scene lives on";
        if (process_exists(scene)) kill(scene, SIGKILL);
    }
}

// The processes whose parent is `parent`.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close_paren = line.rfind(')');
        if (close_paren == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (sscanf(line.c_str() + close_paren + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            found.push_back(std::stoi(name));
    }
    return found;
}

// In a terminal, with the real opening scene scrolling: SIGTERM to the part ends the
// scene, the part ends by SIGTERM, and the terminal is left in its line mode.
TEST(GameDirectory, TerminatedInATerminalDuringTheOpeningScene) {
    TempGameDir game;
    int master = -1;
    struct winsize size {24, 80, 0, 0};
    const pid_t part = forkpty(&master, nullptr, nullptr, &size);
    if (part == 0) {
        if (chdir(game.path().c_str()) != 0) _exit(126);
        setenv("TERM", "xterm", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        execl("./part1", "./part1", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(part, 0);
    std::string out;
    auto drain = [&](int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            struct pollfd p {master, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[8192];
                const ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) return;
                out.append(buf, static_cast<size_t>(n));
            }
        }
    };
    std::vector<pid_t> scene;
    for (int k = 0; k < 250 && scene.empty(); ++k) {
        drain(20);
        scene = children_of(part);
    }
    ASSERT_EQ(scene.size(), 1u) << "the opening scene never started";
    drain(300);  // well into its scroll
    ASSERT_EQ(kill(part, SIGTERM), 0);
    int status = -1;
    for (int k = 0; k < 250; ++k) {
        drain(20);
        if (waitpid(part, &status, WNOHANG) == part) break;
        status = -1;
    }
    if (status == -1) status = wait_status(part, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_FALSE(process_exists(scene[0])) << "the scene lives on";
    if (process_exists(scene[0])) kill(scene[0], SIGKILL);
    struct termios now {};
    ASSERT_EQ(tcgetattr(master, &now), 0);
    EXPECT_TRUE((now.c_lflag & ICANON) && (now.c_lflag & ECHO)) << "the terminal was left raw";
    close(master);
}

}  // namespace
