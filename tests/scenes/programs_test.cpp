// The real scene programs, run as the adventure runs them: through pipes (plain lines,
// no time, stdin untouched) and in a pseudo-terminal (the terminal display, the key that
// stops a scroll left for the next reader, the terminal put back as found).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using scene_test::InDirectory;

extern "C" char** environ;

const fs::path data_dir = KEST_DATA_DIR;

// No display: neither window nor SDL request reaches the child.
void no_display() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

struct Piped {
    int status = -1;
    std::string out;
    std::string stdin_left;
    double seconds = 0;
};

// Runs program in dir with stdin and stdout on pipes, stdin holding input.
Piped run_piped(const fs::path& program, const fs::path& dir, const std::string& input) {
    no_display();
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    Piped result;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status;
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(in[1]);
    fcntl(in[0], F_SETFL, O_NONBLOCK);
    while ((n = read(in[0], buffer, sizeof buffer)) > 0) result.stdin_left.append(buffer, static_cast<std::size_t>(n));
    close(in[0]);
    return result;
}

TEST(ScenePrograms, ThroughPipesEachPrintsItsPagesAndEndsAtOnceLeavingStdinAlone) {
    // The quoted first line of each program's first page.
    const std::pair<const char*, const char*> cases[] = {
        {"INTRO1", "Kestrin stows away on a ship as he is enamoured with with queen Jade of the"},
        {"INTRO2", "Kestrin has just defeated Iqthaqua, the Wind Lord. Tired and"},
        {"INTRO3", "Zharradan Marr lay dead on the cold flagstones of the uppermost chamber of"},
        {"CUT1", "The scroll reads:"},
        {"CUT2", "As you throw the final item into the sea a ship appears on the horizon"},
        {"CUT3", nullptr},
        {"CUT4", "         The Pendulum of Fate has a clear ring of glass in its center."},
        {"CUT31", "Knowing that he would be able to get more help Kestrin set off for"},
        {"CUT32", "With the eye of the thulgar now destoryed, it is now possible for Vorgalix"},
        {"CUT34", "You raise your sword to Vorgalix and strike. Vorgalix, already weakened"},
    };
    for (auto [name, first] : cases) {
        SCOPED_TRACE(name);
        const Piped r = run_piped(data_dir / name, data_dir, "look\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_LT(r.seconds, 2.0);
        if (first) {
            EXPECT_EQ(r.out.substr(0, r.out.find('\n')), first);
        }
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "plain lines carry no escapes";
        EXPECT_EQ(r.stdin_left, "look\n");
    }
    // Every page of an opening scene, in order.
    const Piped r = run_piped(data_dir / "INTRO2", data_dir, "");
    std::size_t at = 0;
    for (const auto& page : kest::scenes::intro2.pages) {
        at = r.out.find(std::string(page.lines.front().text) + "\n", at);
        ASSERT_NE(at, std::string::npos) << page.lines.front().text;
    }
    // CUT1's verse keeps its indent.
    const Piped c = run_piped(data_dir / "CUT1", data_dir, "");
    EXPECT_NE(c.out.find("\n" + std::string(140 / 8, ' ') + std::string(kest::scenes::cut1.pages[0].lines[2].text) + "\n"),
              std::string::npos) << c.out;
}

TEST(ScenePrograms, Cut1StartsFromTheGameDirectory) {
    const Piped r = run_piped(data_dir.parent_path() / "CUT1", data_dir.parent_path(), "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("The scroll reads:\n", 0), 0u);
}

TEST(ScenePrograms, WithoutTheDriverFileThroughAPipe) {
    InDirectory dir(false);
    const Piped r = run_piped(data_dir / "CUT2", dir.path(), "x");
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "Graphics error: Device driver file not found (";
    EXPECT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    const std::string halt = "\nPress any key to halt:";
    EXPECT_EQ(r.out.substr(r.out.size() - halt.size()), halt);
}

TEST(ScenePrograms, Cut4RunsJadesPictureFromKest1) {
    InDirectory dir(true);
    fs::copy_file(data_dir / "CUT4", dir.path() / "CUT4");
    fs::create_directory(dir.path() / "kest1");
    {
        std::ofstream script(dir.path() / "kest1" / "AMAZON");
        script << "#!/bin/sh\npwd > ../picture_ran\n";
    }
    fs::permissions(dir.path() / "kest1" / "AMAZON", fs::perms::owner_all);
    const Piped r = run_piped(dir.path() / "CUT4", dir.path(), "");
    EXPECT_EQ(r.status, 0);
    std::ifstream ran(dir.path() / "picture_ran");
    std::string where;
    std::getline(ran, where);
    EXPECT_EQ(fs::path(where), fs::canonical(dir.path() / "kest1"));

    // Without kest1 there is no picture, and the scene still ends normally.
    fs::remove_all(dir.path() / "kest1");
    fs::remove(dir.path() / "picture_ran");
    const Piped r2 = run_piped(dir.path() / "CUT4", dir.path(), "");
    EXPECT_EQ(r2.status, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "picture_ran"));
}

// ---- in a pseudo-terminal ----

struct PtyRun {
    std::string out;     // everything the terminal showed
    int status = -1;     // the scene's exit status, or 128 + signal
    bool termios_same = false;
    std::string left;    // the key still waiting after the scene, if any
    double seconds = 0;  // the scene's running time
    long max_rss_kb = 0;  // the scene's peak memory
};

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_line == b.c_line && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// In the pty: note the terminal's settings, run the scene, compare, then take whatever
// key is still waiting. The parent types `key` once `typed_when` appears on the screen
// (at once when empty); kill_after_ms > 0 sends SIGTERM to the scene instead.
PtyRun run_in_pty(const fs::path& program, const fs::path& dir, char key, const std::string& typed_when,
                  int kill_after_ms = 0) {
    int master;
    struct winsize size {24, 80, 0, 0};
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(100);
        struct termios before, after;
        tcgetattr(0, &before);
        const auto start = Clock::now();
        const pid_t scene = fork();
        if (scene == 0) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(101);
        }
        if (kill_after_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
            kill(scene, SIGTERM);
        }
        int status;
        struct rusage usage {};
        wait4(scene, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        tcgetattr(0, &after);
        const bool same = same_settings(before, after);
        struct termios raw = after;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 3;
        tcsetattr(0, TCSANOW, &raw);
        char left = 0;
        const ssize_t got = read(0, &left, 1);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        char line[128];
        const int n = std::snprintf(line, sizeof line, "\r\n@@RESULT %d %d %c %.3f %ld\r\n", code,
                                    same ? 1 : 0, got == 1 ? left : '-', seconds, usage.ru_maxrss);
        (void)!write(1, line, static_cast<std::size_t>(n));
        tcsetattr(0, TCSANOW, &after);
        _exit(0);
    }
    PtyRun result;
    bool typed = false;
    if (key && typed_when.empty()) {
        (void)!write(master, &key, 1);
        typed = true;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        struct pollfd fd {master, POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
        if (key && !typed && result.out.find(typed_when) != std::string::npos) {
            (void)!write(master, &key, 1);
            typed = true;
        }
        if (result.out.find("@@RESULT") != std::string::npos &&
            result.out.find("\r\n", result.out.find("@@RESULT")) != std::string::npos)
            break;
    }
    if (result.out.find("@@RESULT") == std::string::npos) {
        // Out of time: end the scene and its wrapper rather than hang.
        kill(-child, SIGKILL);
        ADD_FAILURE() << "the scene did not end in time";
    }
    int status;
    waitpid(child, &status, 0);
    close(master);
    const std::size_t at = result.out.find("@@RESULT");
    if (at != std::string::npos) {
        int same = 0;
        char left = '-';
        std::sscanf(result.out.c_str() + at, "@@RESULT %d %d %c %lf %ld", &result.status, &same, &left,
                    &result.seconds, &result.max_rss_kb);
        result.termios_same = same == 1;
        if (left != '-') result.left = std::string(1, left);
    }
    return result;
}

TEST(ScenesInATerminal, AKeyDuringTheScrollEndsItAndIsLeftForTheNextReader) {
    no_display();
    // The page's first line reaches the terminal's screen once the scroll has begun.
    const PtyRun r = run_in_pty(data_dir / "CUT2", data_dir, 'q', "As you throw the final item");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.seconds, 5.0) << "the full scroll takes 9.4 s";
    EXPECT_EQ(r.left, "q");
    EXPECT_TRUE(r.termios_same);
    EXPECT_NE(r.out.find("\x1b[?1049h"), std::string::npos) << "the terminal display was used";
    EXPECT_NE(r.out.find("\x1b[?1049l"), std::string::npos);
}

TEST(ScenesInATerminal, AKeyAlreadyWaitingStopsEveryPageBeforeItsFirstStep) {
    no_display();
    const PtyRun r = run_in_pty(data_dir / "INTRO2", data_dir, 'k', "");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.seconds, 2.0) << "seven pages of 470 steps at 60 a second would take 55 s";
    EXPECT_EQ(r.left, "k");
    EXPECT_TRUE(r.termios_same);
}

TEST(ScenesInATerminal, KilledMidScrollTheTerminalIsPutBack) {
    no_display();
    const PtyRun r = run_in_pty(data_dir / "CUT3", data_dir, 0, "", 400);
    EXPECT_EQ(r.status, 128 + SIGTERM);
    EXPECT_TRUE(r.termios_same);
    EXPECT_NE(r.out.find("\x1b[?1049l"), std::string::npos) << "the alternate screen was left";
    EXPECT_NE(r.out.rfind("\x1b[?25h"), std::string::npos) << "the cursor was shown again";
}

TEST(ScenesInATerminal, WithoutTheDriverFileOneKeyIsReadBeforeStatus1) {
    no_display();
    InDirectory dir(false);
    const PtyRun r = run_in_pty(data_dir / "CUT2", dir.path(), 'z', "Press any key to halt:");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.left, "") << "the key was read";
    EXPECT_TRUE(r.termios_same);
    EXPECT_NE(r.out.find("Graphics error: Device driver file not found ("), std::string::npos);
}

TEST(ScenesInAWindow, HeadlessWindowStopsOnATerminalKey) {
    no_display();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    InDirectory dir(true);  // a window run in DATA's stead, so the pty child gets the variable
    fs::copy_file(data_dir / "CUT31", dir.path() / "CUT31");
    fs::copy_file(data_dir / "kest_window.so", dir.path() / "kest_window.so");
    const PtyRun r = run_in_pty(dir.path() / "CUT31", dir.path(), 'w', "", 0);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.seconds, 5.0);
    EXPECT_EQ(r.left, "w");
    EXPECT_TRUE(r.termios_same);
    EXPECT_EQ(r.out.find("\x1b[?1049h"), std::string::npos) << "no terminal display with a window";
}

// The window module is looked for beside the program, never in the current directory:
// without it beside the program there is no window, and the scene plays in the terminal.
TEST(ScenesInAWindow, WithoutTheWindowModuleBesideItTheSceneUsesTheTerminal) {
    no_display();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    InDirectory program_dir(false);
    fs::copy_file(data_dir / "CUT31", program_dir.path() / "CUT31");
    InDirectory run_dir(true);
    fs::copy_file(data_dir / "kest_window.so", run_dir.path() / "kest_window.so");
    const PtyRun r = run_in_pty(program_dir.path() / "CUT31", run_dir.path(), 'w', "", 0);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.left, "w");
    EXPECT_TRUE(r.termios_same);
    EXPECT_NE(r.out.find("\x1b[?1049h"), std::string::npos) << "the terminal display was used";
}

// The peak memory of a program through pipes. Started by fork, not posix_spawn: the
// kernel counts the peak of the memory a process had before its exec too, and a
// posix_spawn child has the test's own memory until then.
long peak_rss_through_pipes(const fs::path& program, const fs::path& dir) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        close(out[0]);
        if (chdir(dir.c_str()) != 0) _exit(100);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    close(out[1]);
    char buffer[4096];
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// SDL is loaded only for a window: a scene through a pipe or in a terminal never opens
// it (the dynamic loader's own log says what it loaded) and stays small.
TEST(ScenesWithoutADisplay, NeverLoadSdlAndStaySmall) {
    struct Case {
        const char* what;
        bool in_pty;
        const char* driver;  // SDL_VIDEODRIVER, asked for on purpose
        bool sdl_expected;
    };
    const Case cases[] = {
        {"through a pipe", false, nullptr, false},
        {"in a terminal", true, nullptr, false},
        {"in a headless window (the check itself sees SDL)", true, "dummy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InDirectory logs(false);
        no_display();
        setenv("LD_DEBUG", "files", 1);
        setenv("LD_DEBUG_OUTPUT", (logs.path() / "ld").c_str(), 1);
        if (c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
        long rss_kb = 0;
        if (c.in_pty) {
            const PtyRun r = run_in_pty(data_dir / "CUT2", data_dir, 'q', "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.left, "q");
            rss_kb = r.max_rss_kb;
        } else {
            const Piped r = run_piped(data_dir / "CUT2", data_dir, "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.rfind("As you throw the final item", 0), 0u);
            rss_kb = peak_rss_through_pipes(data_dir / "CUT2", data_dir);
        }
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        unsetenv("SDL_VIDEODRIVER");
        std::string log;
        for (const auto& entry : fs::directory_iterator(logs.path())) {
            std::ifstream in(entry.path());
            log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_NE(log.find("file=libc.so"), std::string::npos) << "the loader's log was written";
        EXPECT_EQ(log.find("libSDL2") != std::string::npos, c.sdl_expected);
        EXPECT_EQ(log.find("kest_window.so") != std::string::npos, c.sdl_expected);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own memory would be measured too.
        if (!c.sdl_expected) std::printf("[   NOTE   ] peak memory (%ld KB) not checked in a sanitizer build\n", rss_kb);
#else
        if (!c.sdl_expected) {
            EXPECT_GT(rss_kb, 0);
            EXPECT_LT(rss_kb, 4 * 1024) << "peak memory of the scene";
        }
#endif
    }
}

}  // namespace
