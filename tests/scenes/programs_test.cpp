// The real scene programs, run as the adventure runs them: through pipes (plain lines,
// no time, stdin untouched) and in a pseudo-terminal (the terminal display, the key that
// stops a scroll left for the next reader, the terminal put back as found).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using scene_test::InDirectory;

// Starts the built scene programs as child processes and judges them from outside, by exit status,
// output, leftover input, time and memory. Some runs use pipes; the others use a pseudo-terminal,
// where a forked wrapper starts the scene, inspects the terminal before and after, and reports in
// a "@@RESULT" line that the parent picks out of the output. The environment is shared state:
// children inherit it, so tests set DISPLAY, TERM or SDL_VIDEODRIVER before a start and put them
// back afterwards. For the stop test, Vt replays the captured bytes to rebuild the frames.
extern "C" char** environ;

// Set by the build. The scene programs and the window module are taken from here, and its parent
// serves as the game directory.
const fs::path data_dir = KEST_DATA_DIR;

// No display: neither window nor SDL request reaches the child.
void no_display() {
    // Works on the test's own environment, which the children inherit. A test that wants SDL's
    // dummy driver has to set it after this call, or it is cleared again.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

// TERM=dumb for the scenes started while it lives; TERM as it was afterwards.
class DumbTerminal {
public:
    DumbTerminal() {
        if (const char* term = std::getenv("TERM")) saved_ = term;
        setenv("TERM", "dumb", 1);
    }
    ~DumbTerminal() {
        if (saved_) setenv("TERM", saved_->c_str(), 1);
        else unsetenv("TERM");
    }
    DumbTerminal(const DumbTerminal&) = delete;
    DumbTerminal& operator=(const DumbTerminal&) = delete;

private:
    std::optional<std::string> saved_;
};

struct Piped {
    // -1 until the child has ended; then its exit status, or 128 plus the signal that ended it, so
    // SIGTERM (15) gives 143.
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
    // Written before the child exists, so the input has to fit in the pipe's buffer; a longer one
    // would block here with nobody reading.
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The directory changes in the child only; the test keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    Piped result;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end, or the read loop would never see the end
    // of the output.
    close(out[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status;
    // Waited for only after the output has been read to its end: a child with more output than the
    // pipe holds would otherwise block, and so would the test.
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Kept open until now, so a scene that tried to read past the input would wait and show up in
    // the running time instead of meeting an early end of file.
    close(in[1]);
    // What the scene left is still in the pipe. Without blocking, the loop stops after the last
    // byte even if some other process still holds the write end.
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
        // The input is there only to be left alone: it must come back whole in stdin_left.
        const Piped r = run_piped(data_dir / name, data_dir, "look\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_LT(r.seconds, 2.0);
        // CUT3 has no quoted line, so only its status, time, missing escapes and untouched input
        // are checked.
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
        // Each search begins where the page before was found, so a page printed out of order is
        // not found.
        at = r.out.find(std::string(page.lines.front().text) + "\n", at);
        ASSERT_NE(at, std::string::npos) << page.lines.front().text;
    }
    // CUT1's verse keeps its indent.
    const Piped c = run_piped(data_dir / "CUT1", data_dir, "");
    // The column 140 becomes 140 / 8 = 17 spaces, the half being cut off. The line break in front
    // makes the count exact, since an 18th space would no longer match.
    EXPECT_NE(c.out.find("\n" + std::string(140 / 8, ' ') + std::string(kest::scenes::cut1.pages[0].lines[2].text) + "\n"),
              std::string::npos) << c.out;
}

TEST(ScenePrograms, Cut1StartsFromTheGameDirectory) {
    const Piped r = run_piped(data_dir.parent_path() / "CUT1", data_dir.parent_path(), "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("The scroll reads:\n", 0), 0u);
}

TEST(ScenePrograms, WithoutTheDriverFileThroughAPipe) {
    InDirectory dir(false);  // a scene reads the driver file from its own directory
    fs::copy_file(data_dir / "CUT2", dir.path() / "CUT2");
    const Piped r = run_piped(dir.path() / "CUT2", dir.path(), "x");
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "Graphics error: Device driver file not found (";
    EXPECT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    const std::string halt = "\nPress any key to halt:";
    // Nothing may follow the prompt, not even a line break.
    EXPECT_EQ(r.out.substr(r.out.size() - halt.size()), halt);
}

// Runs program in dir with its stdin and stdout on pipes, as nobody when asked (root
// reads every file); ends it
// if it is still running after five seconds.
Piped run_with_deadline(const fs::path& program, const fs::path& dir, bool as_nobody) {
    no_display();
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const auto start = Clock::now();
    // fork leaves room for ordinary code between the split and the exec, which the change of user
    // below needs.
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard input is /dev/null, so a wait for a key meets the end of file at once instead
        // of hanging.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        close(out[0]);
        // 100, 101 and 102 mark a failed setup, apart from the scene's own 0 or 1. _exit keeps the
        // child from running the test program's exit handlers and flushing its buffers a second
        // time.
        if (chdir(dir.c_str()) != 0) _exit(100);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. When the test is not run by root the step is skipped, as file modes already apply.
        if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(102);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    close(out[1]);
    Piped result;
    const auto deadline = start + std::chrono::seconds(5);
    bool killed = false;
    for (;;) {
        struct pollfd fd {out[0], POLLIN, 0};
        // Looked at on each turn, and poll returns after 100 ms at the latest, so a silent child
        // is ended soon after the five seconds. The loop then goes on until the pipe reports its
        // end.
        if (Clock::now() > deadline && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        if (poll(&fd, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status;
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The deadline is reported here rather than in the loop, so the child has been collected by
    // then.
    EXPECT_FALSE(killed) << program << " hung";
    return result;
}

TEST(ScenePrograms, ADriverFileThatIsNoFontFileFailsAtOnceWithStatus1) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // path as their argument.
        void (*make)(const fs::path& file);
        const char* message;  // after "Graphics error: "
        bool as_nobody;
    };
    // Several of these would trap a simple open and read: a FIFO without a writer blocks,
    // /dev/zero never ends and the sparse file would fill memory. /proc/self/mem opens, but
    // reading it from address 0 fails, which gives the other message.
    const Case cases[] = {
        {"directory", [](const fs::path& f) { fs::create_directory(f); },
         "Invalid device driver file (EGAVGA.DRV)", false},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
         "Invalid device driver file (EGAVGA.DRV)", false},
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "Invalid device driver file (EGAVGA.DRV)", false},
        {"4 GB sparse file", [](const fs::path& f) {
             // Creates the empty file and closes it again within the statement, so that it can be
             // resized.
             std::ofstream{f};
             // 4LL keeps the shift in 64 bits: 4 << 30 is 4294967296, too large for a 32-bit int.
             // The length grows without data being written.
             fs::resize_file(f, 4LL << 30);
         }, "Invalid device driver file (EGAVGA.DRV)", false},
        {"read failure", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); },
         "Device driver file cannot be read (EGAVGA.DRV)", false},
        {"unreadable", [](const fs::path& f) {
             // A valid driver file, so its missing read permission is the only thing that can make
             // it fail.
             fs::copy_file(KEST_DRIVER_FILE, f);
             chmod(f.c_str(), 0);
         }, "Device driver file cannot be read (EGAVGA.DRV)", true},
    };
    const char* programs[] = {"INTRO1", "INTRO2", "INTRO3", "CUT1", "CUT2", "CUT3", "CUT4", "CUT31", "CUT32", "CUT34"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InDirectory dir(false);
        chmod(dir.path().c_str(), 0755);  // nobody may work in it
        // Made once for a case and used by all ten programs, which must leave it in place.
        c.make(dir.path() / kest::gfx::driver_file);
        for (const char* name : programs) {
            SCOPED_TRACE(name);
            // A scene reads the driver file beside itself, wherever it is started from.
            fs::copy_file(data_dir / name, dir.path() / name, fs::copy_options::overwrite_existing);
            const Piped r = run_with_deadline(dir.path() / name, dir.path(), c.as_nobody);
            EXPECT_EQ(r.status, 1);
            // The whole output is compared, so any page text printed before the failure would fail
            // the test.
            EXPECT_EQ(r.out, std::string("Graphics error: ") + c.message + "\nPress any key to halt:");
            EXPECT_LT(r.seconds, 1.0);
        }
    }
}

TEST(ScenePrograms, Cut4RunsJadesPictureFromKest1) {
    InDirectory dir(true);
    fs::copy_file(data_dir / "CUT4", dir.path() / "CUT4");
    fs::create_directory(dir.path() / "kest1");
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(dir.path() / "kest1" / "AMAZON");
        // Stands in for the picture program. The relative path puts the note beside kest1, and its
        // content shows which directory the script was started in.
        script << "#!/bin/sh\npwd > ../picture_ran\n";
    }
    fs::permissions(dir.path() / "kest1" / "AMAZON", fs::perms::owner_all);
    const Piped r = run_piped(dir.path() / "CUT4", dir.path(), "");
    EXPECT_EQ(r.status, 0);
    std::ifstream ran(dir.path() / "picture_ran");
    std::string where;
    std::getline(ran, where);
    // The expected path is resolved first, since the temporary directory may be reached through a
    // symbolic link.
    EXPECT_EQ(fs::path(where), fs::canonical(dir.path() / "kest1"));

    // Without kest1 there is no picture, and the scene still ends normally.
    fs::remove_all(dir.path() / "kest1");
    // The note of the first run has to go, or the check below would find it again.
    fs::remove(dir.path() / "picture_ran");
    const Piped r2 = run_piped(dir.path() / "CUT4", dir.path(), "");
    EXPECT_EQ(r2.status, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "picture_ran"));
}

// ---- in a pseudo-terminal ----

struct PtyRun {
    std::string out;     // everything the terminal showed
    std::vector<std::size_t> reads;  // where in out each read from the terminal ended
    int status = -1;     // the scene's exit status, or 128 + signal
    bool termios_same = false;
    std::string left;    // the key still waiting after the scene, if any
    double seconds = 0;  // the scene's running time
    long max_rss_kb = 0;  // the scene's peak memory
};

bool same_settings(const termios& a, const termios& b) {
    // Compared field by field, because padding bytes in the structure may differ between two equal
    // settings. The speeds are read through their own functions.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_line == b.c_line && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The pseudo-terminal a scene runs in: its size, and TERM (as in the test's own
// environment unless given; nullptr: unset). With output_closed the scene's stdout is a
// pipe that nobody reads any more, as `| head` leaves it, while its keys come from the
// terminal.
struct PtySetup {
    unsigned short rows = 24, cols = 80;
    std::optional<const char*> term;
    bool output_closed = false;
};

// A scene in a pty of its own. In the pty: note the terminal's settings, run the scene,
// compare, then take whatever key is still waiting. The parent types `key` once
// `typed_when` appears on the screen (at once when empty); kill_after_ms > 0 sends
// SIGTERM to the scene instead. Several can run side by side: pump each as its fd
// becomes readable.
class PtyScene {
public:
    PtyScene(const fs::path& program, const fs::path& dir, char key, std::string typed_when, int kill_after_ms = 0,
             PtySetup setup = {})
        : key_(key), typed_when_(std::move(typed_when)) {
        struct winsize size {setup.rows, setup.cols, 0, 0};
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ == 0) wrapper(program, dir, kill_after_ms, setup);
        if (key_ && typed_when_.empty()) type();
    }
    int fd() const { return master_; }
    bool done() const {
        const std::size_t at = run_.out.find("@@RESULT");
        return at != std::string::npos && run_.out.find("\r\n", at) != std::string::npos;
    }
    // Reads what the terminal shows now (false when it is closed); types the key when due.
    bool pump() {
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        run_.out.append(buffer, static_cast<std::size_t>(n));
        run_.reads.push_back(run_.out.size());
        if (key_ && !typed_ && run_.out.find(typed_when_) != std::string::npos) type();
        return true;
    }
    // Waits for the wrapper, ending it first when the scene did not end in time.
    PtyRun finish() {
        if (!done()) {
            kill(-child_, SIGKILL);
            ADD_FAILURE() << "the scene did not end in time";
        }
        int status;
        waitpid(child_, &status, 0);
        close(master_);
        const std::size_t at = run_.out.find("@@RESULT");
        if (at != std::string::npos) {
            int same = 0;
            char left = '-';
            std::sscanf(run_.out.c_str() + at, "@@RESULT %d %d %c %lf %ld", &run_.status, &same, &left,
                        &run_.seconds, &run_.max_rss_kb);
            run_.termios_same = same == 1;
            if (left != '-') run_.left = std::string(1, left);
        }
        return run_;
    }

private:
    void type() {
        (void)!write(master_, &key_, 1);
        typed_ = true;
    }
    [[noreturn]] static void wrapper(const fs::path& program, const fs::path& dir, int kill_after_ms,
                                     const PtySetup& setup) {
        if (chdir(dir.c_str()) != 0) _exit(100);
        if (setup.term) {
            if (*setup.term) setenv("TERM", *setup.term, 1);
            else unsetenv("TERM");
        }
        struct termios before, after;
        tcgetattr(0, &before);
        const auto start = Clock::now();
        const pid_t scene = fork();
        if (scene == 0) {
            int out[2];
            if (setup.output_closed) {
                if (pipe(out) != 0 || dup2(out[1], 1) < 0) _exit(102);
                close(out[0]);
                close(out[1]);
            }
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

    int master_ = -1;
    pid_t child_ = -1;
    char key_;
    std::string typed_when_;
    bool typed_ = false;
    PtyRun run_;
};

// Runs the scenes side by side until all have ended or `seconds` have passed.
std::vector<PtyRun> run_together(std::vector<std::unique_ptr<PtyScene>>& scenes, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<bool> open(scenes.size(), true);
    while (Clock::now() < deadline) {
        std::vector<struct pollfd> fds;
        std::vector<std::size_t> which;
        for (std::size_t k = 0; k < scenes.size(); ++k)
            if (open[k] && !scenes[k]->done()) {
                fds.push_back({scenes[k]->fd(), POLLIN, 0});
                which.push_back(k);
            }
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (std::size_t j = 0; j < fds.size(); ++j)
            if (fds[j].revents && !scenes[which[j]]->pump()) open[which[j]] = false;
    }
    std::vector<PtyRun> runs;
    for (auto& scene : scenes) runs.push_back(scene->finish());
    return runs;
}

PtyRun run_in_pty(const fs::path& program, const fs::path& dir, char key, const std::string& typed_when,
                  int kill_after_ms = 0, PtySetup setup = {}) {
    std::vector<std::unique_ptr<PtyScene>> one;
    one.push_back(std::make_unique<PtyScene>(program, dir, key, typed_when, kill_after_ms, setup));
    return run_together(one, 20).front();
}

TEST(ScenesInATerminal, AKeyDuringTheScrollEndsItAndIsLeftForTheNextReader) {
    no_display();
    // The page's first line reaches the terminal's screen once the scroll has begun.
    const PtyRun r = run_in_pty(data_dir / "CUT2", data_dir, 'q', "As you throw the final item");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.seconds, 5.0) << "the full scroll takes 9.4 s";
    EXPECT_EQ(r.left, "q");
    EXPECT_TRUE(r.termios_same);
    // ?1049h switches to the alternate screen and ?1049l switches back; both must appear.
    EXPECT_NE(r.out.find("\x1b[?1049h"), std::string::npos) << "the terminal display was used";
    EXPECT_NE(r.out.find("\x1b[?1049l"), std::string::npos);
}

TEST(ScenesInATerminal, AKeyAlreadyWaitingStopsEveryPageBeforeItsFirstStep) {
    no_display();
    // The empty text means that the key is typed at once, before the scene starts drawing.
    const PtyRun r = run_in_pty(data_dir / "INTRO2", data_dir, 'k', "");
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.seconds, 2.0) << "seven pages of 470 steps at 60 a second would take 55 s";
    EXPECT_EQ(r.left, "k");
    EXPECT_TRUE(r.termios_same);
}

// Ended mid-scroll, by a signal or by a closed output pipe (its lines through `| head`,
// the keys from the terminal), the scene puts the terminal back as it found it.
TEST(ScenesInATerminal, EndedMidScrollTheTerminalIsPutBack) {
    no_display();
    struct Case {
        const char* what;
        int kill_after_ms;
        PtySetup setup;
        int status;
    };
    const Case cases[] = {
        {"killed", 400, {}, 128 + SIGTERM},
        {"its output pipe closed", 0, {24, 80, {}, true}, 128 + SIGPIPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PtyRun r = run_in_pty(data_dir / "CUT3", data_dir, 0, "", c.kill_after_ms, c.setup);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.termios_same);
        if (c.setup.output_closed) continue;  // nothing of the scene reaches the terminal
        EXPECT_NE(r.out.find("\x1b[?1049l"), std::string::npos) << "the alternate screen was left";
        EXPECT_NE(r.out.rfind("\x1b[?25h"), std::string::npos) << "the cursor was shown again";
    }
}

TEST(ScenesInATerminal, WithoutTheDriverFileOneKeyIsReadBeforeStatus1) {
    no_display();
    InDirectory dir(false);
    fs::copy_file(data_dir / "CUT2", dir.path() / "CUT2");
    // The key is typed only once the prompt is on the screen, so it is certainly meant for this
    // wait.
    const PtyRun r = run_in_pty(dir.path() / "CUT2", dir.path(), 'z', "Press any key to halt:");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.left, "") << "the key was read";
    EXPECT_TRUE(r.termios_same);
    EXPECT_NE(r.out.find("Graphics error: Device driver file not found ("), std::string::npos);
}

TEST(ScenesInAWindow, HeadlessWindowStopsOnATerminalKey) {
    no_display();
    // Has to come after no_display(), which clears the same variable. The dummy driver lets SDL
    // open a window without a screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    InDirectory dir(true);  // a window run in DATA's stead, so the pty child gets the variable
    fs::copy_file(data_dir / "CUT31", dir.path() / "CUT31");
    fs::copy_file(data_dir / "kest_window.so", dir.path() / "kest_window.so");
    // The key goes to the terminal, not to the window, so this also shows that a scene in a window
    // still watches its terminal.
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
    InDirectory program_dir(true);
    fs::copy_file(data_dir / "CUT31", program_dir.path() / "CUT31");
    // The module lies in the current directory only, as a decoy. The driver file is missing here
    // too, so the scene must find that one beside the program.
    InDirectory run_dir(false);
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
    // The output is thrown away but has to be read, or a full pipe would stop the scene.
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    // Any failure gives -1, which the caller's check for more than 0 turns into a failed test.
    // Linux counts ru_maxrss in kilobytes.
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
    // The last case is the control: it must find SDL in the log, which proves that the search
    // works and that its absence in the other two means something.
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
        // The loader adds the process number to this name, so each process, the wrapper's scene
        // included, writes its own file in the otherwise empty directory.
        setenv("LD_DEBUG_OUTPUT", (logs.path() / "ld").c_str(), 1);
        if (c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
        long rss_kb = 0;
        if (c.in_pty) {
            // A key typed at once ends the scroll early; only what gets loaded matters here.
            const PtyRun r = run_in_pty(data_dir / "CUT2", data_dir, 'q', "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.left, "q");
            rss_kb = r.max_rss_kb;
        } else {
            const Piped r = run_piped(data_dir / "CUT2", data_dir, "");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.rfind("As you throw the final item", 0), 0u);
            // A second run, since run_piped does not measure memory. It still has the loader's log
            // switched on.
            rss_kb = peak_rss_through_pipes(data_dir / "CUT2", data_dir);
        }
        // Cleared before the checks, so that a failed ASSERT cannot leave the log switched on for
        // later tests.
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        unsetenv("SDL_VIDEODRIVER");
        std::string log;
        // All logs are joined, so it does not matter which process loaded a library.
        for (const auto& entry : fs::directory_iterator(logs.path())) {
            std::ifstream in(entry.path());
            log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Without this an empty log would pass as proof that SDL was not loaded.
        ASSERT_NE(log.find("file=libc.so"), std::string::npos) << "the loader's log was written";
        EXPECT_EQ(log.find("libSDL2") != std::string::npos, c.sdl_expected);
        EXPECT_EQ(log.find("kest_window.so") != std::string::npos, c.sdl_expected);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own memory would be measured too.
        if (!c.sdl_expected) std::printf("[   NOTE   ] peak memory (%ld KB) not checked in a sanitizer build\n", rss_kb);
#else
        if (!c.sdl_expected) {
            // Catches the -1 of a failed measurement, which would slip under the upper limit.
            EXPECT_GT(rss_kb, 0);
            EXPECT_LT(rss_kb, 4 * 1024) << "peak memory of the scene";
        }
#endif
    }
}

}  // namespace

namespace {

// Enough of a terminal to follow what a scene writes: cursor moves, clears of the screen
// and of a line, the alternate screen and the cursor's visibility; text wraps at the
// right edge and a line feed on the last row scrolls the screen up. What it is fed may
// end in the middle of an escape: the rest comes with the next feed.
class Vt {
public:
    Vt(int rows, int cols) : rows_(rows), cols_(cols), main_(rows), alt_(rows) {}
    // frame is called with the screen's rows each time a frame is complete.
    template <typename F>
    void feed(const std::string& more, F frame) {
        const std::string bytes = partial_ + more;
        partial_.clear();
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            const char c = bytes[k];
            if (c == '\x1b') {
                std::size_t end = k + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
                if (k + 1 < bytes.size() && bytes[k + 1] != '[') continue;  // no sequence the scenes write
                if (end >= bytes.size()) {
                    partial_ = bytes.substr(k);
                    break;
                }
                const std::string params = bytes.substr(k + 2, end - k - 2);
                const char op = bytes[end];
                k = end;
                if (op == 'H') {
                    int r = 1, col = 1;
                    std::sscanf(params.c_str(), "%d;%d", &r, &col);
                    // A frame writes its rows top down: a move up starts the next one.
                    if (r - 1 <= row_ && alt) frame(screen().rows);
                    row_ = r - 1;
                    col_ = col - 1;
                } else if (op == 'J') {
                    if (alt) frame(screen().rows);
                    screen() = Screen(rows_);
                } else if (op == 'K') {
                    screen().rows[static_cast<std::size_t>(row_)].clear();
                    screen().wrapped[static_cast<std::size_t>(row_)] = false;
                } else if (params == "?1049" && (op == 'h' || op == 'l')) {
                    if (op == 'l' && alt) frame(screen().rows);
                    alt = op == 'h';
                    if (alt) alt_ = Screen(rows_);
                } else if (params == "?25" && (op == 'h' || op == 'l')) {
                    cursor_shown = op == 'h';
                }
            } else if (c == '\r') {
                col_ = 0;
            } else if (c == '\n') {
                line_feed();
            } else if (static_cast<unsigned char>(c) >= 0x20 && row_ >= 0 && row_ < rows_) {
                if (col_ >= cols_) {  // the right edge: on to the next row
                    line_feed();
                    col_ = 0;
                    screen().wrapped[static_cast<std::size_t>(row_)] = true;
                }
                std::string& line = screen().rows[static_cast<std::size_t>(row_)];
                if (line.size() <= static_cast<std::size_t>(col_)) line.resize(static_cast<std::size_t>(col_) + 1, ' ');
                line[static_cast<std::size_t>(col_++)] = c;
            }
        }
    }
    void feed(const std::string& bytes) {
        feed(bytes, [](const std::vector<std::string>&) {});
    }
    // The lines on the screen now, each whole: the rows of a line that wrapped are
    // joined again, and a line whose first row has scrolled away is left out.
    std::vector<std::string> lines() const {
        const Screen& now = alt ? alt_ : main_;
        std::vector<std::string> out;
        for (std::size_t r = 0; r < now.rows.size(); ++r) {
            if (!now.wrapped[r]) out.push_back(now.rows[r]);
            else if (r > 0) out.back() += now.rows[r];
        }
        return out;
    }
    bool alt = false;
    bool cursor_shown = true;

private:
    struct Screen {
        explicit Screen(int rows) : rows(static_cast<std::size_t>(rows)), wrapped(static_cast<std::size_t>(rows)) {}
        std::vector<std::string> rows;
        std::vector<bool> wrapped;  // the row goes on with the line of the row above
    };
    Screen& screen() { return alt ? alt_ : main_; }
    void line_feed() {
        if (row_ < rows_ - 1) {
            ++row_;
            return;
        }
        Screen& now = screen();
        now.rows.erase(now.rows.begin());
        now.rows.emplace_back();
        now.wrapped.erase(now.wrapped.begin());
        now.wrapped.push_back(false);
    }

    int rows_, cols_;
    Screen main_, alt_;
    int row_ = 0, col_ = 0;
    std::string partial_;
};

// How long a scene lasts when no key ends it, as it rises on a full-size terminal: a
// page of the opening scroll 470 steps at 60 a second (the first at once), of the
// chapter-end scroll 470 waits of 20 ms, of the final scroll 570.
double pace(const kest::scenes::Scene& scene) {
    using kest::scenes::Scroll;
    const double page = scene.scroll == Scroll::opening       ? 469 / 60.0
                        : scene.scroll == Scroll::chapter_end ? 470 * 0.020
                                                              : 570 * 0.020;
    return page * static_cast<double>(scene.pages.size());
}

std::string without_trailing_blanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Where the terminal cannot show a page whole (narrower than 80 columns, shorter than
// the page) or takes no escapes (TERM dumb, empty or unset), the scene comes as plain
// lines at the pace it rises on a full-size terminal; a key ends it early and is left
// for the next reader. Every line of the scene is on the screen whole at some moment,
// looked at after each read from the terminal. The runs go side by side.
TEST(ScenesInATerminal, EveryLineIsSeenWholeAtTheScenesPaceWhateverTheTerminal) {
    using namespace kest::scenes;
    struct Row {
        const char* what;
        const char* program;
        const Scene* scene;
        PtySetup setup;
        bool rising;  // the terminal display, rising pages; else plain lines
    };
    const Row rows[] = {
        {"60 columns", "INTRO1", &intro1, {24, 60, "xterm"}, false},
        {"60 columns, a chapter end", "CUT1", &cut1, {24, 60, "xterm"}, false},
        {"10 rows, pages of up to 13", "INTRO1", &intro1, {10, 80, "xterm"}, false},
        {"12 rows, one short of the tallest page", "INTRO1", &intro1, {12, 80, "xterm"}, false},
        {"TERM=dumb", "INTRO1", &intro1, {24, 80, "dumb"}, false},
        {"TERM empty", "CUT2", &cut2, {24, 80, ""}, false},
        {"TERM unset", "CUT2", &cut2, {24, 80, nullptr}, false},
        {"13 rows, the tallest page's rows", "INTRO1", &intro1, {13, 80, "xterm"}, true},
        {"80x24", "INTRO1", &intro1, {24, 80, "xterm"}, true},
    };
    no_display();
    std::vector<std::unique_ptr<PtyScene>> scenes;
    for (const Row& row : rows) {
        const std::string first(row.scene->pages.front().lines.front().text);
        scenes.push_back(std::make_unique<PtyScene>(data_dir / row.program, data_dir, 0, "", 0, row.setup));
        scenes.push_back(std::make_unique<PtyScene>(data_dir / row.program, data_dir, 'k', first, 0, row.setup));
    }
    const std::vector<PtyRun> runs = run_together(scenes, 45);
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(row.what);
        const PtyRun& whole = runs[2 * k];
        EXPECT_EQ(whole.status, 0);
        EXPECT_TRUE(whole.termios_same);
        Vt vt(row.setup.rows, row.setup.cols);
        std::set<std::string> seen;
        std::size_t from = 0;
        for (std::size_t end : whole.reads) {
            vt.feed(whole.out.substr(from, end - from));
            from = end;
            for (const std::string& line : vt.lines()) seen.insert(without_trailing_blanks(line));
        }
        int missing = 0;
        for (const Page& page : row.scene->pages)
            for (const Line& line : page.lines) {
                const std::string text =
                    without_trailing_blanks(std::string(static_cast<std::size_t>(line.x / 8), ' ') + std::string(line.text));
                if (!seen.count(text) && missing++ < 5) ADD_FAILURE() << "never seen whole: '" << text << "'";
            }
        EXPECT_GT(whole.seconds, pace(*row.scene) * 0.995);
        EXPECT_LT(whole.seconds, pace(*row.scene) * 1.15 + 0.5) << "a loaded machine draws late, never ahead";
        if (row.rising) {
            EXPECT_NE(whole.out.find("\x1b[?1049h"), std::string::npos) << "the pages rise on the terminal's screen";
        } else {
            EXPECT_EQ(whole.out.find('\x1b'), std::string::npos) << "plain lines carry no escapes";
        }

        // A key typed once the first line is there ends the scene and is not read.
        const PtyRun& keyed = runs[2 * k + 1];
        EXPECT_EQ(keyed.status, 0);
        EXPECT_LT(keyed.seconds, 2.0);
        EXPECT_EQ(keyed.left, "k");
        EXPECT_TRUE(keyed.termios_same);
        if (!row.rising) {
            EXPECT_EQ(keyed.out.find('\x1b'), std::string::npos);
        }
    }
}

struct StopRun {
    std::string out;
    std::size_t stopped_at = std::string::npos;  // where in out the stop was reported
    int status = -1;
    bool modes_original_while_stopped = false;
    bool modes_original_after = false;
    // seconds includes the pause, so the time the scene really ran is seconds - stopped.
    double seconds = 0, stopped = 0;
};

// A small shell in the pty: the scene (scene_main, run in its own process) in a process
// group of its own in the foreground, Ctrl-Z typed once `stop_when` has been on the
// screen for a while, fg after a pause.
StopRun run_and_stop(const std::function<void()>& scene_main, const fs::path& dir, const std::string& stop_when,
                     double pause) {
    int master;
    struct winsize size {24, 80, 0, 0};
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(100);
        signal(SIGTTOU, SIG_IGN);
        struct termios before, during, after;
        tcgetattr(0, &before);
        const auto start = Clock::now();
        const pid_t scene = fork();
        if (scene == 0) {
            setpgid(0, 0);
            tcsetpgrp(0, getpid());
            signal(SIGTTOU, SIG_DFL);
            scene_main();
            _exit(101);
        }
        setpgid(scene, scene);
        tcsetpgrp(0, scene);
        int status;
        double stopped = 0;
        bool same_during = false;
        waitpid(scene, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            const auto stop = Clock::now();
            tcsetpgrp(0, getpgrp());
            tcgetattr(0, &during);
            same_during = same_settings(before, during);
            (void)!write(1, "@@STOPPED\r\n", 11);
            std::this_thread::sleep_for(std::chrono::duration<double>(pause));
            tcsetpgrp(0, scene);
            const auto cont = Clock::now();
            kill(-scene, SIGCONT);
            stopped = std::chrono::duration<double>(cont - stop).count();
            waitpid(scene, &status, 0);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        tcsetpgrp(0, getpgrp());
        tcgetattr(0, &after);
        char line[160];
        const int n = std::snprintf(line, sizeof line, "\r\n@@RESULT %d %d %d %.3f %.3f\r\n",
                                    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                                    same_during ? 1 : 0, same_settings(before, after) ? 1 : 0, seconds, stopped);
        (void)!write(1, line, static_cast<std::size_t>(n));
        _exit(0);
    }
    StopRun result;
    bool typed = false;
    Clock::time_point seen{};
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    while (Clock::now() < deadline) {
        struct pollfd fd {master, POLLIN, 0};
        if (poll(&fd, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
        if (seen == Clock::time_point{} && result.out.find(stop_when) != std::string::npos) seen = Clock::now();
        if (!typed && seen != Clock::time_point{} && Clock::now() - seen > std::chrono::seconds(2)) {
            (void)!write(master, "\x1a", 1);
            typed = true;
        }
        const std::size_t at = result.out.find("@@RESULT");
        if (at != std::string::npos && result.out.find("\r\n", at) != std::string::npos) break;
    }
    const std::size_t at = result.out.find("@@RESULT");
    if (at == std::string::npos) {
        kill(-child, SIGKILL);
        ADD_FAILURE() << "the scene did not end in time";
    }
    int status;
    waitpid(child, &status, 0);
    close(master);
    result.stopped_at = result.out.find("@@STOPPED");
    if (at != std::string::npos) {
        int during = 0, after = 0;
        std::sscanf(result.out.c_str() + at, "@@RESULT %d %d %d %lf %lf", &result.status, &during, &after,
                    &result.seconds, &result.stopped);
        result.modes_original_while_stopped = during == 1;
        result.modes_original_after = after == 1;
    }
    return result;
}

StopRun run_and_stop(const fs::path& program, const fs::path& dir, const std::string& stop_when, double pause) {
    return run_and_stop([&] { execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr)); }, dir,
                        stop_when, pause);
}

// The row where the page's first line stands, -1 when it is not on the screen.
int row_of(const std::vector<std::string>& screen, const std::string& line) {
    for (std::size_t r = 0; r < screen.size(); ++r)
        if (screen[r] == line) return static_cast<int>(r);
    return -1;
}

TEST(ScenesInATerminal, StoppedMidScrollTheShellHasItsScreenAndTheScrollGoesOnWhereItStopped) {
    no_display();
    const std::string first(kest::scenes::cut2.pages[0].lines[0].text);
    // Every line the page may show. A row holding anything else is torn or left over from an
    // earlier frame.
    std::set<std::string> lines;
    for (const auto& line : kest::scenes::cut2.pages[0].lines) lines.insert(std::string(line.text));
    const StopRun r = run_and_stop(data_dir / "CUT2", data_dir, first, 1.5);
    ASSERT_NE(r.stopped_at, std::string::npos) << "the scene was not stopped";
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.modes_original_while_stopped) << "the terminal's modes while stopped";
    EXPECT_TRUE(r.modes_original_after);

    // Stopped: the normal screen with the cursor shown.
    Vt vt(24, 80);
    // first_row_after has three states: -2 while nothing is looked for, -1 from the stop until the
    // first line is seen, then the row where it was seen.
    int frames = 0, bad = 0, first_row_at_stop = -1, first_row_after = -2;
    bool first_text_seen = false;
    auto frame = [&](const std::vector<std::string>& screen) {
        ++frames;
        bool any = false;
        for (std::size_t row = 0; row < screen.size(); ++row) {
            const std::string& text = screen[row];
            if (text.empty()) continue;
            any = true;
            // All bad rows are counted, but only the first five are reported.
            if (!lines.count(text) && bad++ < 5) ADD_FAILURE() << "row " << row << ": '" << text << "'";
            if (!first_text_seen) {
                EXPECT_EQ(row, 23u) << "the page first shows at the bottom";
            }
        }
        // Set after the rows are done, so the whole first frame with text is held to the bottom
        // row, number 23.
        first_text_seen = first_text_seen || any;
        if (first_row_after == -1) first_row_after = row_of(screen, first);
    };
    // Overwritten with each frame, so what remains is the row in the last frame before the stop.
    vt.feed(r.out.substr(0, r.stopped_at), [&](const auto& screen) {
        frame(screen);
        first_row_at_stop = row_of(screen, first);
    });
    EXPECT_FALSE(vt.alt) << "the alternate screen was left";
    EXPECT_TRUE(vt.cursor_shown);
    // Set only now, so that frames before the stop cannot fill it. The same Vt goes on with the
    // rest of the output.
    first_row_after = -1;
    vt.feed(r.out.substr(r.stopped_at), frame);
    EXPECT_GT(frames, 20) << "the page rises a row every 20 steps";
    EXPECT_EQ(bad, 0);
    // Back from the stop, the page stands where it stood and rises on to the top.
    EXPECT_GT(first_row_at_stop, 0);
    // One row of difference is allowed, since a step taken around the stop may carry the page into
    // the next row.
    EXPECT_NEAR(first_row_after, first_row_at_stop, 1);
    EXPECT_FALSE(vt.alt);
    EXPECT_NE(r.out.find("\x1b[?1049h", r.stopped_at), std::string::npos) << "its screen taken back";
    EXPECT_NE(r.out.find(first, r.stopped_at), std::string::npos) << "repainted";
    // 470 steps of 20 ms: the time stopped does not count, nor is it made up for.
    EXPECT_GT(r.stopped, 1.4);
    // 470 * 20 ms is 9.4 s, so the running time must lie between about 9.1 and 11.3 s. Catching up
    // after the pause would fall below the first limit, counting the pause would raise it towards
    // the second.
    EXPECT_GT(r.seconds - r.stopped, 9.4 * 0.97);
    EXPECT_LT(r.seconds - r.stopped, 9.4 * 1.2) << "a loaded machine draws late, never ahead";
}

// Stopped while its plain lines come, a scene gives the terminal back as found; on fg
// it goes on where it was, writing each line once, and the time stopped does not count.
TEST(ScenesInATerminal, StoppedAmidPlainLinesTheSceneGoesOnAtItsPaceWithoutTheStop) {
    no_display();
    const auto& page = kest::scenes::cut1.pages[0];
    const StopRun r = [&] {
        DumbTerminal dumb;
        return run_and_stop(data_dir / "CUT1", data_dir, std::string(page.lines[0].text), 1.5);
    }();
    ASSERT_NE(r.stopped_at, std::string::npos) << "the scene was not stopped";
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.modes_original_while_stopped);
    EXPECT_TRUE(r.modes_original_after);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    std::size_t at = 0;
    for (const auto& line : page.lines) {
        const std::string text = std::string(static_cast<std::size_t>(line.x / 8), ' ') + std::string(line.text) + "\r\n";
        at = r.out.find(text, at);
        ASSERT_NE(at, std::string::npos) << line.text;
        EXPECT_EQ(r.out.find(text, at + 1), std::string::npos) << "written twice: " << line.text;
    }
    EXPECT_LT(r.out.find(std::string(page.lines.back().text)), r.out.find("@@RESULT")) << "all written by the end";
    EXPECT_GT(r.stopped, 1.4);
    EXPECT_GT(r.seconds - r.stopped, 9.4 * 0.97);
    EXPECT_LT(r.seconds - r.stopped, 9.4 * 1.2);
}

// A page that stands still on the terminal, as the last page of a scroll rests at the
// top: drawn once, and every later step (20 ms apart, 3 s in all) shows the same screen.
[[noreturn]] void still_page() {
    using namespace kest::gfx;
    Graphics g([] { return make_terminal_presenter(std::chrono::milliseconds(20)); });
    int driver = detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    const auto& page = kest::scenes::cut2.pages[0];
    for (const auto& line : page.lines) g.outtextxy(line.x, line.y, line.text);
    std::vector<unsigned char> image(g.imagesize(0, 0, 630, page.bot));
    g.getimage(0, 0, 630, page.bot, image.data());
    g.cleardevice();
    for (int step = 0; step < 150; ++step) g.putimage(0, 200, image.data(), copy_put);
    g.closegraph();
    _exit(0);
}

TEST(ScenesInATerminal, BackFromAStopTheFirstFrameShowsWhatWasOnTheScreen) {
    no_display();
    const std::string first(kest::scenes::cut2.pages[0].lines[0].text);
    const StopRun r = run_and_stop(still_page, data_dir, first, 0.5);
    ASSERT_NE(r.stopped_at, std::string::npos) << "the scene was not stopped";
    EXPECT_EQ(r.status, 0);
    Vt vt(24, 80);
    std::vector<std::string> at_stop, after;
    vt.feed(r.out.substr(0, r.stopped_at), [&](const auto& screen) { at_stop = screen; });
    ASSERT_GE(row_of(at_stop, first), 0) << "the page was on the screen when it stopped";
    // The screen comes back cleared; the first frame drawn on it is the one that counts.
    vt.feed(r.out.substr(r.stopped_at), [&](const auto& screen) {
        const bool drawn = std::any_of(screen.begin(), screen.end(), [](const std::string& row) { return !row.empty(); });
        if (after.empty() && drawn) after = screen;
    });
    EXPECT_EQ(after, at_stop) << "after fg the page must be drawn again at once, where it stood";
}

}  // namespace

namespace {

// In a window the terminal is in key mode all the same: while stopped it is as found.
// With TERM=dumb nothing at all is written to it.
TEST(ScenesInAWindow, StoppedTheTerminalIsAsFoundAndADumbOneGetsNoEscapes) {
    no_display();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    InDirectory dir(true);
    fs::copy_file(data_dir / "CUT31", dir.path() / "CUT31");
    fs::copy_file(data_dir / "kest_window.so", dir.path() / "kest_window.so");
    const StopRun r = [&] {
        DumbTerminal dumb;
        return run_and_stop(dir.path() / "CUT31", dir.path(), "", 0.5);
    }();
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(r.stopped_at, std::string::npos) << "the scene was not stopped";
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.modes_original_while_stopped);
    EXPECT_TRUE(r.modes_original_after);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

}  // namespace
