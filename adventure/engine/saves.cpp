// Saved games: one small file per world table in the "save" directory, each the
// table's values as 16-bit integers, low byte first, from element 0, no header.
//
// One save at a time: a save holds a lock on the game directory from its start to its
// end, so a second part that saves meanwhile waits for it; and whatever a save finds
// left beside "save" while it holds the lock belongs to no running save. Where "save"
// leads elsewhere (a link to a directory that other game directories share too), the
// directory that holds it is locked as well, and a directory that has the files
// written one by one inside it is locked while they are.
//
// A save is one step for the player's saved game, whatever happens on the way: the
// new game is written whole into a fresh directory beside "save" (".save.new-" and
// six letters), with the other files of "save" (the other parts' games, a player's
// notes) carried over as hard links, flushed to the disk, and then swapped with
// "save" in one exchange. Until that exchange "save" holds the previous game
// untouched; after it, the new one. A save that fails says so and the game goes on.
//
// Where the file system cannot exchange two directories, the old one is set aside as
// ".save.old" and the new one renamed in. Should the program die between the two,
// there is a ".save.old" and no "save": the next load reads ".save.old", and the next
// save puts it back before anything else. Beside a "save", a ".save.old" or a fresh
// directory is what a killed save left: no load reads it, and the next save removes it.
//
// The exchange takes "save" as a whole, so it is used only for a directory of the
// player's own that can be renamed (no mount point) and holds nothing but the
// player's plain files. Any other "save", and one beside which nothing can be made (a
// game directory we may not write), has the part's files written under temporary
// names inside it and renamed over the old ones one by one, all else left as it was:
// as safe as the directory allows, but not one step. So has the game directory when a
// plain file named "save" is in the way.
//
// "save" may be a link: the games go where it points, and a link to a directory not
// made yet has that directory made at the first save. Nothing is ever written beside
// the link instead.
//
// A load shares the lock (so it never reads a save half-way), opens the saved-game
// directory once and reads every file through it, plain files only. It reads
// everything before it touches the game, and takes nothing from a saved game that is
// missing, unreadable or names no location of this part.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine.h"
#include "process.h"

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

std::string join(const std::string& dir, const std::string& name) {
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names beside "save" that a save in progress uses.
std::string fresh_name(const std::string& save) { return "." + save + ".new"; }
std::string old_name(const std::string& save) { return "." + save + ".old"; }

// A fresh directory of a save, by its name: ".save.new" (as earlier saves named it),
// or ".save.new-" and the six letters that make it unique.
bool is_fresh(const std::string& entry, const std::string& save) {
    const std::string fresh = fresh_name(save);
    if (entry.size() == fresh.size()) return strcasecmp(entry.c_str(), fresh.c_str()) == 0;
    return entry.size() == fresh.size() + 7 && strncasecmp(entry.c_str(), fresh.c_str(), fresh.size()) == 0 &&
           entry[fresh.size()] == '-';
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// A saved-game file can be (re)created under this name: nothing is in the way, or a
// file we may overwrite, described then in `st`.
bool can_replace(const std::string& path, struct stat& st) {
    if (stat(path.c_str(), &st) != 0) {
        st.st_nlink = 0;  // nothing there
        return errno == ENOENT;
    }
    return !S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

bool sync_directory(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // never follows a link
}

std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
}

bool copy_file(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    int out = fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                  ? open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777)
                  : -1;
    bool ok = out >= 0;
    char buffer[8192];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = write_all(out, buffer, static_cast<size_t>(n));
    }
    if (out >= 0) {
        if (ok) ok = fsync(out) == 0;
        if (close(out) != 0) ok = false;
    }
    close(in);
    return ok;
}

// Where the saved game lives.
struct Place {
    enum class Kind {
        directory,   // the saved-game directory is there
        missing,     // not made yet
        plain_file,  // something that is no directory is named "save": the game directory serves
        unusable,    // a link to a place where no directory can be
    };
    Kind kind = Kind::missing;
    std::string parent = ".";  // the directory that holds it
    std::string name = "save";  // its name there, as spelt
    std::string path() const { return join(parent, name); }
};

// Splits an absolute path into the place's directory and name; unusable without a name.
void split(const std::string& full, Place& p) {
    size_t slash = full.find_last_of('/');
    p.parent = slash == 0 ? "/" : full.substr(0, slash);
    p.name = full.substr(slash + 1);
    if (p.name.empty() || p.name == "." || p.name == "..") p.kind = Place::Kind::unusable;
}

// "save" in any case; through a link, where it points.
Place locate() {
    Place p;
    std::string found = find_entry(".", "save", true);
    struct stat st {};
    if (!found.empty()) {
        p.kind = Place::Kind::directory;
        p.name = base_name(found);
        if (lstat(found.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            char* real = realpath(found.c_str(), nullptr);
            if (!real) {
                p.kind = Place::Kind::unusable;
                return p;
            }
            split(real, p);
            free(real);
        }
        return p;
    }
    if (lstat("save", &st) != 0) {
        if (errno != ENOENT) p.kind = Place::Kind::plain_file;
        return p;
    }
    if (!S_ISLNK(st.st_mode) || access("save", F_OK) == 0) {
        p.kind = Place::Kind::plain_file;  // a file, or a link to one
        return p;
    }
    // A link to nowhere: the directory it names, once the directory that would hold
    // it is found.
    std::vector<char> buffer(static_cast<size_t>(st.st_size) + 2);
    ssize_t n = readlink("save", buffer.data(), buffer.size());
    std::string target;
    if (n > 0 && static_cast<size_t>(n) < buffer.size()) target.assign(buffer.data(), static_cast<size_t>(n));
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    size_t slash = target.find_last_of('/');
    std::string holder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    char* real = target.empty() ? nullptr : realpath(holder.c_str(), nullptr);
    if (!real) {
        p.kind = Place::Kind::unusable;
        return p;
    }
    std::string full = join(real, target.substr(slash + 1));
    free(real);
    split(full, p);
    // A link to a link to nowhere leads nowhere either.
    if (exists(full)) p.kind = Place::Kind::unusable;
    return p;
}

// Locks on directories while it lives, each directory once: exclusive for a save,
// shared for a load. Where a file system keeps no locks, that directory is not held.
class Locks {
public:
    explicit Locks(int operation) : operation_(operation) {}
    ~Locks() {
        for (const Held& h : held_) close(h.fd);
    }
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;

    // Locks `dir` too; true when that took a lock not held before.
    bool add(const std::string& dir) {
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0) return not_held(fd);
        for (const Held& h : held_) {
            if (h.dev == st.st_dev && h.ino == st.st_ino) {
                close(fd);
                return false;
            }
        }
        int r;
        while ((r = flock(fd, operation_)) != 0 && errno == EINTR) {
        }
        if (r != 0) return not_held(fd);
        held_.push_back({fd, st.st_dev, st.st_ino});
        return true;
    }
    // Every directory asked for is locked.
    bool all_held() const { return all_held_; }

private:
    struct Held {
        int fd;
        dev_t dev;
        ino_t ino;
    };
    bool not_held(int fd) {
        if (fd >= 0) close(fd);
        all_held_ = false;
        return false;
    }

    int operation_;
    std::vector<Held> held_;
    bool all_held_ = true;
};

// Locks, after the game directory, the directory that holds the saved game where a
// link puts it elsewhere (a place two game directories share), and finds the saved
// game again once that lock is held.
Place locate_locked(Locks& locks) {
    locks.add(".");
    Place p = locate();
    // Another save may have changed it while we waited.
    if (p.kind != Place::Kind::unusable && locks.add(p.parent)) p = locate();
    return p;
}

// Whether the directory `path` is where a file system is mounted (a bind mount, a
// volume): such a directory cannot be renamed.
bool is_mount_point(const std::string& path, const struct stat& st, const std::string& parent) {
    struct stat up {};
    if (stat(parent.c_str(), &up) == 0 && up.st_dev != st.st_dev) return true;
    struct statx sx {};
    return statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &sx) == 0 &&
           (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// An exchange of two directories that fails this way says they cannot be swapped
// here (a mount point, a file system without renames of its own), not that the save
// went wrong.
bool cannot_swap(int error) {
    return error == EBUSY || error == EXDEV || error == EPERM || error == EINVAL || error == ENOSYS;
}

// Reads at most `size` values of the plain file `name` in `dir`; what the file holds
// beyond them is ignored. Returns the number of values read, or -1 with errno set.
long read_values(int dir, const char* name, std::vector<int16_t>& into, size_t size) {
    // Not blocking: a pipe in its place would wait for a writer for ever.
    int fd = openat(dir, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    std::vector<unsigned char> bytes(size * 2);
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            close(fd);
            errno = e;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    size_t values = got / 2;  // half a value at the end is no value
    for (size_t k = 0; k < values; ++k)
        into[k] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8));
    return static_cast<long>(values);
}

// One save of the running game.
class Saver {
public:
    explicit Saver(Engine& g) : g_(g), files_(g.profile.save_files), tables_(saved_tables(g)) {}

    void run() {
        if (step("lock")) {
            locks_.emplace(LOCK_EX);
            place_ = locate_locked(*locks_);
        } else {
            place_ = locate();
        }
        if (place_.kind == Place::Kind::unusable || !put_back()) {
            fail();
            return;
        }
        if (place_.kind == Place::Kind::plain_file) {
            write_in_place(".");
            return;
        }
        // Without the lock a leftover may be another save's work in progress.
        if (locks_ && locks_->all_held()) clear_leftovers();
        const bool existing = place_.kind == Place::Kind::directory;
        const std::string save = place_.path();
        if (existing && !swappable()) {
            write_in_place(save);
            return;
        }
        if (existing && access(save.c_str(), W_OK | X_OK) != 0) {
            fail();
            return;
        }
        std::string fresh = join(place_.parent, fresh_name(place_.name) + "-XXXXXX");
        if (!step("make " + fresh_name(place_.name)) || !mkdtemp(fresh.data())) {
            // A game directory we may not write, with a "save" we may: the files go
            // into "save" as they did before there was a directory to swap.
            if ((errno == EACCES || errno == EPERM) && existing) {
                write_in_place(save);
                return;
            }
            fail();
            return;
        }
        if (!fill(fresh)) {
            remove_tree(fresh);
            return;
        }
        switch (put_in_place(fresh)) {
        case Outcome::done: break;
        case Outcome::cannot_swap:
            remove_tree(fresh);
            write_in_place(save);
            return;
        case Outcome::failed:
            fail();
            remove_tree(fresh);
            return;
        }
        // The new game is in "save" now; what follows only tidies up.
        if (step("sync game directory")) sync_directory(place_.parent);
        if (step("remove old")) remove_tree(previous_);
    }

private:
    enum class Outcome { done, cannot_swap, failed };

    // Asks the save's hook before a file operation: false, with errno set, when the
    // operation is to fail.
    bool step(const std::string& what) {
        if (!g_.save_step) return true;
        int e = g_.save_step(what);
        if (e == 0) return true;
        errno = e;
        return false;
    }

    // The part's text for a save that cannot be made.
    void fail() { g_.print("%s", files_[0].open_error); }

    // A save that was set aside and never replaced is put back first: without it, a
    // new "save" would lose what the old one holds.
    bool put_back() {
        if (place_.kind != Place::Kind::missing) return true;
        std::string old = find_entry(place_.parent, old_name(place_.name), true);
        if (old.empty()) return true;
        std::string name = base_name(old).substr(1, base_name(old).size() - 5);
        std::string back = join(place_.parent, name);
        if (exists(back)) return true;
        if (!step("put back " + name) || rename(old.c_str(), back.c_str()) != 0) return false;
        place_.name = name;
        place_.kind = Place::Kind::directory;
        return true;
    }

    // What a save killed on its way left beside "save".
    void clear_leftovers() {
        for (const std::string& entry : entries_of(place_.parent)) {
            bool old = strcasecmp(entry.c_str(), old_name(place_.name).c_str()) == 0 &&
                       place_.kind == Place::Kind::directory;
            if ((is_fresh(entry, place_.name) || old) && step("remove " + entry))
                remove_tree(join(place_.parent, entry));
        }
    }

    bool is_own(const std::string& name) const {
        for (const SaveFile& f : files_)
            if (name == f.name || name == std::string(f.name) + ".new") return true;
        return false;
    }

    // Whether "save" can be exchanged whole: the player's own, no mount point, and
    // holding the player's plain files only, which go to carried_ (all but this
    // part's game).
    bool swappable() {
        const std::string save = place_.path();
        struct stat st {};
        if (stat(save.c_str(), &st) != 0 || st.st_uid != geteuid() || is_mount_point(save, st, place_.parent))
            return false;
        mode_ = st.st_mode & 07777;
        DIR* d = opendir(save.c_str());
        if (!d) return false;
        bool plain = true;
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat f {};
            if (fstatat(dirfd(d), e->d_name, &f, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(f.st_mode) ||
                f.st_uid != geteuid()) {
                plain = false;
                break;
            }
            if (!is_own(name)) carried_.push_back(name);
        }
        closedir(d);
        return plain;
    }

    // The new directory: the files of "save" that are not this part's game, then the
    // part's files, all flushed to the disk.
    bool fill(const std::string& fresh) {
        const std::string save = place_.path();
        for (const std::string& name : carried_) {
            std::string from = join(save, name), to = join(fresh, name);
            if (step("link " + name) && link(from.c_str(), to.c_str()) == 0) continue;
            unlink(to.c_str());  // a link that failed half-way
            if (!step("copy " + name) || !copy_file(from, to)) {
                fail();
                return false;
            }
        }
        bool whole = true;
        for (size_t i = 0; i < files_.size(); ++i) {
            struct stat old {};
            if (!can_replace(join(save, files_[i].name), old)) {
                g_.print("%s", files_[i].open_error);
                return false;
            }
            int fd = create(join(fresh, files_[i].name), i, old);
            if (fd < 0) return false;
            whole = write_table(fd, i) && whole;
        }
        if (!whole) return false;  // a saved game with values missing is no saved game
        if (place_.kind == Place::Kind::missing) {
            mode_t mask = umask(0);
            umask(mask);
            mode_ = 0777 & ~mask;
        }
        chmod(fresh.c_str(), mode_);
        if (!step("sync " + fresh_name(place_.name)) || !sync_directory(fresh)) {
            fail();
            return false;
        }
        return true;
    }

    // Creates file i of the game (nothing may be there) with the owner and modes of
    // the file it is to replace (`old`, when there is one), or prints its text.
    int create(const std::string& path, size_t i, const struct stat& old) {
        int fd = step("create " + std::string(files_[i].name))
                     ? open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                     : -1;
        if (fd < 0) {
            g_.print("%s", files_[i].open_error);
            return fd;
        }
        if (old.st_nlink > 0) {
            if (old.st_uid != geteuid() || old.st_gid != getegid()) (void)!fchown(fd, old.st_uid, old.st_gid);
            fchmod(fd, old.st_mode & 07777);
        }
        return fd;
    }

    // The table's values one at a time; every value not written says so. Closes fd.
    bool write_table(int fd, size_t i) {
        const SaveFile& file = files_[i];
        bool writable = step("write " + std::string(file.name));
        bool whole = true;
        for (size_t k = 0; k < tables_[i].size; ++k) {
            uint16_t v = static_cast<uint16_t>(tables_[i].values[k]);
            const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xff),
                                            static_cast<unsigned char>(v >> 8)};
            if (!writable || write(fd, bytes, 2) != 2) {
                g_.print("%s", file.write_error);
                whole = false;
            }
        }
        // Values that never reach the disk are not written either.
        bool synced = step("sync " + std::string(file.name)) && fsync(fd) == 0;
        if (close(fd) != 0) synced = false;
        if (whole && !synced) {
            g_.print("%s", file.write_error);
            whole = false;
        }
        return whole;
    }

    // The one step that makes the new game the saved game. Where the previous game
    // is left afterwards goes to previous_.
    Outcome put_in_place(const std::string& fresh) {
        const std::string save = place_.path();
        if (place_.kind == Place::Kind::missing)
            return step("rename " + fresh_name(place_.name)) && rename(fresh.c_str(), save.c_str()) == 0
                       ? Outcome::done
                       : Outcome::failed;
        if (step("exchange") &&
            renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, save.c_str(), RENAME_EXCHANGE) == 0) {
            previous_ = fresh;
            return Outcome::done;
        }
        if (errno != EINVAL && errno != ENOSYS) return cannot_swap(errno) ? Outcome::cannot_swap : Outcome::failed;

        // No exchange here: the old game aside, the new one in, the old one gone.
        const std::string old = join(place_.parent, old_name(place_.name));
        if (!step("set aside") || rename(save.c_str(), old.c_str()) != 0)
            return cannot_swap(errno) ? Outcome::cannot_swap : Outcome::failed;
        if (!step("move in") || rename(fresh.c_str(), save.c_str()) != 0) {
            rename(old.c_str(), save.c_str());
            return Outcome::failed;
        }
        previous_ = old;
        return Outcome::done;
    }

    // Temporaries beside the files in `dir`, renamed over them once all are written;
    // `dir` is locked meanwhile, for it may be a place other game directories share
    // (a mounted one).
    void write_in_place(const std::string& dir) {
        if (locks_) locks_->add(dir);
        std::vector<std::string> temps;
        auto discard = [&temps] {
            for (const std::string& t : temps) unlink(t.c_str());
        };
        bool whole = true;
        for (size_t i = 0; i < files_.size(); ++i) {
            std::string temp = join(dir, std::string(files_[i].name) + ".new");
            unlink(temp.c_str());  // left over from a save that never finished
            struct stat old {};
            if (!can_replace(join(dir, files_[i].name), old)) {
                g_.print("%s", files_[i].open_error);
                discard();
                return;
            }
            int fd = create(temp, i, old);
            if (fd < 0) {
                discard();
                return;
            }
            temps.push_back(temp);
            whole = write_table(fd, i) && whole;
        }
        if (!whole) {
            discard();
            return;
        }
        for (size_t i = 0; i < files_.size(); ++i) {
            if (!step("rename " + std::string(files_[i].name)) ||
                rename(temps[i].c_str(), join(dir, files_[i].name).c_str()) != 0) {
                g_.print("%s", files_[i].open_error);
                temps.erase(temps.begin(), temps.begin() + static_cast<long>(i));
                discard();
                return;
            }
        }
        sync_directory(dir);
    }

    Engine& g_;
    const std::vector<SaveFile>& files_;
    std::vector<Table> tables_;
    Place place_;
    std::optional<Locks> locks_;
    std::vector<std::string> carried_;  // the other files of "save", by name
    mode_t mode_ = 0;                   // the modes of the saved-game directory
    std::string previous_;              // the previous game once the new one is in place
};

}  // namespace

void Engine::save() {
    print("%s", profile.save_start);
    Saver(*this).run();
}

void Engine::load() {
    Locks locks(LOCK_SH);
    // The saved-game directory; a saved game set aside by a save that died before
    // its new one was in place; or else the game directory itself.
    Place place = locate_locked(locks);
    std::string from = ".";
    if (place.kind == Place::Kind::directory) from = place.path();
    if (place.kind == Place::Kind::missing) {
        std::string old = find_entry(place.parent, old_name(place.name), true);
        if (!old.empty()) from = old;
    }
    locks.add(from);  // where a save writes the files one by one
    print("%s", profile.load_start);

    // Everything is read before anything is taken, all from the one directory opened
    // here: a file shorter than its table leaves the rest of that table as it is now.
    std::vector<Table> tables = saved_tables(*this);
    std::vector<std::vector<int16_t>> loaded;
    int dir = open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int failure = dir < 0 ? errno : 0;
    for (size_t i = 0; i < tables.size() && failure == 0; ++i) {
        loaded.emplace_back(tables[i].values, tables[i].values + tables[i].size);
        if (read_values(dir, profile.save_files[i].name, loaded[i], tables[i].size) < 0) failure = errno;
    }
    if (dir >= 0) close(dir);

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
