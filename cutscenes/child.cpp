// Starting a child program the way DOS found one.
#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "player.h"

extern char** environ;

namespace kest::scenes {

namespace {

// The name must be longer than the suffix, so a bare ".exe" does not match and cutting four
// characters always leaves a stem.
bool has_suffix(const std::string& name, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
}

// The names a DOS name may stand for, in the order they are tried.
std::vector<std::string> candidates(const std::string& name) {
    std::vector<std::string> out;
    if (has_suffix(name, ".com") || has_suffix(name, ".exe")) {
        out.push_back(name);
        // The bare stem comes second: "AMAZON.EXE" also finds a file called "amazon", since
        // find_in ignores case.
        out.push_back(name.substr(0, name.size() - 4));
    } else if (name.find('.') == std::string::npos) {
        out.push_back(name + ".COM");
        out.push_back(name + ".EXE");
        out.push_back(name);
    } else {
        out.push_back(name);
    }
    return out;
}

// Names are the outer loop, so their order decides, not the order readdir gives: with both
// GAME.EXE and game.com present, "game" finds game.com.
std::optional<std::string> find_in(const std::string& dir, const std::vector<std::string>& names) {
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> entries;
    while (dirent* e = readdir(d)) entries.emplace_back(e->d_name);
    closedir(d);
    for (const std::string& want : names)
        for (const std::string& have : entries) {
            if (strcasecmp(want.c_str(), have.c_str()) != 0) continue;
            const std::string path = dir + "/" + have;
            struct stat st;
            // Directories usually pass the X_OK test too, hence the check for a regular file.
            if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
                return path;
        }
    return std::nullopt;
}

}  // namespace

// Waits for the child to end and returns its exit status, 0 to 255; -1 means it was not found, did
// not start or was ended by a signal.
int start_dos_program(const char* name) {
    if (!name || !*name) return -1;
    const auto names = candidates(name);
    std::optional<std::string> path = find_in(".", names);
    if (!path) {
        const char* env = std::getenv("PATH");
        std::string list = env ? env : "";
        std::size_t from = 0;
        // With <=, an empty last entry still counts: "/bin:" gives "/bin", then from = 5 equals
        // the size and gives ".". An unset PATH likewise gives "." once.
        while (!path && from <= list.size()) {
            std::size_t to = list.find(':', from);
            if (to == std::string::npos) to = list.size();
            const std::string dir = to > from ? list.substr(from, to - from) : ".";
            path = find_in(dir, names);
            from = to + 1;
        }
    }
    if (!path) return -1;
    char* argv[] = {const_cast<char*>(path->c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, path->c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    // A signal handled here can interrupt the wait while the child still runs, so EINTR waits
    // again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kest::scenes
