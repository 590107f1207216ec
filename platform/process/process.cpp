#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kest {
namespace {

bool fits(const std::string& full, bool want_dir) {
    struct stat st {};
    if (stat(full.c_str(), &st) != 0) return false;
    if (want_dir) return S_ISDIR(st.st_mode);
    return S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return "./" + name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool has_extension(const std::string& name) {
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

bool ends_with_ci(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() > t.size() && strcasecmp(s.c_str() + s.size() - t.size(), t.c_str()) == 0;
}

}  // namespace

std::string find_entry(const std::string& dir, const std::string& name, bool want_dir) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    std::string exact = join(dir, name);
    if (fits(exact, want_dir)) return exact;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string found;
    while (struct dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            std::string full = join(dir, e->d_name);
            if (fits(full, want_dir)) {
                found = full;
                break;
            }
        }
    }
    closedir(d);
    return found;
}

std::string find_program(const std::string& name, const std::string& path) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    std::vector<std::string> names;
    if (!has_extension(name)) {
        names = {name, name + ".COM", name + ".EXE"};
    } else {
        names = {name};
        if (ends_with_ci(name, ".exe") || ends_with_ci(name, ".com"))
            names.push_back(name.substr(0, name.size() - 4));
    }
    std::vector<std::string> dirs{"."};
    size_t start = 0;
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        // An empty entry of PATH means the current directory, already searched first.
        if (colon > start) dirs.push_back(path.substr(start, colon - start));
        start = colon + 1;
    }
    for (const auto& dir : dirs)
        for (const auto& n : names) {
            std::string full = find_entry(dir, n, false);
            if (!full.empty()) return full;
        }
    return "";
}

int change_dir(const std::string& name) {
    if (name == "..") return chdir("..") == 0 ? 0 : -1;
    std::string full = find_entry(".", name, true);
    if (full.empty()) return -1;
    return chdir(full.c_str()) == 0 ? 0 : -1;
}

int spawn_program(const std::string& name) {
    const char* p = std::getenv("PATH");
    std::string full = find_program(name, p ? p : "");
    if (full.empty()) return -1;

    // Like system(): while the child owns the keyboard, Ctrl-C is the child's business.
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::string arg0 = name;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, full.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);

    int result = -1;
    if (rc == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                status = -1;
                break;
            }
        }
        if (status != -1 && WIFEXITED(status)) result = WEXITSTATUS(status);
        else if (status != -1) result = 128 + WTERMSIG(status);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

}  // namespace kest
