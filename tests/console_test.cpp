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
#include <sys/wait.h>
#include <unistd.h>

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
