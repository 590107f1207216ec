#include "process.h"
#include "stops.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace kest {
namespace {

// ---------------------------------------------------------------- names

std::string fold(const std::string& s) {
    std::string f(s);
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
}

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

bool has_extension(const std::string& name) { return name.find('.') != std::string::npos; }

bool has_dos_program_extension(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string tail = fold(name.substr(name.size() - 4));
    return tail == ".exe" || tail == ".com";
}

// ---------------------------------------------------------------- directory listings

// What a directory held when we last read it, by folded name, in the order read.
// A description of a pictured location looks a name up in the current directory and
// in every PATH directory; reading /usr/bin each time would be the game's main cost.
// A listing is read again whenever the directory's modification time has changed,
// so a picture added to or removed from the directory of the start is seen at the next
// lookup (PATH directories are looked at again at most once a second).
struct Listing {
    struct timespec mtime {};
    struct timespec checked {};  // when the modification time was last looked at
    bool readable = false;
    bool trusted = false;  // may be used again while the modification time holds
    std::unordered_map<std::string, std::vector<std::string>> names;
};

std::map<std::pair<dev_t, ino_t>, Listing>& listings() {
    static std::map<std::pair<dev_t, ino_t>, Listing> cache;
    return cache;
}

// PATH directories by name, to their listing: they are looked at again at most once
// in this time (a program installed along PATH is seen a moment later), where the
// directory of the start is looked at on every lookup.
constexpr long path_recheck_ns = 1000000000L;
std::unordered_map<std::string, std::pair<dev_t, ino_t>>& path_dirs() {
    static std::unordered_map<std::string, std::pair<dev_t, ino_t>> known;
    return known;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long ns_between(const struct timespec& from, const struct timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1000000000L + (to.tv_nsec - from.tv_nsec);
}

struct timespec monotonic_now() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now;
}

// The listing of the directory `st` describes (read from `where`), up to date.
const Listing* listing_of(const char* where, const struct stat& st) {
    Listing& l = listings()[{st.st_dev, st.st_ino}];
    l.checked = monotonic_now();
    if (l.trusted && same_time(l.mtime, st.st_mtim)) return &l;

    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    l.mtime = st.st_mtim;
    l.names.clear();
    l.readable = false;
    // A change within the same tick of the file system's clock would leave the time
    // as it is: a directory changed in the last seconds is read afresh every time.
    l.trusted = st.st_mtim.tv_sec + 2 < now.tv_sec;
    if (DIR* d = opendir(where)) {
        l.readable = true;
        while (struct dirent* e = readdir(d)) {
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
                continue;
            l.names[fold(e->d_name)].emplace_back(e->d_name);
        }
        closedir(d);
    } else {
        l.trusted = false;
    }
    return &l;
}

// The listing of `dir`, or nullptr when it is not a directory.
const Listing* listing_of(const std::string& dir) {
    const char* where = dir.empty() ? "." : dir.c_str();
    struct stat st {};
    if (stat(where, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    return listing_of(where, st);
}

// The listing of a PATH directory, looked at again only now and then.
const Listing* listing_along_path(const std::string& dir) {
    // A relative entry names a different directory wherever we are.
    if (dir[0] != '/') return listing_of(dir);
    auto known = path_dirs().find(dir);
    if (known != path_dirs().end()) {
        auto at = listings().find(known->second);
        if (at != listings().end() && at->second.trusted &&
            ns_between(at->second.checked, monotonic_now()) < path_recheck_ns)
            return &at->second;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        path_dirs().erase(dir);
        return nullptr;
    }
    path_dirs()[dir] = {st.st_dev, st.st_ino};
    return listing_of(dir.c_str(), st);
}

// How the entry of `dir` (described by `l`) named `name` in any case is spelt there, an
// exact match first; "" when there is none.
std::string find_in(const Listing* l, const std::string& dir, const std::string& name, bool want_dir) {
    if (!l || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "";
    if (!l->readable) {
        // A directory we may search but not read: only the exact name can be found.
        return fits(join(dir, name), want_dir) ? name : "";
    }
    auto at = l->names.find(fold(name));
    if (at == l->names.end()) return "";
    const std::vector<std::string>& spellings = at->second;
    for (const std::string& s : spellings)
        if (s == name && fits(join(dir, s), want_dir)) return s;
    for (const std::string& s : spellings)
        if (s != name && fits(join(dir, s), want_dir)) return s;
    return "";
}

// The directory `name` below the current one as it is spelt here: the name itself when
// it names a directory, any other spelling of it after; "" when there is none. `st`
// gets the directory's status.
std::string dir_here(const std::string& name, struct stat& st) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    if (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return name;
    const std::string other = find_in(listing_of("."), ".", name, true);
    if (other.empty() || stat(other.c_str(), &st) != 0) return "";
    return other;
}

// ---------------------------------------------------------------- signals around a child

// The signals that end us; while a child runs, each is passed on to it and ends us
// once it is gone.
constexpr int forwarded[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile sig_atomic_t g_child = 0;     // the running child, 0 when there is none
volatile sig_atomic_t g_pending = 0;   // a forwarded signal that is to end us afterwards

void forward_to_child(int sig) {
    const int saved_errno = errno;
    g_pending = sig;
    const pid_t child = g_child;
    if (child > 0) kill(child, sig);
    errno = saved_errno;
}

// Ctrl-Z while a child runs: the child stops first (a scene gives the terminal back as
// it found it before it stops), and we follow once it has (follow_stop), so that the
// shell, which waits for us alone, takes the terminal only after the child gave it back.
void on_stop_while_child(int) {}

// Whether the child, seen stopped, is still stopped: no continue and no end since.
bool still_stopped(id_t id) {
    siginfo_t info {};
    if (waitid(P_PID, id, &info, WCONTINUED | WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

// Stops us as the child stopped, and returns once we are continued; not at all where
// the child was continued meanwhile (a stop and a continue sent to the whole job).
void follow_stop(id_t child) {
    sigset_t tstp, old_mask;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_BLOCK, &tstp, &old_mask);
    struct sigaction by_default {}, ignore {}, ours {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    ignore = by_default;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTSTP, &by_default, &ours);
    // The stop is made pending first and looked at again: a continue that comes after
    // the look cancels the pending stop, one that came before it keeps us running.
    raise(SIGTSTP);
    if (still_stopped(child)) {
        sigset_t unblocked = old_mask;
        sigdelset(&unblocked, SIGTSTP);
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);  // stops here until continued
        sigprocmask(SIG_BLOCK, &tstp, nullptr);
    }
    sigaction(SIGTSTP, &ignore, nullptr);  // a stop still pending is dropped
    sigaction(SIGTSTP, &ours, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

// Waits until the child has ended, without reaping it yet: its process id stays its
// own until we take the status, so a late signal can never reach a stranger. With
// follow_stops, a child stopped by Ctrl-Z stops us too, while it stays stopped.
bool wait_for_end(pid_t pid, bool follow_stops) {
    const id_t id = static_cast<id_t>(pid);
    const int changes = follow_stops ? WSTOPPED | WCONTINUED : 0;
    for (;;) {
        siginfo_t info {};
        if (waitid(P_PID, id, &info, WEXITED | WNOWAIT | changes) != 0) {
            if (errno != EINTR) return false;
            continue;
        }
        if (info.si_code != CLD_STOPPED && info.si_code != CLD_CONTINUED) return true;
        (void)waitid(P_PID, id, &info, changes | WNOHANG);  // taken, so it is seen once
        if (info.si_code == CLD_STOPPED && info.si_status == SIGTSTP) follow_stop(id);
    }
}

// The child's raw status, or -1.
int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

int exit_code(int status) {
    if (status >= 0 && WIFEXITED(status)) return WEXITSTATUS(status);
    if (status >= 0 && WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- start-up

std::string program_dir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf - 1)) return "";
    std::string exe(buf, static_cast<size_t>(n));
    const auto slash = exe.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

void program_start() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    const std::string dir = program_dir();
    if (dir.empty()) {
        std::fprintf(stderr, "Cannot tell where the game is installed; playing in the current directory.\n");
    } else if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "Cannot enter the game directory %s (%s); playing in the current directory.\n",
                     dir.c_str(), std::strerror(errno));
    }
}

// ---------------------------------------------------------------- lookup

std::string find_entry(const std::string& dir, const std::string& name, bool want_dir) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    const std::string spelt = find_in(listing_of(dir), dir, name, want_dir);
    return spelt.empty() ? "" : join(dir, spelt);
}

namespace {

// The lookup as made from inside `base` (the directory of the start, relative to the
// current one), with `start_dir` its listing; the path found is relative to `base`.
std::string find_program_in(const std::string& base, const Listing* start_dir, const std::string& name,
                            const std::string& path) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    // In the directory of the start: the name, then with .COM, then with .EXE; a DOS
    // program name also finds the Linux program without its extension.
    std::vector<std::string> here;
    // Along PATH: DOS program names only.
    std::vector<std::string> along_path;
    if (!has_extension(name)) {
        here = {name, name + ".COM", name + ".EXE"};
        along_path = {name + ".COM", name + ".EXE"};
    } else if (has_dos_program_extension(name)) {
        here = {name, name.substr(0, name.size() - 4)};
        along_path = {name};
    } else {
        here = {name};
    }
    for (const auto& n : here) {
        std::string spelt = find_in(start_dir, base, n, false);
        if (!spelt.empty()) return join(".", spelt);
    }
    if (along_path.empty()) return "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        // An empty entry of PATH means the current directory, already searched first.
        if (colon > start) {
            // A relative entry is taken from inside the directory of the start.
            const std::string dir = path.substr(start, colon - start);
            std::string joined;
            const std::string& from_here = dir[0] == '/' ? dir : (joined = join(base, dir));
            const Listing* listing = listing_along_path(from_here);
            for (const auto& n : along_path) {
                std::string spelt = find_in(listing, from_here, n, false);
                if (!spelt.empty()) return join(dir, spelt);
            }
        }
        start = colon + 1;
    }
    return "";
}

}  // namespace

std::string find_program(const std::string& name, const std::string& path) {
    return find_program_in(".", listing_of("."), name, path);
}

ProgramStart find_program_from(const std::string& dir, const std::string& name, const std::string& path) {
    // Without the directory the start is made from here. One look at it serves for its
    // listing too.
    struct stat st {};
    const std::string spelt = dir_here(dir, st);
    if (spelt.empty()) return {"", find_program(name, path)};
    return {spelt, find_program_in(spelt, listing_of(spelt.c_str(), st), name, path)};
}

int change_dir(const std::string& name) {
    if (name == "..") return chdir("..") == 0 ? 0 : -1;
    struct stat st {};
    const std::string spelt = dir_here(name, st);
    return !spelt.empty() && chdir(spelt.c_str()) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------- start

int spawn_program(const std::string& dir, const std::string& name, const std::function<void()>& before,
                  const std::function<void()>& after) {
    const char* p = std::getenv("PATH");
    const ProgramStart found = find_program_from(dir, name, p ? p : "");
    if (found.program.empty()) return -1;
    if (before) before();

    // The signals that end us are held back until the child's id is known, so one that
    // arrives just before the start is passed on all the same.
    sigset_t ending, old_mask;
    sigemptyset(&ending);
    for (int sig : forwarded) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &old_mask);

    // The child starts with the signal mask we had and the default actions, except for
    // a signal that we were told to ignore (nohup), which it ignores too, and which
    // ends neither of us.
    sigset_t defaults;
    sigemptyset(&defaults);
    struct sigaction old_forwarded[std::size(forwarded)] {};
    struct sigaction pass {};
    pass.sa_handler = forward_to_child;
    sigemptyset(&pass.sa_mask);
    g_pending = 0;
    for (size_t k = 0; k < std::size(forwarded); ++k) {
        sigaction(forwarded[k], nullptr, &old_forwarded[k]);
        if (old_forwarded[k].sa_handler == SIG_IGN) continue;
        sigaddset(&defaults, forwarded[k]);
        sigaction(forwarded[k], &pass, nullptr);
    }
    // Ctrl-Z stops the child first, and us after it (wait_for_end).
    struct sigaction old_stop {}, after_child {};
    sigaction(SIGTSTP, nullptr, &old_stop);
    const bool follow_stops = old_stop.sa_handler != SIG_IGN;
    after_child.sa_handler = on_stop_while_child;
    sigemptyset(&after_child.sa_mask);
    if (follow_stops) {
        sigaddset(&defaults, SIGTSTP);
        sigaction(SIGTSTP, &after_child, nullptr);
    }

    // The terminal as the child gets it, to be put back should a signal end us.
    struct termios terminal {};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal) == 0;

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &old_mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The child enters the directory of the start itself; we stay where we are, so a
    // directory that cannot be entered only means the program cannot be started.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!found.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, found.dir.c_str());

    std::string arg0 = name;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, found.program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);

    int status = -1;
    if (rc == 0) {
        g_child = pid;
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);  // a held-back signal is passed on now
        const bool ended = wait_for_end(pid, follow_stops);
        sigprocmask(SIG_BLOCK, &ending, nullptr);
        g_child = 0;
        if (ended) status = reap(pid);
    }

    int sig = g_pending;
    g_pending = 0;
    // A child that died of Ctrl-C or Ctrl-\\ (typed in a scene, or sent to it) ends us
    // the same way, unless we were started to ignore it.
    const int died_of = status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    for (size_t k = 0; k < std::size(forwarded); ++k)
        if (sig == 0 && (died_of == SIGINT || died_of == SIGQUIT) && forwarded[k] == died_of &&
            old_forwarded[k].sa_handler != SIG_IGN)
            sig = died_of;
    for (size_t k = 0; k < std::size(forwarded); ++k) sigaction(forwarded[k], &old_forwarded[k], nullptr);
    sigaction(SIGTSTP, &old_stop, nullptr);
    // A child that ended by a signal may have left the terminal in its key mode; and we
    // are to end by one: the terminal goes back as the child got it (from the foreground
    // only: from the background that would stop us with the signal held back, and the
    // terminal is the shell's).
    if (tty && (sig != 0 || died_of != 0) && stops::in_foreground())
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
    // End by the same signal, through whatever handler was there before.
    if (sig != 0) raise(sig);  // held back until the mask is restored below
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (after) after();
    return exit_code(status);
}

}  // namespace kest
