// Saved games: one small file per world table in the saved-game directory ("save" in
// the game directory, any case; through a link, where it leads), each the table's
// values as 16-bit integers, low byte first, from element 0, no header.
//
// The saved-game directory is made once, with the player's umask, and never renamed
// or replaced: a save touches only the part's own files in it. A save holds a lock on
// that directory (a load shares it) and writes every table under a temporary name
// ("locs.kes.new"), flushed, then the part's marker ("commit.kes"), flushed: from there
// the save is made. It then renames the temporaries over the tables and removes the
// marker. A marker counts only beside temporaries that are each gone (renamed already)
// or a plain file of exactly its table's size: then a load reads the temporaries still
// there in place of their tables, and the next save finishes the renames first. Any
// other marker, and temporaries without one, are thrown away by the next save. So a
// kill at any moment leaves the old game or the new one, whole, and a failure before
// the marker is told and leaves the old one as it was.
//
// Nothing is read or written through a link but the saved-game directory itself. Where
// a plain file named "save" is in the way, the game directory serves as the saved-game
// directory. What earlier builds left beside the saved-game directory is dealt with in
// one place below (`EarlierLayout`).
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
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

std::string temporary_of(const std::string& table) { return table + ".new"; }

// The part's commit marker: "commit." and the part's extension.
std::string marker_of(const std::vector<SaveFile>& files) {
    const std::string first = files[0].name;
    return "commit" + first.substr(first.find('.'));
}

// Asks before a file operation whether it is to fail (tests stop or fail a save at each
// step): false, with errno set, when it is.
using Step = std::function<bool(const std::string& what)>;
const Step always = [](const std::string&) { return true; };

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int open_directory(const std::string& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

std::string join(const std::string& dir, const std::string& name) { return dir == "." ? name : dir + "/" + name; }

// The names in the open directory `fd`, which stays open; false, with errno set, when
// it cannot be read to its end.
bool list(int fd, std::vector<std::string>& names) {
    const int own = fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* d = own < 0 ? nullptr : fdopendir(own);
    if (!d) {
        const int error = errno;
        if (own >= 0) close(own);
        errno = error;
        return false;
    }
    errno = 0;
    while (struct dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
        errno = 0;
    }
    const int error = errno;
    closedir(d);
    errno = error;
    return error == 0;
}

bool list(const std::string& path, std::vector<std::string>& names) {
    const Fd dir(open_directory(path));
    return dir.get() >= 0 && list(dir.get(), names);
}

// What a directory entry is, looked at without following a link.
enum class Entry { missing, directory, file, link, other, unknown };

Entry entry_at(int dir, const std::string& name, struct stat& st) {
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::missing : Entry::unknown;
    if (S_ISDIR(st.st_mode)) return Entry::directory;
    if (S_ISREG(st.st_mode)) return Entry::file;
    if (S_ISLNK(st.st_mode)) return Entry::link;
    return Entry::other;
}

Entry entry_at(int dir, const std::string& name) {
    struct stat st {};
    return entry_at(dir, name, st);
}

// Removes the entry `name` of `dir` that is no directory; true when it is gone.
bool remove_entry(int dir, const std::string& name, const Step& step) {
    if (!step("remove " + name)) return false;
    return unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT;
}

// ---------------------------------------------------------------- where the games are

// The saved-game directory, as found without changing anything. Paths are relative to
// the game directory.
struct SaveDir {
    enum class State { found, missing, unknown };
    State state = State::unknown;
    int error = EIO;     // why, when unknown
    std::string path;    // the saved-game directory ("." where a plain file "save" is in the way)
    std::string parent;  // the directory that holds it ("" for the game directory itself)
    std::string name;    // its name there
    std::vector<std::string> game_dir;  // the game directory's names, where it could be listed
    bool game_dir_listed = false;
};

// Looks up the saved-game directory. A lookup that fails makes it unknown, never
// missing: only a name looked up and not there is missing.
SaveDir locate(const Step& step) {
    SaveDir where;
    where.game_dir_listed = step("list .") && list(".", where.game_dir);
    if (!where.game_dir_listed) {
        where.error = errno;
        // A game directory we may enter but not read: "save" is looked up by this
        // spelling alone.
        if (where.error != EACCES) return where;
    }
    const std::vector<std::string> names = where.game_dir_listed ? where.game_dir : std::vector<std::string>{"save"};
    std::vector<std::string> spellings;  // the exact one first
    for (const std::string& n : names)
        if (strcasecmp(n.c_str(), "save") == 0) spellings.insert(n == "save" ? spellings.begin() : spellings.end(), n);

    enum class Found { nothing, directory, plain_file, dead_link } found = Found::nothing;
    std::string spelt = "save";
    for (const std::string& s : spellings) {
        struct stat st {};
        Found is;
        if (!step("stat " + s)) return where;
        if (stat(s.c_str(), &st) == 0) {
            is = S_ISDIR(st.st_mode) ? Found::directory : Found::plain_file;
        } else if (errno != ENOENT) {
            where.error = errno;
            return where;
        } else {
            const Entry e = entry_at(AT_FDCWD, s);
            if (e == Entry::missing) continue;  // looked up by its name, and not there
            if (e != Entry::link) {
                where.error = e == Entry::unknown ? errno : EIO;
                return where;
            }
            is = Found::dead_link;  // to a directory not made yet
        }
        if (found == Found::nothing || is == Found::directory) {
            found = is;
            spelt = s;
        }
        if (is == Found::directory) break;
    }
    if (found == Found::plain_file) {
        where.state = SaveDir::State::found;
        where.path = ".";
        return where;
    }
    // Through a link, the directory it leads to, which its own directory holds.
    std::string target = spelt;
    if (found != Found::nothing) {
        struct stat st {};
        if (!step("read " + spelt) || lstat(spelt.c_str(), &st) != 0) {
            where.error = errno;
            return where;
        }
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> buffer(PATH_MAX + 1);
            const ssize_t n = readlink(spelt.c_str(), buffer.data(), buffer.size());
            if (n <= 0 || n >= static_cast<ssize_t>(buffer.size())) {
                where.error = n < 0 ? errno : ENAMETOOLONG;
                return where;
            }
            target.assign(buffer.data(), static_cast<size_t>(n));
            while (target.size() > 1 && target.back() == '/') target.pop_back();
        }
    }
    const size_t slash = target.find_last_of('/');
    where.parent = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    where.name = target.substr(slash + 1);
    where.path = found == Found::directory ? spelt : target;
    if (where.name.empty() || where.name == "." || where.name == "..") {
        where.error = EINVAL;
        return where;
    }
    where.state = found == Found::directory ? SaveDir::State::found : SaveDir::State::missing;
    return where;
}

// ---------------------------------------------------------------- what earlier builds left

// Earlier builds swapped whole saved-game directories: beside it they left ".save.old"
// (the game set aside while a new one was moved in) and ".save.new" or
// ".save.new-XXXXXX" (a new one not yet moved in), with "save" spelt as the saved-game
// directory is. A game set aside where there is no saved-game directory is loaded from
// and put back by the next save. A leftover is removed only where it is a directory of
// exactly such a name holding nothing but the game's tables and their temporaries,
// file by file; anything else is somebody's and stays.
class EarlierLayout {
public:
    // Looks beside `where`; false, with errno set, when that look fails.
    bool look(const SaveDir& where, const Step& step) {
        if (where.name.empty()) return true;  // the game directory itself holds the games
        parent_ = where.parent;
        const std::string old = "." + where.name + ".old", fresh = "." + where.name + ".new";
        std::vector<std::string> names;
        if (parent_ == "." && where.game_dir_listed) {
            names = where.game_dir;  // listed once already
        } else if (!step("list " + parent_) || !list(parent_, names)) {
            // A directory we may search but not read: its exact names are looked up.
            if (errno != EACCES) return false;
            names = {old, fresh};
        }
        for (const std::string& n : names) {
            const bool is_old = n == old;
            // (".save.new-" and six letters or digits: a made-up name.)
            const bool is_fresh =
                n.compare(0, fresh.size(), fresh) == 0 &&
                (n.size() == fresh.size() || (n.size() == fresh.size() + 7 && n[fresh.size()] == '-'));
            if (!is_old && !is_fresh) continue;
            if (!step("stat " + n)) return false;
            const Entry e = entry_at(AT_FDCWD, join(parent_, n));
            if (e == Entry::unknown) return false;
            if (e != Entry::directory) continue;  // not what an earlier build left
            if (is_old && where.state == SaveDir::State::missing)
                set_aside_ = join(parent_, n);
            else
                leftovers_.push_back(n);
        }
        return true;
    }

    // A game set aside, to be loaded from where there is no saved-game directory; "" for none.
    const std::string& set_aside() const { return set_aside_; }

    // Removes the leftovers that hold nothing but tables (of any part) and temporaries.
    void remove_leftovers(const Step& step) const {
        Fd parent(leftovers_.empty() ? -1 : open_directory(parent_));
        for (const std::string& n : leftovers_) {
            const int directory_only = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
            const Fd dir(parent.get() < 0 ? -1 : openat(parent.get(), n.c_str(), directory_only));
            std::vector<std::string> names;
            if (dir.get() < 0 || !list(dir.get(), names)) continue;
            bool ours = true;
            for (const std::string& name : names)
                ours = ours && is_table_or_temporary(name) && entry_at(dir.get(), name) == Entry::file;
            if (!ours) continue;
            bool emptied = true;
            for (const std::string& name : names) emptied = remove_entry(dir.get(), name, step) && emptied;
            if (emptied && step("remove " + n)) unlinkat(parent.get(), n.c_str(), AT_REMOVEDIR);
        }
    }

private:
    static bool is_table_or_temporary(const std::string& name) {
        for (const Profile* p : {&part_one_profile(), &part_two_profile(), &part_three_profile()})
            for (const SaveFile& f : p->save_files)
                if (name == f.name || name == temporary_of(f.name)) return true;
        return false;
    }

    std::string parent_;
    std::string set_aside_;
    std::vector<std::string> leftovers_;
};

// ---------------------------------------------------------------- a save not finished

// What a marker in the saved-game directory stands for.
enum class Unfinished {
    none,     // no marker: the tables are the game
    made,     // a save made and not finished: its temporaries still there are the game
    spoiled,  // a marker beside temporaries it cannot vouch for: the tables are the game
    unknown,  // it could not be looked at (errno set)
};

// A made save is a plain-file marker beside temporaries that are each either gone or a
// plain file of exactly its table's size. Loads and saves both go by this, under the lock.
Unfinished unfinished_save(int dir, const std::vector<SaveFile>& files, const std::vector<Table>& tables,
                           const Step& step) {
    const std::string marker = marker_of(files);
    if (!step("stat " + marker)) return Unfinished::unknown;
    switch (entry_at(dir, marker)) {
    case Entry::missing: return Unfinished::none;
    case Entry::unknown: return Unfinished::unknown;
    case Entry::file: break;
    default: return Unfinished::spoiled;
    }
    bool whole = true;
    for (size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        const Entry e = entry_at(dir, temporary_of(files[i].name), st);
        if (e == Entry::unknown) return Unfinished::unknown;
        whole = whole && (e == Entry::missing ||
                          (e == Entry::file && static_cast<size_t>(st.st_size) == tables[i].size * 2));
    }
    return whole ? Unfinished::made : Unfinished::spoiled;
}

// ---------------------------------------------------------------- the lock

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

// ---------------------------------------------------------------- reading

// Reads at most `into.size()` values of the plain file `name` in `dir`; what the file
// holds beyond them is ignored. Returns false with errno set when it cannot be read: ELOOP
// for a link, EINVAL for anything but a plain file.
bool read_values(int dir, const std::string& name, std::vector<int16_t>& into) {
    // Not blocking: a pipe in its place would wait for a writer for ever.
    Fd fd(openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::vector<unsigned char> bytes(into.size() * 2);
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    const size_t values = got / 2;  // half a value at the end is no value
    for (size_t k = 0; k < values; ++k)
        into[k] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8));
    return true;
}

// ---------------------------------------------------------------- saving

// One save of the running game. What it has to tell is kept in said_ until the lock is
// given up.
class Saver {
public:
    explicit Saver(Engine& g)
        : g_(g), files_(g.profile.save_files), tables_(saved_tables(g)), marker_(marker_of(files_)),
          step_([this](const std::string& what) { return step(what); }) {}

    std::string run() {
        Fd dir(open_or_make());
        if (dir.get() < 0) return fail();
        const Lock lock(dir.get(), LOCK_EX, step("lock"));
        earlier_.remove_leftovers(step_);
        if (!tidy(dir.get())) return fail();
        if (!write_temporaries(dir.get())) {
            discard(dir.get());
            return said_;
        }
        if (commit(dir.get()) == Commit::not_made) {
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
        const int e = g_.save_step(what);
        if (e == 0) return true;
        errno = e;
        return false;
    }

    bool sync(int fd, const std::string& what) { return step(what) && fsync(fd) == 0; }

    // The part's text for a save that cannot be made.
    std::string fail() { return said_ += files_[0].open_error; }

    // Opens the saved-game directory: made where there is none, or put back where an
    // earlier build set it aside. -1 when there is none to be had.
    int open_or_make() {
        for (int tries = 0; tries < 3; ++tries) {
            const SaveDir where = locate(step_);
            earlier_ = EarlierLayout();
            if (where.state == SaveDir::State::unknown || !earlier_.look(where, step_)) return -1;
            if (where.state == SaveDir::State::found)
                return step("open " + where.path) ? open_directory(where.path) : -1;
            if (!earlier_.set_aside().empty()) {
                // Never over a directory another save made meanwhile.
                const char *from = earlier_.set_aside().c_str(), *to = where.path.c_str();
                const bool back = step("put back") && (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ||
                                                       (errno == EINVAL && rename(from, to) == 0));
                if (!back && errno != EEXIST && errno != ENOENT && errno != ENOTEMPTY) return -1;
                continue;
            }
            // As any file a program makes: the player's umask decides who else may write
            // here, and a setgid game directory hands its group down by itself.
            if (step("make " + where.path) && mkdir(where.path.c_str(), 0777) == 0)
                return open_directory(where.path);
            if (errno != EEXIST) return -1;  // else made meanwhile
        }
        return -1;
    }

    // A save that was made and not finished is finished; the temporaries (and a marker)
    // of one that was not made are thrown away.
    bool tidy(int dir) {
        switch (unfinished_save(dir, files_, tables_, step_)) {
        case Unfinished::made: return finish(dir) == Finished::done;
        case Unfinished::unknown: return false;
        case Unfinished::spoiled:
            if (!remove_entry(dir, marker_, step_)) return false;
            break;
        case Unfinished::none: break;
        }
        for (const SaveFile& f : files_)
            if (!remove_entry(dir, temporary_of(f.name), step_)) return false;
        return true;
    }

    void discard(int dir) {
        for (size_t i = 0; i < temporaries_made_; ++i) unlinkat(dir, temporary_of(files_[i].name).c_str(), 0);
    }

    // Every table under its temporary name, with the owner and modes of the table it is
    // to replace, flushed with the directory. False once it has said why not.
    bool write_temporaries(int dir) {
        // Where the directory has the sticky bit, only the owner of an entry (or of the
        // directory) may replace it.
        struct stat directory {};
        const bool sticky = fstat(dir, &directory) == 0 && (directory.st_mode & S_ISVTX) &&
                            directory.st_uid != geteuid() && geteuid() != 0;
        bool whole = true;
        for (size_t i = 0; i < files_.size(); ++i) {
            const SaveFile& f = files_[i];
            struct stat table {};
            const Entry now = step("stat " + std::string(f.name)) ? entry_at(dir, f.name, table) : Entry::unknown;
            // A table the player may not write is not replaced, nor is a directory in
            // its place; any other entry of its name (a link, a pipe) is replaced by it.
            const bool refused = now == Entry::unknown || now == Entry::directory ||
                                 (now != Entry::missing && sticky && table.st_uid != geteuid()) ||
                                 (now == Entry::file && faccessat(dir, f.name, W_OK, 0) != 0);
            const int new_file = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
            Fd fd(!refused && step("create " + std::string(f.name))
                      ? openat(dir, temporary_of(f.name).c_str(), new_file, 0666)
                      : -1);
            if (fd.get() < 0) {
                said_ += f.open_error;
                return false;
            }
            ++temporaries_made_;
            if (now == Entry::file) keep_owner_and_modes(fd.get(), table);
            whole = write_table(fd.get(), i) && whole;
        }
        if (whole && !sync(dir, "sync temporaries")) {
            fail();
            return false;
        }
        return whole;
    }

    // The owner and group of the table replaced where we may give them, else at least
    // the group; and its modes.
    static void keep_owner_and_modes(int fd, const struct stat& table) {
        struct stat made {};
        if (fstat(fd, &made) == 0 && (made.st_uid != table.st_uid || made.st_gid != table.st_gid) &&
            fchown(fd, table.st_uid, table.st_gid) != 0)
            (void)!fchown(fd, static_cast<uid_t>(-1), table.st_gid);
        fchmod(fd, table.st_mode & 07777);
    }

    // The table's values in one write; every value not written says so, and so does a
    // file that does not reach the disk.
    bool write_table(int fd, size_t i) {
        const SaveFile& file = files_[i];
        const Table& table = tables_[i];
        std::vector<unsigned char> bytes(table.size * 2);
        for (size_t k = 0; k < table.size; ++k) {
            const auto v = static_cast<uint16_t>(table.values[k]);
            bytes[2 * k] = static_cast<unsigned char>(v & 0xff);
            bytes[2 * k + 1] = static_cast<unsigned char>(v >> 8);
        }
        size_t written = 0;
        if (step("write " + std::string(file.name))) {
            while (written < bytes.size()) {
                const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                written += static_cast<size_t>(n);
            }
        }
        for (size_t k = written / 2; k < table.size; ++k) said_ += file.write_error;
        if (written < bytes.size()) return false;
        if (!sync(fd, "sync " + std::string(file.name))) {
            said_ += file.write_error;
            return false;
        }
        return true;
    }

    enum class Commit { made, not_made };

    // The commit point: once the marker is on the disk, the new game is the saved one.
    Commit commit(int dir) {
        Fd mark(step("mark") ? openat(dir, marker_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)
                             : -1);
        if (mark.get() < 0) return Commit::not_made;
        if (sync(mark.get(), "sync mark") && sync(dir, "sync marked")) return Commit::made;
        // Not known to be on the disk: taken back. One that cannot be taken back makes
        // the save, as a load would see it.
        const bool taken_back = (step("take back") && unlinkat(dir, marker_.c_str(), 0) == 0) || errno == ENOENT;
        return taken_back ? Commit::not_made : Commit::made;
    }

    enum class Finished { done, left_undone };

    // Renames the temporaries of a made save over their tables (a failed rename is tried
    // once more), flushes the directory and removes the marker.
    Finished finish(int dir) {
        bool renamed_all = true;
        for (const SaveFile& f : files_) {
            const std::string from = temporary_of(f.name);
            bool renamed = false;
            for (int tries = 0; tries < 2 && !renamed; ++tries)
                renamed = step("rename " + std::string(f.name)) && renameat(dir, from.c_str(), dir, f.name) == 0;
            // A temporary gone was renamed by an earlier try of this save.
            renamed_all = renamed_all && (renamed || entry_at(dir, from) == Entry::missing);
        }
        if (!renamed_all || !sync(dir, "sync renamed")) return Finished::left_undone;
        const bool unmarked = (step("unmark") && unlinkat(dir, marker_.c_str(), 0) == 0) || errno == ENOENT;
        return unmarked ? Finished::done : Finished::left_undone;
    }

    Engine& g_;
    const std::vector<SaveFile>& files_;
    std::vector<Table> tables_;
    const std::string marker_;
    const Step step_;
    EarlierLayout earlier_;
    size_t temporaries_made_ = 0;
    std::string said_;
};

// ---------------------------------------------------------------- loading

// Reads the saved game into `loaded` (every table read before anything is taken, all
// through the one directory opened here); 0, or the errno of what failed.
int read_saved_game(const std::vector<SaveFile>& files, const std::vector<Table>& tables,
                    std::vector<std::vector<int16_t>>& loaded) {
    const SaveDir where = locate(always);
    if (where.state == SaveDir::State::unknown) return where.error;
    std::string from = where.path;
    if (where.state == SaveDir::State::missing) {
        EarlierLayout earlier;
        if (!earlier.look(where, always)) return errno;
        from = earlier.set_aside();
        if (from.empty()) return ENOENT;
    }
    Fd dir(open_directory(from));
    if (dir.get() < 0) return errno;
    const Lock lock(dir.get(), LOCK_SH, true);
    const Unfinished unfinished = unfinished_save(dir.get(), files, tables, always);
    if (unfinished == Unfinished::unknown) return errno;
    for (size_t i = 0; i < tables.size(); ++i) {
        // A file shorter than its table leaves the rest of that table as it is now.
        loaded.emplace_back(tables[i].values, tables[i].values + tables[i].size);
        const std::string table = files[i].name;
        bool read = false;
        if (unfinished == Unfinished::made) {
            read = read_values(dir.get(), temporary_of(table), loaded[i]);
            if (!read && errno != ENOENT) return errno;  // a temporary gone is renamed in
        }
        if (!read && !read_values(dir.get(), table, loaded[i])) return errno;
    }
    return 0;
}

}  // namespace

void Engine::save() {
    print("%s", profile.save_start);
    con.flush();  // on the screen before the save waits for the disk or the lock
    const std::string said = Saver(*this).run();
    if (!said.empty()) print("%s", said.c_str());
}

void Engine::load() {
    print("%s", profile.load_start);
    con.flush();
    std::vector<Table> tables = saved_tables(*this);
    std::vector<std::vector<int16_t>> loaded;
    const int failure = read_saved_game(profile.save_files, tables, loaded);
    if (failure == ENOENT) {
        print("\nThere is no saved game to load.\n");
        return;
    }
    if (failure != 0) {
        print("\nThe saved game cannot be read.\n");
        return;
    }
    // The current location picks the exit mask, the title and the prose.
    const int16_t where = loaded[3][0];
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
