// Saved games: one small file per world table in the saved-game directory ("save" in
// the game directory, any case; through a link, where it leads), each the table's
// values as 16-bit integers, low byte first, from element 0, no header.
//
// The saved-game directory is made once and never renamed or replaced: a save touches
// only the part's own files in it. A save holds a lock on that directory (a load shares
// it) and writes every table under a temporary name ("locs.kes.new"), flushed, then the
// part's marker ("commit.kes"), flushed: from there the save is made. It then renames
// the temporaries over the tables and removes the marker. A load that finds the marker
// reads the temporaries still there in place of their tables, and the next save
// finishes the renames first; temporaries without a marker are thrown away. So a kill
// at any moment leaves the old game or the new one, whole, and a failure before the
// marker is told and leaves the old one as it was.
//
// Where a plain file named "save" is in the way, the game directory serves as the
// saved-game directory. Earlier saves left ".save.old" (a game set aside: loaded, and
// put back by the next save) and ".save.new..." beside the saved-game directory.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine.h"

namespace kest {
namespace {

// One saved table: where its values live in the game, and how many there are.
struct Table {
    int16_t* values;
    size_t size;
};

// The tables in the order of their files: locs, obj, stat, cl (and csh in part three).
std::vector<Table> saved_tables(Engine& g) {
    std::vector<Table> t = {
        {g.location_array.data(), g.location_array.size()},
        {g.objects_array.data(), g.objects_array.size()},
        {g.status.data(), g.status.size()},
        {&g.current_location, 1},
    };
    if (g.profile.save_files.size() > t.size()) t.push_back({&g.coins, 1});
    return t;
}

std::string temporary(const SaveFile& f) { return std::string(f.name) + ".new"; }

// The part's commit marker: "commit." and the part's extension.
std::string marker(const std::vector<SaveFile>& files) {
    const std::string first = files[0].name;
    return "commit" + first.substr(first.find('.'));
}

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

int open_dir(int at, const std::string& path) { return openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// The names in the directory `path`; false when it cannot be read to its end.
bool list(const std::string& path, std::vector<std::string>& names) {
    int fd = open_dir(AT_FDCWD, path);
    DIR* d = fd < 0 ? nullptr : fdopendir(fd);
    if (!d) {
        if (fd >= 0) close(fd);
        return false;
    }
    errno = 0;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
        errno = 0;
    }
    const bool whole = errno == 0;
    closedir(d);
    return whole;
}

// The names among `names` equal to `name` but for case, the exact one first.
std::vector<std::string> spellings(const std::vector<std::string>& names, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& n : names)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) found.insert(n == name ? found.begin() : found.end(), n);
    return found;
}

std::string join(const std::string& dir, const std::string& name) { return dir == "." ? name : dir + "/" + name; }

// Where the saved game is. Names are relative to the game directory.
struct Place {
    enum class Kind { directory, missing, failed };
    Kind kind = Kind::failed;
    int error = EIO;      // why, when failed
    std::string path;     // the saved-game directory
    std::string holder;   // the directory that holds it, with the leftovers of earlier saves
    std::string name;     // its name in `holder`
    std::string old;      // a game an earlier save set aside, when there is one
    std::vector<std::string> leftovers;  // what earlier saves left beside it
};

// Reads where the saved game is, without changing anything. A directory or a name
// that cannot be read makes the place `failed`, never missing.
Place locate(const std::function<bool(const std::string&)>& step) {
    Place p;
    std::vector<std::string> here;
    if (!step("list .") || !list(".", here)) {
        p.error = errno;
        // A game directory we may enter but not read: its saved-game directory is
        // found by its own name, and nothing an earlier save made beside it is seen.
        struct stat st {};
        if (p.error != EACCES || stat("save", &st) != 0 || !S_ISDIR(st.st_mode)) return p;
        here = {"save"};
    }
    enum class Found { nothing, directory, plain_file, dead_link } found = Found::nothing;
    std::string spelt = "save";
    for (const std::string& s : spellings(here, "save")) {
        struct stat st {};
        Found is;
        if (step("stat " + s) && stat(s.c_str(), &st) == 0)
            is = S_ISDIR(st.st_mode) ? Found::directory : Found::plain_file;
        else if (errno == ENOENT && lstat(s.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            is = Found::dead_link;  // to a directory not made yet
        else
            return p;
        if (found == Found::nothing || is == Found::directory) {
            found = is;
            spelt = s;
        }
        if (is == Found::directory) break;
    }
    if (found == Found::plain_file) {
        p.kind = Place::Kind::directory;
        p.path = p.holder = ".";
        p.name = spelt;
        return p;
    }
    // Through a link, the directory it leads to, which its own directory holds.
    std::string target = spelt;
    struct stat st {};
    if (found != Found::nothing && (!step("read " + spelt) || lstat(spelt.c_str(), &st) != 0)) return p;
    if (found != Found::nothing && S_ISLNK(st.st_mode)) {
        std::vector<char> buffer(PATH_MAX + 1);
        ssize_t n = readlink(spelt.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || n >= static_cast<ssize_t>(buffer.size())) return p;
        target.assign(buffer.data(), static_cast<size_t>(n));
        while (target.size() > 1 && target.back() == '/') target.pop_back();
    }
    const size_t slash = target.find_last_of('/');
    p.holder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    p.name = target.substr(slash + 1);
    p.path = found == Found::directory ? spelt : target;
    if (p.name.empty() || p.name == "." || p.name == "..") return p;

    std::vector<std::string> beside;
    if (p.holder == ".")
        beside = here;
    else if (!step("list " + p.holder) || !list(p.holder, beside)) {
        // A directory we may search but not read holds nothing an earlier save made
        // beside a saved-game directory that is there.
        p.error = errno;  // ENOENT: a link into a directory that is not there
        if (found != Found::directory || errno != EACCES) return p;
    }
    const std::string old = "." + p.name + ".old", fresh = "." + p.name + ".new";
    for (const std::string& n : beside) {
        const bool is_old = strcasecmp(n.c_str(), old.c_str()) == 0;
        const bool is_fresh = strncasecmp(n.c_str(), fresh.c_str(), fresh.size()) == 0 &&
                              (n.size() == fresh.size() || (n.size() == fresh.size() + 7 && n[fresh.size()] == '-'));
        if (is_old && found != Found::directory && p.old.empty() && stat(join(p.holder, n).c_str(), &st) == 0 &&
            S_ISDIR(st.st_mode))
            p.old = join(p.holder, n);  // put back, not removed
        else if (is_old || is_fresh)
            p.leftovers.push_back(join(p.holder, n));
    }
    p.kind = found == Found::directory ? Place::Kind::directory : Place::Kind::missing;
    return p;
}

// The lock on a saved-game directory while it lives: exclusive for a save, shared for a
// load. A Ctrl-Z while it is held waits for its end, so that a part stopped by the
// player never holds another one up; while it is waited for, Ctrl-Z stops at once.
// Where the file system keeps no locks, there is none.
class Lock {
public:
    Lock(int dir, int operation, bool allowed) : dir_(dir) {
        sigset_t tstp;
        sigemptyset(&tstp);
        sigaddset(&tstp, SIGTSTP);
        sigprocmask(SIG_BLOCK, &tstp, &mask_);
        while (allowed && flock(dir_, operation | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            sigprocmask(SIG_SETMASK, &mask_, nullptr);
            const struct timespec a_while = {0, 10'000'000};
            nanosleep(&a_while, nullptr);
            sigprocmask(SIG_BLOCK, &tstp, nullptr);
        }
    }
    ~Lock() {
        flock(dir_, LOCK_UN);
        sigprocmask(SIG_SETMASK, &mask_, nullptr);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int dir_;
    sigset_t mask_;
};

// Reads at most `size` values of the plain file `name` in `dir`; what the file holds
// beyond them is ignored. Returns false with errno set when it cannot be read.
bool read_values(int dir, const std::string& name, std::vector<int16_t>& into, size_t size) {
    // Not blocking: a pipe in its place would wait for a writer for ever.
    Fd fd(openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::vector<unsigned char> bytes(size * 2);
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    size_t values = got / 2;  // half a value at the end is no value
    for (size_t k = 0; k < values; ++k)
        into[k] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8));
    return true;
}

// One save of the running game. What it has to tell is kept in said_ until the lock is
// given up.
class Saver {
public:
    explicit Saver(Engine& g)
        : g_(g), files_(g.profile.save_files), tables_(saved_tables(g)), marker_(marker(files_)) {}

    std::string run() {
        Fd dir(place());
        if (dir.get() < 0) return fail();
        const Lock lock(dir.get(), LOCK_EX, step("lock"));
        // Leftovers of earlier saves beside the saved-game directory belong to no save
        // running now.
        for (const std::string& l : place_.leftovers) {
            std::error_code ec;
            if (step("remove " + l)) std::filesystem::remove_all(l, ec);  // never follows a link
        }
        if (!tidy(dir.get())) return fail();
        if (!write_temporaries(dir.get())) {
            discard(dir.get());
            return said_;
        }
        // The commit point: once the marker is on the disk, the new game is the saved one.
        const int made = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
        Fd mark(step("mark") ? openat(dir.get(), marker_.c_str(), made, 0666) : -1);
        if (mark.get() < 0 || !sync(mark.get(), "sync mark") || !sync(dir.get(), "sync marked")) {
            // A marker that cannot be taken back makes the save, as a load would see it.
            if (mark.get() >= 0 && (!step("take back") || unlinkat(dir.get(), marker_.c_str(), 0) != 0) &&
                errno != ENOENT) {
                finish(dir.get());
                return said_;
            }
            discard(dir.get());
            return fail();
        }
        finish(dir.get());  // what it leaves undone, the next load and save take as done
        return said_;
    }

private:
    // Asks the save's hook before a file operation: false, with errno set, when the
    // operation is to fail.
    bool step(const std::string& what) {
        if (!g_.save_step) return true;
        int e = g_.save_step(what);
        if (e == 0) return true;
        errno = e;
        return false;
    }

    bool sync(int fd, const std::string& what) { return step(what) && fsync(fd) == 0; }

    // The part's text for a save that cannot be made.
    std::string fail() { return said_ += files_[0].open_error; }

    // Opens the saved-game directory, made first where there is none (or put back where
    // an earlier save set it aside); -1 when there is none to be had.
    int place() {
        const auto ask = [this](const std::string& what) { return step(what); };
        for (int tries = 0; tries < 3; ++tries) {
            place_ = locate(ask);
            if (place_.kind == Place::Kind::failed) return -1;
            if (place_.kind == Place::Kind::directory)
                return step("open " + place_.path) ? open_dir(AT_FDCWD, place_.path) : -1;
            if (!place_.old.empty()) {
                // Never over a directory another save made meanwhile.
                const char *old = place_.old.c_str(), *path = place_.path.c_str();
                const bool back = step("put back") && (renameat2(AT_FDCWD, old, AT_FDCWD, path, RENAME_NOREPLACE) == 0 ||
                                                       (errno == EINVAL && rename(old, path) == 0));
                if (!back && errno != EEXIST && errno != ENOENT && errno != ENOTEMPTY) return -1;
                continue;
            }
            if (!step("make " + place_.path) || mkdir(place_.path.c_str(), 0777) != 0) {
                if (errno == EEXIST) continue;  // made meanwhile
                return -1;
            }
            int fd = open_dir(AT_FDCWD, place_.path);
            // For every player, whatever the umask; the group a setgid game directory
            // handed down stays with the files made in it.
            struct stat made {};
            if (fd >= 0 && fstat(fd, &made) == 0) fchmod(fd, (made.st_mode & S_ISGID) | 0777);
            return fd;
        }
        return -1;
    }

    // A save that was made and not finished is finished; temporaries of one that was
    // never made are thrown away.
    bool tidy(int dir) {
        struct stat st {};
        if (step("stat " + marker_) && fstatat(dir, marker_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return finish(dir);
        if (errno != ENOENT) return false;
        for (const SaveFile& f : files_)
            if ((!step("remove " + temporary(f)) || unlinkat(dir, temporary(f).c_str(), 0) != 0) && errno != ENOENT)
                return false;
        return true;
    }

    void discard(int dir) {
        for (size_t i = 0; i < made_; ++i) unlinkat(dir, temporary(files_[i]).c_str(), 0);
    }

    // Every table under its temporary name, with the owner and modes of the table it is
    // to replace, flushed with the directory. False once it has said why not.
    bool write_temporaries(int dir) {
        bool whole = true;
        // Where the directory has the sticky bit, only the owner of a table (or of the
        // directory) may replace it.
        struct stat here {};
        const bool sticky = fstat(dir, &here) == 0 && (here.st_mode & S_ISVTX) && here.st_uid != geteuid() &&
                            geteuid() != 0;
        for (size_t i = 0; i < files_.size(); ++i) {
            const SaveFile& f = files_[i];
            struct stat old {}, entry {};
            const bool had = step("stat " + std::string(f.name)) && fstatat(dir, f.name, &old, 0) == 0;
            const bool others = had && sticky && fstatat(dir, f.name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                                entry.st_uid != geteuid();
            if ((!had && errno != ENOENT) ||
                (had && (S_ISDIR(old.st_mode) || others || faccessat(dir, f.name, W_OK, 0) != 0))) {
                said_ += f.open_error;
                return false;
            }
            Fd fd(step("create " + std::string(f.name))
                      ? openat(dir, temporary(f).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)
                      : -1);
            if (fd.get() < 0) {
                said_ += f.open_error;
                return false;
            }
            ++made_;
            if (had) {
                // The owner where we may give it, else at least the group.
                const bool other = old.st_uid != geteuid() || old.st_gid != getegid();
                if (other && fchown(fd.get(), old.st_uid, old.st_gid) != 0)
                    (void)!fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
                fchmod(fd.get(), old.st_mode & 07777);
            }
            whole = write_table(fd.get(), i) && whole;
        }
        if (whole && !sync(dir, "sync temporaries")) {
            fail();
            return false;
        }
        return whole;
    }

    // The table's values one at a time; every value not written says so, and so does
    // a file that does not reach the disk.
    bool write_table(int fd, size_t i) {
        const SaveFile& file = files_[i];
        const bool writable = step("write " + std::string(file.name));
        bool whole = true;
        for (size_t k = 0; k < tables_[i].size; ++k) {
            uint16_t v = static_cast<uint16_t>(tables_[i].values[k]);
            const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
            if (!writable || write(fd, bytes, 2) != 2) {
                said_ += file.write_error;
                whole = false;
            }
        }
        if (whole && !sync(fd, "sync " + std::string(file.name))) {
            said_ += file.write_error;
            whole = false;
        }
        return whole;
    }

    // Renames the temporaries of a made save over their tables (a failed rename is tried
    // once more) and then removes the marker. False when some of it is left to do.
    bool finish(int dir) {
        bool done = true;
        for (const SaveFile& f : files_) {
            bool renamed = false;
            for (int tries = 0; tries < 2 && !renamed; ++tries)
                renamed = (step("rename " + std::string(f.name)) &&
                           renameat(dir, temporary(f).c_str(), dir, f.name) == 0) ||
                          errno == ENOENT;  // renamed before
            done = done && renamed;
        }
        return done && sync(dir, "sync renamed") &&
               ((step("unmark") && unlinkat(dir, marker_.c_str(), 0) == 0) || errno == ENOENT);
    }

    Engine& g_;
    const std::vector<SaveFile>& files_;
    std::vector<Table> tables_;
    const std::string marker_;
    Place place_;
    size_t made_ = 0;  // temporaries made so far
    std::string said_;
};

}  // namespace

void Engine::save() {
    print("%s", profile.save_start);
    const std::string said = Saver(*this).run();
    if (!said.empty()) print("%s", said.c_str());
}

void Engine::load() {
    print("%s", profile.load_start);
    const std::vector<SaveFile>& files = profile.save_files;
    std::vector<Table> tables = saved_tables(*this);
    std::vector<std::vector<int16_t>> loaded;
    // Everything is read before anything is taken, all through the one directory opened
    // here: a file shorter than its table leaves the rest of that table as it is now.
    int failure = ENOENT;
    const Place place = locate([](const std::string&) { return true; });
    const std::string from = place.kind == Place::Kind::directory ? place.path : place.old;
    if (place.kind == Place::Kind::failed) {
        failure = place.error;
    } else if (!from.empty()) {
        Fd dir(open_dir(AT_FDCWD, from));
        failure = dir.get() < 0 ? errno : 0;
        const Lock lock(dir.get(), LOCK_SH, failure == 0);
        struct stat st {};
        const std::string mark = marker(files);
        const bool made = failure == 0 && fstatat(dir.get(), mark.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (failure == 0 && !made && errno != ENOENT) failure = errno;
        for (size_t i = 0; i < tables.size() && failure == 0; ++i) {
            loaded.emplace_back(tables[i].values, tables[i].values + tables[i].size);
            // A made save not yet finished: its temporaries still there are the game.
            bool read = made && read_values(dir.get(), temporary(files[i]), loaded[i], tables[i].size);
            if (!read && (!made || errno == ENOENT))
                read = read_values(dir.get(), files[i].name, loaded[i], tables[i].size);
            if (!read) failure = errno;
        }
    }
    if (failure == ENOENT) {
        print("\nThere is no saved game to load.\n");
        return;
    }
    if (failure != 0) {
        print("\nThe saved game cannot be read.\n");
        return;
    }
    // The current location picks the exit mask, the title and the prose.
    int16_t where = loaded[3][0];
    if (where < 1 || where > profile.locations) {
        print("\nThe saved game is damaged and cannot be loaded.\n");
        return;
    }

    for (size_t i = 0; i < tables.size(); ++i)
        for (size_t k = 0; k < tables[i].size; ++k) tables[i].values[k] = loaded[i][k];
    if (profile.load_redraws) {
        clrscr();
        l = 0;
    }
}

}  // namespace kest
