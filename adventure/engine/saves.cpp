// Saved games: one small file per world table in the "save" directory, each the
// table's values as 16-bit integers, low byte first, from element 0, no header.
//
// A save writes every file under a temporary name first and puts them in place only
// when all of them are written, so a save that fails leaves the previous saved game
// whole. A load reads every file before it touches the game, and takes nothing from a
// saved game that is missing, unreadable or names no location of this part.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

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

// Keeps hold of the game directory while we work in "save", and always goes back to it,
// also when the program is ending.
class GameDirectory {
public:
    GameDirectory() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~GameDirectory() {
        back();
        if (home_ >= 0) close(home_);
    }
    GameDirectory(const GameDirectory&) = delete;
    GameDirectory& operator=(const GameDirectory&) = delete;

    // Into "save" (any case). When there is none, the game directory itself holds the
    // saved game.
    bool enter_save(bool create) {
        entered_ = change_dir("save") == 0;
        if (!entered_ && create && mkdir("save", 0777) == 0) entered_ = change_dir("save") == 0;
        return entered_;
    }
    void back() {
        if (!entered_) return;
        if (home_ < 0 || fchdir(home_) != 0) (void)!chdir("..");
        entered_ = false;
    }

private:
    int home_;
    bool entered_ = false;
};

std::string temporary_name(const char* name) { return std::string(name) + ".new"; }

// A saved-game file can be (re)created under this name: nothing is in the way, or a
// file we may overwrite.
bool can_replace(const char* name) {
    struct stat st {};
    if (stat(name, &st) != 0) return errno == ENOENT;
    return !S_ISDIR(st.st_mode) && access(name, W_OK) == 0;
}

void discard(const std::vector<std::string>& written) {
    for (const std::string& name : written) unlink(name.c_str());
}

// Reads at most `size` values; what the file holds beyond them is ignored. Returns the
// number of values read, or -1 with errno set.
long read_values(const char* name, std::vector<int16_t>& into, size_t size) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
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

}  // namespace

void Engine::save() {
    GameDirectory dir;
    dir.enter_save(true);
    print("%s", profile.save_start);

    std::vector<Table> tables = saved_tables(*this);
    std::vector<std::string> written;
    bool whole = true;
    for (size_t i = 0; i < profile.save_files.size(); ++i) {
        const SaveFile& file = profile.save_files[i];
        std::string temp = temporary_name(file.name);
        unlink(temp.c_str());  // left over from a save that never finished
        int fd = can_replace(file.name)
                     ? open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                     : -1;
        if (fd < 0) {
            print("%s", file.open_error);
            discard(written);
            throw GameExit{1};  // `dir` takes us back to the game directory
        }
        written.push_back(temp);
        for (size_t k = 0; k < tables[i].size; ++k) {
            uint16_t v = static_cast<uint16_t>(tables[i].values[k]);
            const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xff),
                                            static_cast<unsigned char>(v >> 8)};
            if (write(fd, bytes, 2) != 2) {
                print("%s", file.write_error);
                whole = false;
            }
        }
        if (close(fd) != 0) whole = false;
    }

    // A saved game with values missing is no saved game: keep the previous one.
    if (!whole) {
        discard(written);
        return;
    }
    for (size_t i = 0; i < profile.save_files.size(); ++i) {
        const SaveFile& file = profile.save_files[i];
        if (rename(written[i].c_str(), file.name) != 0) {
            print("%s", file.open_error);
            discard({written.begin() + static_cast<long>(i), written.end()});
            throw GameExit{1};
        }
    }
}

void Engine::load() {
    GameDirectory dir;
    dir.enter_save(false);
    print("%s", profile.load_start);

    // Everything is read before anything is taken: a file shorter than its table
    // leaves the rest of that table as it is now.
    std::vector<Table> tables = saved_tables(*this);
    std::vector<std::vector<int16_t>> loaded;
    int failure = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        loaded.emplace_back(tables[i].values, tables[i].values + tables[i].size);
        if (read_values(profile.save_files[i].name, loaded[i], tables[i].size) < 0) {
            failure = errno;
            break;
        }
    }
    dir.back();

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
