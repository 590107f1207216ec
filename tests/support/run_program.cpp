#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kest::test {

std::string game_dir() { return GAME_DIR; }

TempGameDir::TempGameDir() {
    // A writable array, because mkdtemp fills in the X's in place.
    char tmpl[] = "/tmp/kest-game-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    // Everything but the games a player may have saved in the build's directory.
    for (const auto& entry : fs::directory_iterator(game_dir())) {
        if (entry.path().filename() == "save") continue;
        fs::copy(entry.path(), fs::path(path_) / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

TempGameDir::~TempGameDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
}

Run run_program(const std::string& dir, const std::string& program, const std::string& script,
                int timeout_seconds) {
    // Close-on-exec, so that a program another thread starts meanwhile holds no end of
    // these: the script's end and the output's end reach only this program.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    Run run{"", -1};
    time_t deadline = time(nullptr) + timeout_seconds;
    bool in_open = true, out_open = true;
    // The output may end before the script is all written (a program that sends its
    // output to a file of its own): the script still goes in whole, for it to read.
    while (in_open || out_open) {
        if (in_open && written == script.size()) {
            close(in[1]);
            in_open = false;
            continue;
        }
        struct pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {in_open ? in[1] : -1, POLLOUT, 0}};
        int n = poll(fds, 2, 200);
        if (n < 0 && errno != EINTR) break;
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[8192];
            ssize_t got = read(out[0], buf, sizeof buf);
            if (got > 0) run.out.append(buf, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR) out_open = false;
        }
        if (in_open && (fds[1].revents & (POLLOUT | POLLERR))) {
            ssize_t put = write(in[1], script.data() + written, script.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            else if (put < 0 && errno != EAGAIN && errno != EINTR) { close(in[1]); in_open = false; }
        }
        if (time(nullptr) > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    if (in_open) close(in[1]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (time(nullptr) <= deadline) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
    }
    return run;
}

char state_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
}

}  // namespace kest::test
