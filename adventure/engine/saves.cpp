// Saved games: one small file per world table in the "save" directory, each the
// table's values as 16-bit integers, low byte first, from element 0, no header.
//
// A save is one step for the player's saved game, whatever happens on the way: the
// new game is written whole into a fresh directory beside "save" (".save.new"), with
// everything else "save" holds (the other parts' games, a player's own files) carried
// over as hard links, flushed to the disk, and then swapped with "save" in one
// exchange. Until that exchange "save" holds the previous game untouched; after it,
// the new one. A save that fails says so and the game goes on.
//
// Where the file system cannot exchange two directories, the old one is set aside as
// ".save.old" and the new one renamed in; should the program die between the two, the
// next load reads ".save.old" and the next save puts it back. A save killed half-way
// leaves only ".save.new" or ".save.old" behind, which no load reads and the next save
// removes.
//
// Where no directory can be made beside "save" (a plain file named "save", or a game
// directory we may not write), the files are written under temporary names in place
// and renamed one by one: as safe as the directory allows, but not one step.
//
// A load reads every file before it touches the game, and takes nothing from a saved
// game that is missing, unreadable or names no location of this part.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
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

std::string join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names beside "save" that a save in progress uses.
std::string fresh_name(const std::string& save) { return "." + save + ".new"; }
std::string old_name(const std::string& save) { return "." + save + ".old"; }

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// A saved-game file can be (re)created under this name: nothing is in the way, or a
// file we may overwrite.
bool can_replace(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT;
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

bool copy_file(const std::string& from, const std::string& to, mode_t mode) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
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

// The same entry under a new name: files linked (copied where they cannot be),
// directories built anew with their contents carried the same way, links as links.
// What else a directory may hold (pipes, sockets) a saved game never needs.
bool carry(const std::string& from, const std::string& to) {
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return link(from.c_str(), to.c_str()) == 0 || copy_file(from, to, st.st_mode);
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<size_t>(st.st_size) + 1);
        ssize_t n = readlink(from.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) return false;
        return symlink(std::string(target.data(), static_cast<size_t>(n)).c_str(), to.c_str()) == 0;
    }
    if (!S_ISDIR(st.st_mode)) return true;
    if (mkdir(to.c_str(), 0700) != 0) return false;
    for (const std::string& name : entries_of(from))
        if (!carry(join(from, name), join(to, name))) return false;
    return chmod(to.c_str(), st.st_mode & 07777) == 0 && sync_directory(to);
}

// Reads at most `size` values; what the file holds beyond them is ignored. Returns the
// number of values read, or -1 with errno set.
long read_values(const std::string& name, std::vector<int16_t>& into, size_t size) {
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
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
        find_save();
        if (kind_ == Kind::stuck) {
            g_.print("%s", files_[0].open_error);
            return;
        }
        if (kind_ == Kind::in_place) {
            write_in_place(parent_);
            return;
        }
        clear_leftovers();
        const std::string fresh = join(parent_, fresh_name(name_));
        if (!step("make " + fresh_name(name_)) || mkdir(fresh.c_str(), 0777) != 0) {
            // A game directory we may not write, with a "save" we may: the files go
            // into "save" as they did before there was a directory to swap.
            if ((errno == EACCES || errno == EPERM) && kind_ == Kind::existing) {
                write_in_place(save_);
                return;
            }
            g_.print("%s", files_[0].open_error);
            return;
        }
        if (!fill(fresh)) {
            remove_tree(fresh);
            return;
        }
        if (!put_in_place(fresh)) {
            g_.print("%s", files_[0].open_error);
            remove_tree(fresh);
            return;
        }
        // The new game is in "save" now; what follows only tidies up.
        if (step("sync game directory")) sync_directory(parent_);
        if (!previous_.empty() && step("remove old")) remove_tree(previous_);
    }

private:
    enum class Kind { existing, missing, in_place, stuck };

    // Asks the save's hook before a file operation: false, with errno set, when the
    // operation is to fail.
    bool step(const std::string& what) {
        if (!g_.save_step) return true;
        int e = g_.save_step(what);
        if (e == 0) return true;
        errno = e;
        return false;
    }

    // "save" in any case; through a link to a directory, where it points. A save that
    // was set aside and never replaced is put back first.
    void find_save() {
        std::string found = find_entry(".", "save", true);
        if (found.empty()) {
            std::string old = find_entry(".", old_name("save"), true);
            if (!old.empty()) {
                std::string back = base_name(old).substr(1, base_name(old).size() - 5);
                // Without it, a new "save" would lose what the old one holds.
                if (!exists(back) && (!step("put back " + back) || rename(old.c_str(), back.c_str()) != 0)) {
                    kind_ = Kind::stuck;
                    return;
                }
                found = find_entry(".", "save", true);
            }
        }
        if (found.empty()) {
            parent_ = ".";
            name_ = "save";
            save_ = "./save";
            kind_ = exists(save_) ? Kind::in_place : Kind::missing;
            return;
        }
        kind_ = Kind::existing;
        struct stat st {};
        if (lstat(found.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = realpath(found.c_str(), nullptr)) {
                std::string r = real;
                free(real);
                size_t slash = r.find_last_of('/');
                parent_ = slash == 0 ? "/" : r.substr(0, slash);
                name_ = r.substr(slash + 1);
                save_ = r;
                return;
            }
        }
        parent_ = ".";
        name_ = base_name(found);
        save_ = found;
    }

    // What a save killed on its way left beside "save".
    void clear_leftovers() {
        for (const std::string& entry : entries_of(parent_)) {
            bool fresh = strcasecmp(entry.c_str(), fresh_name(name_).c_str()) == 0;
            bool old = strcasecmp(entry.c_str(), old_name(name_).c_str()) == 0;
            if ((fresh || (old && kind_ == Kind::existing)) && step("remove " + entry))
                remove_tree(join(parent_, entry));
        }
    }

    bool is_own(const std::string& name) const {
        for (const SaveFile& f : files_)
            if (name == f.name || name == std::string(f.name) + ".new") return true;
        return false;
    }

    // The new directory: everything of "save" that is not this part's game, then the
    // part's files, all flushed to the disk.
    bool fill(const std::string& fresh) {
        if (kind_ == Kind::existing) {
            if (access(save_.c_str(), W_OK | X_OK) != 0) {
                g_.print("%s", files_[0].open_error);
                return false;
            }
            for (const std::string& name : entries_of(save_)) {
                if (is_own(name)) continue;
                std::string from = join(save_, name), to = join(fresh, name);
                struct stat st {};
                bool file = lstat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode);
                if (file && step("link " + name) && link(from.c_str(), to.c_str()) == 0) continue;
                if (!step("copy " + name) || !carry_copy(from, to, file, st.st_mode)) {
                    g_.print("%s", files_[0].open_error);
                    return false;
                }
            }
        }
        bool whole = true;
        for (size_t i = 0; i < files_.size(); ++i) {
            if (kind_ == Kind::existing && !can_replace(join(save_, files_[i].name))) {
                g_.print("%s", files_[i].open_error);
                return false;
            }
            int fd = create(join(fresh, files_[i].name), i);
            if (fd < 0) return false;
            whole = write_table(fd, i) && whole;
        }
        if (!whole) return false;  // a saved game with values missing is no saved game
        if (kind_ == Kind::existing) {
            struct stat st {};
            if (stat(save_.c_str(), &st) == 0) chmod(fresh.c_str(), st.st_mode & 07777);
        }
        if (!step("sync " + fresh_name(name_)) || !sync_directory(fresh)) {
            g_.print("%s", files_[0].open_error);
            return false;
        }
        return true;
    }

    bool carry_copy(const std::string& from, const std::string& to, bool file, mode_t mode) {
        unlink(to.c_str());  // a link that failed half-way
        return file ? copy_file(from, to, mode) : carry(from, to);
    }

    // Creates file i of the game (nothing may be there), or prints its text.
    int create(const std::string& path, size_t i) {
        int fd = step("create " + std::string(files_[i].name))
                     ? open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                     : -1;
        if (fd < 0) g_.print("%s", files_[i].open_error);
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

    // The one step that makes the new game the saved game.
    // Where the previous game is left afterwards goes to previous_.
    bool put_in_place(const std::string& fresh) {
        if (kind_ == Kind::missing)
            return step("rename " + fresh_name(name_)) && rename(fresh.c_str(), save_.c_str()) == 0;
        if (step("exchange") &&
            renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, save_.c_str(), RENAME_EXCHANGE) == 0) {
            previous_ = fresh;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) return false;

        // No exchange here: the old game aside, the new one in, the old one gone.
        const std::string old = join(parent_, old_name(name_));
        if (!step("set aside") || rename(save_.c_str(), old.c_str()) != 0) return false;
        if (!step("move in") || rename(fresh.c_str(), save_.c_str()) != 0) {
            int e = errno;
            rename(old.c_str(), save_.c_str());
            errno = e;
            return false;
        }
        previous_ = old;
        return true;
    }

    // Temporaries beside the files in `dir`, renamed over them once all are written.
    void write_in_place(const std::string& dir) {
        std::vector<std::string> temps;
        auto discard = [&temps] {
            for (const std::string& t : temps) unlink(t.c_str());
        };
        bool whole = true;
        for (size_t i = 0; i < files_.size(); ++i) {
            std::string temp = join(dir, std::string(files_[i].name) + ".new");
            unlink(temp.c_str());  // left over from a save that never finished
            if (!can_replace(join(dir, files_[i].name))) {
                g_.print("%s", files_[i].open_error);
                discard();
                return;
            }
            int fd = create(temp, i);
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
    Kind kind_ = Kind::missing;
    std::string parent_;  // the directory that holds "save"
    std::string name_;    // "save" as it is spelt there
    std::string save_;    // the path of "save" (the game directory for in_place)
    std::string previous_;  // the previous game once the new one is in place
};

}  // namespace

void Engine::save() {
    print("%s", profile.save_start);
    Saver(*this).run();
}

void Engine::load() {
    // "save" in any case; a saved game set aside by a save that died before its new
    // one was in place; or else the game directory itself.
    std::string from = find_entry(".", "save", true);
    if (from.empty()) from = find_entry(".", old_name("save"), true);
    if (from.empty()) from = ".";
    print("%s", profile.load_start);

    // Everything is read before anything is taken: a file shorter than its table
    // leaves the rest of that table as it is now.
    std::vector<Table> tables = saved_tables(*this);
    std::vector<std::vector<int16_t>> loaded;
    int failure = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        loaded.emplace_back(tables[i].values, tables[i].values + tables[i].size);
        if (read_values(join(from, profile.save_files[i].name), loaded[i], tables[i].size) < 0) {
            failure = errno;
            break;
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
