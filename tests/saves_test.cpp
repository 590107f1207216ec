// Saved games: the bytes of every file, where they go, long and short files, and the
// saved games that must not be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_console.h"
#include "part1.h"
#include "part2.h"
#include "part3.h"
#include "run_program.h"

namespace fs = std::filesystem;
using kest::Engine;
using kest::GameExit;
using kest::test::FakeConsole;

namespace {

using Bytes = std::vector<unsigned char>;

std::unique_ptr<Engine> make_game(int part, FakeConsole& con) {
    switch (part) {
    case 1: return std::make_unique<kest::Part1>(con);
    case 2: return std::make_unique<kest::Part2>(con);
    default: return std::make_unique<kest::Part3>(con);
    }
}

Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A file of `size` zero bytes with a few bytes set: {offset, byte}.
Bytes zeros_with(size_t size, std::vector<std::pair<size_t, unsigned char>> set) {
    Bytes b(size, 0);
    for (auto [at, v] : set) b[at] = v;
    return b;
}

struct WorldTables {
    std::vector<int16_t> locs, obj, stat;
    int16_t cl, coins;
};

WorldTables tables_of(const Engine& g) {
    return {g.location_array, g.objects_array, g.status, g.current_location, g.coins};
}

void expect_tables(const Engine& g, const WorldTables& t) {
    EXPECT_EQ(g.location_array, t.locs);
    EXPECT_EQ(g.objects_array, t.obj);
    EXPECT_EQ(g.status, t.stat);
    EXPECT_EQ(g.current_location, t.cl);
    EXPECT_EQ(g.coins, t.coins);
}

// Fills every table with values that differ from a fresh game's.
void fill(Engine& g, int seed) {
    for (size_t k = 0; k < g.location_array.size(); ++k) g.location_array[k] = static_cast<int16_t>(seed + k);
    for (size_t k = 0; k < g.objects_array.size(); ++k) g.objects_array[k] = static_cast<int16_t>(seed - k);
    for (size_t k = 0; k < g.status.size(); ++k) g.status[k] = static_cast<int16_t>(seed * 2 + k);
    g.current_location = static_cast<int16_t>(1 + seed % 30);
    g.coins = static_cast<int16_t>(seed + 5);
}

// The names in a directory, sorted.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every test runs in an empty game directory of its own.
class SavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        char tmpl[] = "/tmp/kest-saves-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_, old_;
};

// ---------------------------------------------------------------- the bytes

struct FileBytes {
    const char* name;
    Bytes expected;
};

struct PartBytes {
    int part;
    std::function<void(Engine&)> set;
    std::vector<FileBytes> files;
};

TEST_F(SavesTest, EachFileHoldsItsTableLowByteFirstFromElementZero) {
    const std::vector<PartBytes> cases = {
        {1,
         [](Engine& g) {
             g.location_array[0] = 1;       // the leprechaun flag
             g.location_array[62] = 0x1234;
             g.objects_array[1] = -2;
             g.objects_array[64] = 300;
             g.objects_array[65] = -1;
             g.status[5] = 258;
             g.current_location = 62;
             g.coins = 99;  // part one has no money file
         },
         {{"locs.kes", zeros_with(126, {{0, 0x01}, {124, 0x34}, {125, 0x12}})},
          {"obj.kes", zeros_with(132, {{2, 0xfe}, {3, 0xff}, {128, 0x2c}, {129, 0x01}, {130, 0xff}, {131, 0xff}})},
          {"stat.kes", zeros_with(12, {{10, 0x02}, {11, 0x01}})},
          {"cl.kes", {0x3e, 0x00}}}},
        {2,
         [](Engine& g) {
             g.location_array[41] = 37;
             g.objects_array[31] = -3;
             g.status[0] = 1;
             g.current_location = 41;
         },
         {{"locs.ke2", zeros_with(84, {{82, 0x25}})},
          {"obj.ke2", zeros_with(64, {{62, 0xfd}, {63, 0xff}})},
          {"stat.ke2", {0x01, 0x00}},
          {"cl.ke2", {0x29, 0x00}}}},
        {3,
         [](Engine& g) {
             g.location_array[61] = -32768;
             g.objects_array[0] = 7;
             g.objects_array[45] = 513;
             g.status[4] = 4;
             g.current_location = 60;
             g.coins = 25;
         },
         {{"locs.ke3", zeros_with(124, {{123, 0x80}})},
          {"obj.ke3", zeros_with(92, {{0, 0x07}, {90, 0x01}, {91, 0x02}})},
          {"stat.ke3", zeros_with(10, {{8, 0x04}})},
          {"cl.ke3", {0x3c, 0x00}},
          {"csh.ke3", {0x19, 0x00}}}},
    };
    for (const PartBytes& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.part));
        FakeConsole con;
        auto g = make_game(c.part, con);
        c.set(*g);
        g->save();
        // Twice: a save rewrites its files, it never appends.
        g->save();
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, c.files.size()) << "nothing but the saved game in save/";
        for (const FileBytes& f : c.files) EXPECT_EQ(read_bytes(dir_ / "save" / f.name), f.expected) << f.name;
        EXPECT_EQ(fs::current_path(), dir_);
        fs::remove_all(dir_ / "save");
    }
}

TEST_F(SavesTest, SaveAndLoadPrintTheirTextsAndNothingMore) {
    struct Case {
        int part;
        const char* save_text;
        const char* load_text;
    };
    const Case cases[] = {
        {1, "Saving data...           ", "Loading file...          "},
        {2, "Saving data...           ", "Loading file...          <CLS>"},
        {3, "Saving data...", "Loading file..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.part));
        FakeConsole con;
        auto g = make_game(c.part, con);
        fill(*g, 10 * c.part);
        WorldTables saved = tables_of(*g);
        g->save();
        EXPECT_EQ(con.take(), c.save_text);

        FakeConsole con2;
        auto fresh = make_game(c.part, con2);
        fresh->l = 5;
        fresh->load();
        EXPECT_EQ(con2.take(), c.load_text);
        WorldTables want = saved;
        if (c.part != 3) want.coins = 0;  // only part three saves the money
        expect_tables(*fresh, want);
        // Part two describes the location anew; parts one and three only when it changed.
        EXPECT_EQ(fresh->l, c.part == 2 ? 0 : 5);
        fs::remove_all(dir_ / "save");
    }
}

TEST_F(SavesTest, LeprechaunFlagTravelsAsFirstValueOfLocs) {
    FakeConsole con;
    kest::Part1 g(con);
    g.current_location = 47;
    g.leprechaun_flag() = 1;
    g.save();
    Bytes locs = read_bytes(dir_ / "save" / "locs.kes");
    ASSERT_EQ(locs.size(), 126u);
    EXPECT_EQ(locs[0], 0x01);
    EXPECT_EQ(locs[1], 0x00);

    FakeConsole con2;
    kest::Part1 fresh(con2);
    fresh.load();
    EXPECT_EQ(fresh.leprechaun_flag(), 1);
}

// ---------------------------------------------------------------- long and short files

TEST_F(SavesTest, LongFilesOfOldSavedGamesLoadLikeExactOnes) {
    // Part one's old saved games: the table's values, then more bytes up to
    // size x elements (63 x 126 and 66 x 132).
    Bytes locs = zeros_with(126, {{0, 0x01}, {2, 0x21}, {124, 0x10}});
    Bytes obj = zeros_with(132, {{2, 0xff}, {3, 0xff}, {126, 0x05}, {128, 0x1f}});
    Bytes stat = zeros_with(12, {{0, 0x01}, {10, 0x02}});
    Bytes cl = {0x05, 0x00};

    auto load_from = [&](size_t locs_len, size_t obj_len) {
        fs::create_directories(dir_ / "save");
        Bytes l = locs, o = obj;
        l.resize(locs_len, 0x7f);
        o.resize(obj_len, 0x7f);
        write_bytes(dir_ / "save" / "locs.kes", l);
        write_bytes(dir_ / "save" / "obj.kes", o);
        write_bytes(dir_ / "save" / "stat.kes", stat);
        write_bytes(dir_ / "save" / "cl.kes", cl);
        FakeConsole con;
        kest::Part1 g(con);
        fill(g, 3);
        g.load();
        return tables_of(g);
    };
    WorldTables exact = load_from(126, 132);
    WorldTables old = load_from(63 * 126, 66 * 132);

    std::vector<int16_t> want_locs(63, 0);
    want_locs[0] = 1;
    want_locs[1] = 33;
    want_locs[62] = 16;
    std::vector<int16_t> want_obj(66, 0);
    want_obj[1] = -1;
    want_obj[63] = 5;  // the cell lock
    want_obj[64] = 31;  // the bones
    EXPECT_EQ(exact.locs, want_locs);
    EXPECT_EQ(exact.obj, want_obj);
    EXPECT_EQ(exact.stat, (std::vector<int16_t>{1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(exact.cl, 5);
    EXPECT_EQ(old.locs, exact.locs);
    EXPECT_EQ(old.obj, exact.obj);
    EXPECT_EQ(old.stat, exact.stat);
    EXPECT_EQ(old.cl, exact.cl);
}

TEST_F(SavesTest, ShortFilesLeaveTheRestOfTheirTablesAsTheyWere) {
    fs::create_directories(dir_ / "save");
    write_bytes(dir_ / "save" / "locs.ke3", {0x09, 0x00, 0x08, 0x00});  // elements 0 and 1
    write_bytes(dir_ / "save" / "obj.ke3", {0xfe, 0xff, 0x2a});         // element 0, half a value
    write_bytes(dir_ / "save" / "stat.ke3", {});
    write_bytes(dir_ / "save" / "cl.ke3", {0x22, 0x00, 0x01, 0x00});    // one value and more
    write_bytes(dir_ / "save" / "csh.ke3", {0x0e, 0x00});

    FakeConsole con;
    kest::Part3 g(con);
    fill(g, 4);
    WorldTables want = tables_of(g);
    want.locs[0] = 9;
    want.locs[1] = 8;
    want.obj[0] = -2;
    want.cl = 34;
    want.coins = 14;
    g.load();
    expect_tables(g, want);
}

// ---------------------------------------------------------------- where the files go

TEST_F(SavesTest, SaveDirectoryIsEnteredCreatedOrDoneWithout) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        const char* files_in;  // below the game directory
    };
    const std::vector<Case> cases = {
        {"no save directory yet", [](const fs::path&) {}, "save"},
        {"save directory exists", [](const fs::path& d) { fs::create_directory(d / "save"); }, "save"},
        {"named in capitals", [](const fs::path& d) { fs::create_directory(d / "SAVE"); }, "SAVE"},
        {"a plain file named save", [](const fs::path& d) { write_bytes(d / "save", {'x'}); }, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path game = dir_ / "game";
        fs::create_directory(game);
        fs::current_path(game);
        c.prepare(game);

        FakeConsole con;
        kest::Part2 g(con);
        fill(g, 7);
        WorldTables saved = tables_of(g);
        g.save();
        EXPECT_EQ(fs::current_path(), game);
        for (const char* name : {"locs.ke2", "obj.ke2", "stat.ke2", "cl.ke2"})
            EXPECT_TRUE(fs::is_regular_file(game / c.files_in / name)) << name;

        kest::Part2 fresh(con);
        fresh.load();
        EXPECT_EQ(fs::current_path(), game);
        saved.coins = 0;
        expect_tables(fresh, saved);

        fs::current_path(dir_);
        fs::remove_all(game);
    }
}

// ---------------------------------------------------------------- failed saves

TEST_F(SavesTest, FileThatCannotBeCreatedIsReportedAndKeepsThePreviousSave) {
    struct Case {
        int part;
        const char* blocked;
        const char* text;
    };
    const Case cases[] = {
        {1, "locs.kes", "Error opening file      "},
        {1, "cl.kes", "Error opening file      "},
        {2, "stat.ke2", "Error opening file"},
        {2, "cl.ke2", "Error opening file      "},
        {3, "locs.ke3", "Error opening file      "},
        {3, "obj.ke3", "Error opening file."},
        {3, "csh.ke3", "Error opening file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        FakeConsole con;
        auto g = make_game(c.part, con);
        fill(*g, 2);
        g->save();
        std::vector<std::pair<fs::path, Bytes>> before;
        for (const auto& e : fs::directory_iterator(dir_ / "save")) before.push_back({e.path(), read_bytes(e.path())});
        // A directory where the file should be.
        fs::remove(dir_ / "save" / c.blocked);
        fs::create_directory(dir_ / "save" / c.blocked);

        fill(*g, 9);
        con.take();
        EXPECT_NO_THROW(g->save()) << "the save ended the game";
        EXPECT_EQ(con.take(), std::string("Saving data...") + (c.part == 3 ? "" : "           ") + c.text);
        EXPECT_EQ(fs::current_path(), dir_);
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"save"}) << "nothing left beside the saved game";
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(dir_ / "save")) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, before.size()) << "no half-written files beside the saved game";
        for (const auto& [path, bytes] : before)
            if (path.filename() != c.blocked) {
                EXPECT_EQ(read_bytes(path), bytes) << path;
            }
        fs::remove_all(dir_ / "save");
    }
}

TEST_F(SavesTest, RealProgramGoesOnWhenSaveCannotBeCreated) {
    kest::test::TempGameDir game;
    fs::path save = fs::path(game.path()) / "save";
    fs::create_directories(save / "locs.kes");
    kest::test::Run run = kest::test::run_program(game.path(), "./part1", "save\nlook\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Saving data...           Error opening file      \n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Enter a command: look"), std::string::npos) << "the game ended at the save";
    EXPECT_EQ(entries(save), std::vector<std::string>{"locs.kes"});
    EXPECT_TRUE(fs::is_directory(save / "locs.kes"));
    EXPECT_TRUE(fs::is_empty(save / "locs.kes"));
    for (const auto& e : fs::directory_iterator(game.path()))
        EXPECT_NE(e.path().filename().string().rfind(".save", 0), 0u) << e.path();
}

// Every value a file cannot take gets the part's write-error text; the saved game
// already there is kept, since the new one is not whole.
TEST_F(SavesTest, FailedWritesAreReportedPerValueAndKeepThePreviousSave) {
    FakeConsole con;
    kest::Part1 g(con);
    fill(g, 1);
    g.save();
    Bytes old_locs = read_bytes(dir_ / "save" / "locs.kes");
    Bytes old_cl = read_bytes(dir_ / "save" / "cl.kes");
    con.take();

    // Files may grow to 10 bytes: five values each.
    struct rlimit saved_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    fill(g, 5);
    g.save();
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, old_handler);

    std::string want = "Saving data...           ";
    const std::string long_error = "File write error                ";
    for (int k = 0; k < (63 - 5) + (66 - 5) + (6 - 5); ++k) want += long_error;
    EXPECT_EQ(con.take(), want);  // cl.kes (one value) fits
    EXPECT_EQ(read_bytes(dir_ / "save" / "locs.kes"), old_locs);
    EXPECT_EQ(read_bytes(dir_ / "save" / "cl.kes"), old_cl);
    EXPECT_EQ(fs::current_path(), dir_);
}

// ---------------------------------------------------------------- refused loads

TEST_F(SavesTest, LoadRefusesMissingOrOutOfRangeSavedGamesWhole) {
    struct Case {
        int part;
        const char* what;
        std::function<void(const fs::path& save)> spoil;
        std::string says;
    };
    auto set_cl = [](const char* name, Bytes b) {
        return [name, b](const fs::path& save) { write_bytes(save / name, b); };
    };
    const std::string damaged = "\nThe saved game is damaged and cannot be loaded.\n";
    const std::string none = "\nThere is no saved game to load.\n";
    const std::vector<Case> cases = {
        {1, "location 0", set_cl("cl.kes", {0x00, 0x00}), damaged},
        {1, "location 63", set_cl("cl.kes", {0x3f, 0x00}), damaged},
        {1, "location -1", set_cl("cl.kes", {0xff, 0xff}), damaged},
        {2, "location 42", set_cl("cl.ke2", {0x2a, 0x00}), damaged},
        {3, "location 61", set_cl("cl.ke3", {0x3d, 0x00}), damaged},
        {3, "location 4096", set_cl("cl.ke3", {0x00, 0x10}), damaged},
        {1, "no stat file", [](const fs::path& s) { fs::remove(s / "stat.kes"); }, none},
        {3, "no money file", [](const fs::path& s) { fs::remove(s / "csh.ke3"); }, none},
        {2, "no saved game at all", [](const fs::path& s) { fs::remove_all(s); }, none},
        {2, "obj unreadable", [](const fs::path& s) {
             fs::remove(s / "obj.ke2");
             fs::create_directory(s / "obj.ke2");
         }, "\nThe saved game cannot be read.\n"},
        {1, "obj a device", [](const fs::path& s) {
             fs::remove(s / "obj.kes");
             fs::create_symlink("/dev/zero", s / "obj.kes");
         }, "\nThe saved game cannot be read.\n"},
    };
    const char* load_text[] = {"", "Loading file...          ", "Loading file...          ", "Loading file..."};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeConsole con;
        auto saver = make_game(c.part, con);
        fill(*saver, 6);
        saver->save();
        c.spoil(dir_ / "save");

        auto g = make_game(c.part, con);
        fill(*g, 8);
        g->l = g->current_location;
        WorldTables before = tables_of(*g);
        int16_t l_before = g->l;
        con.take();
        g->load();
        EXPECT_EQ(con.take(), load_text[c.part] + c.says);  // part two does not clear either
        expect_tables(*g, before);
        EXPECT_EQ(g->l, l_before);
        EXPECT_EQ(fs::current_path(), dir_);
        fs::remove_all(dir_ / "save");
    }
}

TEST_F(SavesTest, LoadTakesTheFirstAndLastLocations) {
    struct Case {
        int part;
        const char* cl;
        int16_t where;
    };
    const Case cases[] = {{1, "cl.kes", 1}, {1, "cl.kes", 62}, {2, "cl.ke2", 41}, {3, "cl.ke3", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cl) + " " + std::to_string(c.where));
        FakeConsole con;
        auto saver = make_game(c.part, con);
        saver->save();
        write_bytes(dir_ / "save" / c.cl, {static_cast<unsigned char>(c.where), 0x00});
        auto g = make_game(c.part, con);
        g->current_location = 7;
        g->load();
        EXPECT_EQ(g->current_location, c.where);
        fs::remove_all(dir_ / "save");
    }
}

}  // namespace

// ---------------------------------------------------------------- a save is one step

namespace {

// Every file below `dir` but this part's saved game, by its path below `dir`.
std::map<std::string, Bytes> keepsakes(const fs::path& dir, const std::string& extension) {
    std::map<std::string, Bytes> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_directory() || e.path().extension() == extension) continue;
        files[fs::relative(e.path(), dir).string()] = read_bytes(e.path());
    }
    return files;
}

// What part three's failures print (locs, obj, stat, cl, csh).
const char* const part3_files[] = {"locs.ke3", "obj.ke3", "stat.ke3", "cl.ke3", "csh.ke3"};
const char* const part3_open_errors[] = {"Error opening file      ", "Error opening file.", "Error opening file.",
                                         "Error opening file.", "Error opening file."};
const size_t part3_values[] = {62, 46, 5, 1, 1};

// A save of part three that is stopped at one of its steps, in the ways the game
// directory can be laid out when it starts.
class SaveStepsTest : public SavesTest {
protected:
    struct Mode {
        const char* what;
        bool had_save;     // a saved game (and the player's other files) is there before
        bool no_exchange;  // the file system cannot exchange two directories
    };
    static constexpr Mode modes[] = {
        {"replacing a saved game", true, false},
        {"replacing one without an exchange", true, true},
        {"the first save", false, false},
    };

    // The game directory as the player left it: part two's game and a note in
    // "save", and part three's game saved from `old_`.
    void lay_out(const Mode& m) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        old_ = {};
        kept_.clear();
        if (!m.had_save) return;
        FakeConsole con;
        kest::Part2 other(con);
        fill(other, 4);
        other.save();
        write_bytes(dir_ / "save" / "notes.txt", {'m', 'a', 'p'});
        kest::Part3 g(con);
        fill(g, 2);
        g.save();
        old_ = tables_of(g);
        kept_ = keepsakes(dir_ / "save", ".ke3");
    }

    // The game a save of part three finds: "none", "old" or "new".
    std::string loaded() {
        FakeConsole con;
        kest::Part3 g(con);
        fill(g, 30);
        g.load();
        if (con.take().find("There is no saved game to load.") != std::string::npos) return "none";
        WorldTables t = tables_of(g);
        auto same = [&](const WorldTables& w) {
            return t.locs == w.locs && t.obj == w.obj && t.stat == w.stat && t.cl == w.cl && t.coins == w.coins;
        };
        if (same(old_)) return "old";
        if (same(new_)) return "new";
        return "a mixture";
    }

    // After whatever happened: the player's other files as they were, and a save that
    // tidies away what an interrupted one left and saves as ever.
    void expect_next_save_whole() {
        EXPECT_EQ(fs::current_path(), dir_);
        // Without an exchange, "save" is briefly missing while the old one is set aside.
        fs::path holder = dir_ / "save";
        if (!fs::exists(holder) && fs::exists(dir_ / ".save.old")) holder = dir_ / ".save.old";
        EXPECT_EQ(keepsakes(holder, ".ke3"), kept_);
        FakeConsole con;
        kest::Part3 g(con);
        fill(g, 11);
        g.save();
        EXPECT_EQ(con.take(), "Saving data...");
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"save"});
        EXPECT_EQ(keepsakes(dir_ / "save", ".ke3"), kept_);
        FakeConsole con2;
        kest::Part3 again(con2);
        again.load();
        WorldTables want = tables_of(g);
        expect_tables(again, want);
    }

    // The new game: every table different from the old one's.
    std::unique_ptr<kest::Part3> new_game(FakeConsole& con) {
        auto g = std::make_unique<kest::Part3>(con);
        fill(*g, 9);
        new_ = tables_of(*g);
        return g;
    }

    static int exchange_refused(bool no_exchange, const std::string& step) {
        return no_exchange && step == "exchange" ? EINVAL : 0;
    }

    WorldTables old_{}, new_{};
    std::map<std::string, Bytes> kept_;
};

TEST_F(SaveStepsTest, KilledAtAnyStepLeavesTheOldGameOrTheNewOneWhole) {
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.what);
        std::set<std::string> seen;
        bool finished = false;
        for (int n = 1; !finished && n < 1000; ++n) {
            SCOPED_TRACE("killed at step " + std::to_string(n));
            lay_out(m);
            FakeConsole con;
            auto g = new_game(con);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int count = 0;
                g->save_step = [&](const std::string& step) {
                    if (++count == n) raise(SIGKILL);
                    return exchange_refused(m.no_exchange, step);
                };
                g->save();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!finished) {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            }

            std::string found = loaded();
            seen.insert(found);
            if (finished || found == "new") {
                EXPECT_EQ(found, "new");
            } else {
                EXPECT_EQ(found, m.had_save ? "old" : "none");
            }
            expect_next_save_whole();
        }
        EXPECT_TRUE(finished);
        // Killed early the old game stays, killed late the new one is in.
        EXPECT_EQ(seen, (std::set<std::string>{m.had_save ? "old" : "none", "new"}));
    }
}

TEST_F(SaveStepsTest, FailingAtAnyStepPrintsItsTextKeepsThePreviousGameAndGoesOn) {
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.what);
        // The steps of a save that goes through.
        lay_out(m);
        std::vector<std::string> steps;
        {
            FakeConsole con;
            auto g = new_game(con);
            g->save_step = [&](const std::string& step) {
                steps.push_back(step);
                return exchange_refused(m.no_exchange, step);
            };
            g->save();
            EXPECT_EQ(con.take(), "Saving data...");
            EXPECT_EQ(loaded(), "new");
        }
        ASSERT_GE(steps.size(), 11u) << "every file is created, written and flushed";

        for (size_t n = 0; n < steps.size(); ++n) {
            const std::string& failing = steps[n];
            SCOPED_TRACE("failing " + failing);
            // What the player is told, and whether the new game is in place after all:
            // a file that cannot be made or written has its texts; a link that fails
            // is made good by a copy; a lock the file system refuses is done without;
            // after the swap only tidying is left; anything else on the way stops the
            // save with the first file's text.
            std::string says;
            bool saved = false;
            bool file_step = false;
            for (size_t i = 0; i < 5; ++i) {
                if (failing == std::string("create ") + part3_files[i]) says = part3_open_errors[i];
                if (failing == std::string("write ") + part3_files[i])
                    for (size_t k = 0; k < part3_values[i]; ++k) says += "File write error.";
                if (failing == std::string("sync ") + part3_files[i]) says = "File write error.";
                if (!says.empty()) file_step = true;
                if (file_step) break;
            }
            if (!file_step) {
                saved = failing.rfind("link ", 0) == 0 || failing == "lock" || failing == "sync game directory" ||
                        failing == "remove old";
                if (!saved) says = part3_open_errors[0];
            }

            lay_out(m);
            FakeConsole con;
            auto g = new_game(con);
            size_t count = 0;
            g->save_step = [&](const std::string& step) {
                return count++ == n ? EIO : exchange_refused(m.no_exchange, step);
            };
            EXPECT_NO_THROW(g->save());
            EXPECT_EQ(con.take(), "Saving data..." + says);
            EXPECT_EQ(loaded(), saved ? "new" : m.had_save ? "old" : "none");
            EXPECT_EQ(fs::current_path(), dir_);
            if (failing != "remove old") {
                EXPECT_EQ(entries(dir_), saved || m.had_save ? std::vector<std::string>{"save"}
                                                             : std::vector<std::string>{})
                    << "the temporary directory is removed";
            }
            expect_next_save_whole();
        }
    }
}

// Leftovers of a save that was killed: never loaded while "save" is there, the game
// set aside read when it is not, and all of it tidied away by the next save.
TEST_F(SaveStepsTest, LeftoversOfAKilledSaveAreNeverLoadedAndGoAtTheNextSave) {
    lay_out(modes[0]);
    auto stray = [&](const char* name, int seed) {
        FakeConsole con;
        kest::Part3 g(con);
        fill(g, seed);
        fs::create_directory(dir_ / "elsewhere");
        fs::current_path(dir_ / "elsewhere");
        g.save();
        fs::current_path(dir_);
        fs::rename(dir_ / "elsewhere" / "save", dir_ / name);
        fs::remove(dir_ / "elsewhere");
    };
    stray(".save.new", 21);
    stray(".SAVE.OLD", 22);
    EXPECT_EQ(loaded(), "old");
    expect_next_save_whole();

    // Killed between setting the old game aside and moving the new one in.
    lay_out(modes[1]);
    fs::rename(dir_ / "save", dir_ / ".save.old");
    stray(".save.new", 23);
    EXPECT_EQ(loaded(), "old");
    // A set-aside game that cannot be put back is not saved over.
    {
        FakeConsole con;
        auto g = new_game(con);
        g->save_step = [](const std::string& step) { return step.rfind("put back", 0) == 0 ? EIO : 0; };
        g->save();
        EXPECT_EQ(con.take(), "Saving data...Error opening file      ");
        EXPECT_EQ(loaded(), "old");
    }
    expect_next_save_whole();
}

// The save directory may be a link to one elsewhere: the link stays, the games go
// where it points.
TEST_F(SaveStepsTest, SaveThroughALinkKeepsTheLink) {
    fs::create_directory(dir_ / "disk");
    fs::create_directory(dir_ / "disk" / "kest-saves");
    fs::create_directory_symlink("disk/kest-saves", dir_ / "save");
    write_bytes(dir_ / "disk" / "kest-saves" / "notes.txt", {'x'});
    FakeConsole con;
    auto g = new_game(con);
    g->save();
    g->save();
    EXPECT_EQ(con.take(), "Saving data...Saving data...");
    EXPECT_TRUE(fs::is_symlink(dir_ / "save"));
    EXPECT_EQ(entries(dir_ / "disk"), std::vector<std::string>{"kest-saves"});
    EXPECT_EQ(entries(dir_ / "disk" / "kest-saves"),
              (std::vector<std::string>{"cl.ke3", "csh.ke3", "locs.ke3", "notes.txt", "obj.ke3", "stat.ke3"}));
    EXPECT_EQ(loaded(), "new");
}

// A link to a directory not made yet: the first save makes it where the link points,
// and a load finds a game that an earlier save set aside beside it; a link into a
// directory that is not there is refused. Nothing is written beside the link.
TEST_F(SaveStepsTest, SaveThroughALinkToNowhereGoesWhereItPoints) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* before;  // the game a load finds first
        std::string says;
        const char* then;
    };
    const fs::path target = dir_ / "disk" / "kest-saves";
    const std::vector<Case> cases = {
        {"a directory to be made", [&] { fs::create_directory(dir_ / "disk"); }, "none", "", "new"},
        {"a game set aside beside it",
         [&] {
             fs::create_directory(dir_ / "disk");
             fs::rename(dir_ / "save", dir_ / "disk" / ".kest-saves.old");
         },
         "old", "", "new"},
        {"a directory that is not there", [] {}, "none", "Error opening file      ", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(modes[c.before == std::string("old") ? 0 : 2]);
        c.prepare();
        fs::create_directory_symlink("disk/kest-saves", dir_ / "save");
        const bool disk = fs::exists(dir_ / "disk");
        EXPECT_EQ(loaded(), c.before);
        FakeConsole con;
        auto g = new_game(con);
        g->save();
        EXPECT_EQ(con.take(), "Saving data..." + c.says);
        EXPECT_EQ(loaded(), c.then);
        EXPECT_TRUE(fs::is_symlink(dir_ / "save"));
        EXPECT_EQ(entries(dir_), (disk ? std::vector<std::string>{"disk", "save"} : std::vector<std::string>{"save"}));
        if (!disk) continue;
        EXPECT_EQ(entries(dir_ / "disk"), std::vector<std::string>{"kest-saves"});
        EXPECT_EQ(keepsakes(target, ".ke3"), kept_);
        // And the next save swaps beside it.
        g->save();
        EXPECT_EQ(con.take(), "Saving data...");
        EXPECT_EQ(entries(dir_ / "disk"), std::vector<std::string>{"kest-saves"});
        EXPECT_EQ(loaded(), "new");
    }
}

// Places the game may not write, tried as an ordinary user would meet them (as user
// nobody when the tests run as root, whom no permission stops).
TEST_F(SaveStepsTest, ReadOnlyPlacesKeepThePreviousGameAndTheGameGoesOn) {
    struct Case {
        const char* what;
        bool had_save;
        std::function<void(const fs::path& game)> lock;
        std::string says;
        const char* then;  // the game a load finds afterwards
    };
    const auto ro = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const std::vector<Case> cases = {
        {"a read-only game directory and no save yet", false,
         [&](const fs::path& d) { fs::permissions(d, ro); }, "Error opening file      ", "none"},
        {"a read-only save directory", true,
         [&](const fs::path& d) { fs::permissions(d / "save", ro); }, "Error opening file      ", "old"},
        {"a read-only money file", true,
         [&](const fs::path& d) { fs::permissions(d / "save" / "csh.ke3", fs::perms::owner_read); },
         "Error opening file.", "old"},
        // Nothing can be made beside "save": the files are replaced inside it.
        {"a read-only game directory with a save directory", true,
         [&](const fs::path& d) { fs::permissions(d, ro); }, "", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(modes[c.had_save ? 0 : 2]);
        FakeConsole con;
        auto g = new_game(con);
        if (geteuid() == 0) {
            fs::permissions(dir_, fs::perms::all);
            for (const auto& e : fs::recursive_directory_iterator(dir_)) ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
            ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
        }
        c.lock(dir_);

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(out[0]);
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            bool thrown = false;
            try {
                g->save();
            } catch (...) {
                thrown = true;
            }
            std::string said = con.take();
            (void)!write(out[1], said.data(), said.size());
            _exit(thrown ? 1 : 0);
        }
        close(out[1]);
        std::string said;
        char buffer[256];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save ended the game";
        EXPECT_EQ(said, "Saving data..." + c.says);

        fs::permissions(dir_, fs::perms::all);
        EXPECT_EQ(loaded(), c.then);
        EXPECT_EQ(entries(dir_), c.had_save ? std::vector<std::string>{"save"} : std::vector<std::string>{});
        if (c.had_save) {
            fs::permissions(dir_ / "save", fs::perms::all);
            EXPECT_EQ(keepsakes(dir_ / "save", ".ke3"), kept_);
            EXPECT_EQ(entries(dir_ / "save"), (std::vector<std::string>{"cl.ke2", "cl.ke3", "csh.ke3", "locs.ke2",
                                                                        "locs.ke3", "notes.txt", "obj.ke2", "obj.ke3",
                                                                        "stat.ke2", "stat.ke3"}))
                << "no temporaries left";
        }
    }
}

// ---------------------------------------------------------------- the real program

// Part one run under strace, which kills it or fails a call as it is told.
class RealSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
        if (std::system("/usr/bin/strace -o /dev/null /bin/true 2>/dev/null") != 0) GTEST_SKIP() << "strace cannot trace here";
    }

    // The game directory after a first game saved at the start, with part two's game
    // and a note of the player's beside it.
    void lay_out(const fs::path& game) {
        for (const auto& e : fs::directory_iterator(game))
            if (e.path().filename().string().rfind("save", 0) == 0 || e.path().filename().string().rfind(".save", 0) == 0)
                fs::remove_all(e.path());
        fs::create_directory(game / "save");
        for (const auto& [name, bytes] : old_) write_bytes(game / "save" / name, bytes);
    }

    // A part run by a shell line that ends in its name (`how` may be empty).
    static kest::test::Run run_as(const fs::path& game, const std::string& how, const std::string& part,
                                  const std::string& script) {
        const std::string runner = "run-" + part;
        std::ofstream sh(game / runner);
        sh << "#!/bin/sh\n" << how << " ./" << part << "\n";
        sh.close();
        fs::permissions(game / runner, fs::perms::owner_all);
        return kest::test::run_program(game.string(), "./" + runner, script);
    }

    // A part (part one unless told) under strace, its trace written to `trace`.
    static kest::test::Run traced(const fs::path& game, const std::string& strace_options, const std::string& script,
                                 const std::string& trace = "/dev/null", const std::string& part = "part1") {
        // (A sanitizer's leak check cannot run under a tracer.)
        return run_as(game, "ASAN_OPTIONS=detect_leaks=0 exec /usr/bin/strace -o " + trace + " " + strace_options,
                      part, script);
    }

    static std::map<std::string, Bytes> save_of(const fs::path& game) { return keepsakes(game / "save", ""); }

    // What saves left beside the saved game.
    static std::vector<std::string> leftovers(const fs::path& game) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(game))
            if (e.path().filename().string().rfind(".save", 0) == 0) names.push_back(e.path().filename().string());
        return names;
    }

    // The name of a call as this machine's C library makes it (link() is linkat where
    // there is no link call).
    static std::string call(const std::string& older, const std::string& newer) {
        std::string probe = "/usr/bin/strace -o /dev/null -e trace=" + older + " /bin/true 2>/dev/null";
        return std::system(probe.c_str()) == 0 ? older : newer;
    }

    std::map<std::string, Bytes> old_, new_;
};

TEST_F(RealSaveTest, KilledAtEveryCallOfASaveLeavesOneWholeGame) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    fs::path was = fs::current_path();
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    write_bytes(game / "save" / "notes.txt", {'h', 'i'});
    FakeConsole con;
    kest::Part2 other(con);
    fill(other, 3);
    fs::current_path(game);
    other.save();
    fs::current_path(was);
    old_ = save_of(game);
    ASSERT_EQ(old_.size(), 9u);
    const std::string script = "n\nsave\nquit\n";
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", script).status, 0);
    new_ = save_of(game);
    ASSERT_NE(new_.at("cl.kes"), old_.at("cl.kes")) << "the game moved on";

    // Each call of the save up to the swap, then the start of removing the old game.
    const std::pair<std::string, int> calls[] = {
        {call("mkdir", "mkdirat"), 20}, {call("link", "linkat"), 20}, {"fsync", 20}, {"renameat2", 20}, {"unlinkat", 2}};
    for (const auto& [call, most] : calls) {
        bool finished = false;
        int killed = 0;
        for (int n = 1; !finished && n <= most; ++n) {
            SCOPED_TRACE(call + " number " + std::to_string(n));
            lay_out(game);
            kest::test::Run run = traced(game, "-e inject=" + call + ":signal=KILL:when=" + std::to_string(n), script);
            finished = run.status == 0;
            if (!finished) {
                ++killed;
                EXPECT_EQ(run.status, 128 + SIGKILL) << run.out;
            }
            std::map<std::string, Bytes> now = save_of(game);
            EXPECT_TRUE(now == old_ || now == new_) << "save/ holds " << now.size() << " files, neither game";
            // The next save tidies up and saves whole.
            ASSERT_EQ(kest::test::run_program(game.string(), "./part1", script).status, 0);
            EXPECT_EQ(save_of(game), new_);
            EXPECT_EQ(leftovers(game), std::vector<std::string>{});
        }
        EXPECT_TRUE(finished || most < 20) << "the save got through";
        EXPECT_GE(killed, 1) << "a save makes a " << call << " call";
    }
}

TEST_F(RealSaveTest, FailedCallsAreToldAndThePlayGoesOn) {
    struct Case {
        const char* inject;
        std::string says;  // after "Saving data...           "
        bool saved;
    };
    const Case cases[] = {
        {"renameat2:error=EIO", "Error opening file      ", false},
        {"mkdir:error=ENOSPC", "Error opening file      ", false},
        {"fsync:error=EIO:when=2", "File write error                ", false},  // obj.kes
        {"fsync:error=EIO:when=4", "File write error", false},                  // cl.kes
        {"link:error=EXDEV", "", true},                                          // copied instead
        {"renameat2:error=EINVAL", "", true},                                    // no exchange here
        {"renameat2:error=EBUSY", "", true},                                     // a mount point: in place
        {"renameat2:error=EXDEV", "", true},
    };
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    write_bytes(game / "save" / "locs.ke2", {'o', 'k'});
    old_ = save_of(game);
    const std::string script = "n\nsave\nlook\nquit\n";
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", script).status, 0);
    new_ = save_of(game);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.inject);
        lay_out(game);
        std::string inject = c.inject;
        if (inject.rfind("link:", 0) == 0) inject = call("link", "linkat") + inject.substr(4);
        kest::test::Run run = traced(game, "-e inject=" + inject, script);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Saving data...           " + c.says + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Enter a command: look"), std::string::npos) << "the game ended at the save";
        EXPECT_EQ(save_of(game), c.saved ? new_ : old_);
        EXPECT_EQ(leftovers(game), std::vector<std::string>{});
    }
}

// Waits until `ready` holds, for half a minute at most.
bool wait_for(const std::function<bool()>& ready) {
    for (int k = 0; k < 1500; ++k) {
        if (ready()) return true;
        usleep(20000);
    }
    return false;
}

std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string part1_saved = "Saving data...           \n";  // and no error after it
const std::string take_the_rope = "n\nu\ntake rope\nsave\nquit\n";

// Part two's save held up at its swap while part one saves: the second save waits for
// the first, and both games end in the saved-game directory. So too for two game
// directories whose "save" links lead to one shared directory, where a save must not
// take the other's new game, half made beside the shared "save", for a leftover.
TEST_F(RealSaveTest, TwoPartsSavingAtOnceBothEndWhole) {
    for (bool shared_by_links : {false, true}) {
        SCOPED_TRACE(shared_by_links ? "two game directories, one shared save directory" : "one game directory");
        kest::test::TempGameDir first_dir, second_dir;
        const fs::path one = first_dir.path();
        const fs::path two = shared_by_links ? fs::path(second_dir.path()) : one;
        const fs::path saves = shared_by_links ? one / "shared" : one;  // what holds "save"
        if (shared_by_links) {
            fs::create_directory(saves);
            fs::create_directory_symlink(saves / "save", one / "save");
            fs::create_directory_symlink(saves / "save", two / "save");
        }
        // The two games as each is saved alone.
        ASSERT_EQ(kest::test::run_program(one.string(), "./part2", "save\nquit\n").status, 0);
        ASSERT_EQ(kest::test::run_program(two.string(), "./part1", take_the_rope).status, 0);
        const std::map<std::string, Bytes> both = save_of(saves);
        ASSERT_EQ(both.size(), 8u);
        fs::remove_all(saves / "save");
        ASSERT_EQ(kest::test::run_program(two.string(), "./part1", "save\nquit\n").status, 0);
        ASSERT_NE(save_of(saves).at("obj.kes"), both.at("obj.kes"));

        kest::test::Run second;
        std::thread slow([&] {
            second = traced(one, "-e inject=renameat2:delay_enter=1500000", "save\nquit\n", "/dev/null", "part2");
        });
        bool saving = wait_for([&] { return !leftovers(saves).empty(); });  // its new directory is there
        kest::test::Run first = kest::test::run_program(two.string(), "./part1", take_the_rope);
        slow.join();
        ASSERT_TRUE(saving) << "part two never began to save: " << second.out;
        EXPECT_NE(second.out.find(part1_saved), std::string::npos) << second.out;
        EXPECT_NE(first.out.find(part1_saved), std::string::npos) << first.out;
        EXPECT_EQ(save_of(saves), both);
        EXPECT_EQ(leftovers(saves), std::vector<std::string>{});
    }
}

// A load held up at every open, with another part one's save made while it is between
// its tables: it loads one game whole, the earlier or the later.
TEST_F(RealSaveTest, ALoadDuringASaveReadsOneGameWhole) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    const std::string load = "load\ni\nquit\n";
    auto loaded = [](const std::string& out) {
        size_t at = out.find("Loading file...");
        return at == std::string::npos ? std::string() : out.substr(at);
    };
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    const std::map<std::string, Bytes> at_start = save_of(game);
    const std::string loads_start = loaded(kest::test::run_program(game.string(), "./part1", load).out);
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", take_the_rope).status, 0);
    const std::string loads_rope = loaded(kest::test::run_program(game.string(), "./part1", load).out);
    ASSERT_NE(loads_start.find("Enter a command: i"), std::string::npos) << loads_start;
    ASSERT_NE(loads_start, loads_rope);

    fs::remove_all(game / "save");
    fs::create_directory(game / "save");
    for (const auto& [name, bytes] : at_start) write_bytes(game / "save" / name, bytes);
    // The opens of the start are let through, every later one held up.
    const fs::path trace = game / "opens";
    ASSERT_EQ(traced(game, "-e trace=openat", "quit\n", trace.string()).status, 0);
    int starting = 0;
    std::istringstream opens(text_of(trace));
    for (std::string line; std::getline(opens, line);) starting += line.rfind("openat(", 0) == 0;
    fs::remove(trace);

    kest::test::Run loading;
    std::thread slow([&] {
        const std::string later = std::to_string(starting + 1) + "+";
        loading = traced(game, "-e trace=openat -e inject=openat:delay_enter=600000:when=" + later, load, trace.string());
    });
    // The object table has been opened.
    bool opened = wait_for([&] { return std::regex_search(text_of(trace), std::regex("obj\\.kes.*= [0-9]")); });
    kest::test::Run saving = kest::test::run_program(game.string(), "./part1", take_the_rope);
    slow.join();
    ASSERT_TRUE(opened) << loading.out;
    EXPECT_NE(saving.out.find(part1_saved), std::string::npos) << saving.out;
    const std::string got = loaded(loading.out);
    EXPECT_TRUE(got == loads_start || got == loads_rope) << got;
}

// A power cut right after the swap must find the new directory's entries on the disk.
TEST_F(RealSaveTest, NewDirectoryIsFlushedBeforeItIsSwappedIn) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    const fs::path trace = game / "calls";
    ASSERT_EQ(traced(game, "-y -e trace=fsync,renameat2", "n\nsave\nquit\n", trace.string()).status, 0);
    std::vector<std::string> calls;
    std::istringstream in(text_of(trace));
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    auto exchange = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("renameat2(", 0) == 0 && c.find("RENAME_EXCHANGE") != std::string::npos;
    });
    ASSERT_NE(exchange, calls.end()) << text_of(trace);
    // renameat2(AT_FDCWD..., "<the new directory>", ...
    size_t open_quote = exchange->find('"'), close_quote = exchange->find('"', open_quote + 1);
    ASSERT_NE(close_quote, std::string::npos);
    const std::string fresh = fs::path(exchange->substr(open_quote + 1, close_quote - open_quote - 1)).filename();
    // fsync(4</tmp/.../.save.new-Ab12Cd>) = 0
    bool flushed = std::any_of(calls.begin(), exchange, [&](const std::string& c) {
        return c.rfind("fsync(", 0) == 0 && c.find("/" + fresh + ">) = 0") != std::string::npos;
    });
    EXPECT_TRUE(flushed) << fresh << " is swapped in unflushed:\n" << text_of(trace);
}

// ---------------------------------------------------------------- a save/ that is not swapped

// The kinds of save/ that cannot be swapped whole: the part's files are replaced inside
// it, and everything else there stays as it was.
struct Unswappable {
    const char* what;
    bool as_nobody;  // made as root, played as user nobody
    bool mounted;    // save/ is a bind mount of another directory
    std::function<void(const fs::path& save)> prepare;
};

void give_to(const fs::path& p, uid_t uid, gid_t gid) {
    ASSERT_EQ(lchown(p.c_str(), uid, gid), 0) << p;
    if (!fs::is_directory(fs::symlink_status(p))) return;
    for (const auto& e : fs::recursive_directory_iterator(p)) ASSERT_EQ(lchown(e.path().c_str(), uid, gid), 0);
}

// Each entry below `dir` but part one's game: its kind, owner, modes, and what it holds.
std::map<std::string, std::string> others_of(const fs::path& dir) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() == ".kes") continue;
        struct stat st {};
        EXPECT_EQ(lstat(e.path().c_str(), &st), 0);
        std::string what =
            std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
        if (S_ISREG(st.st_mode)) {
            Bytes b = read_bytes(e.path());
            what += " " + std::string(b.begin(), b.end());
        }
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(e.path()).string();
        found[fs::relative(e.path(), dir).string()] = what;
    }
    return found;
}

void PrintTo(const Unswappable& u, std::ostream* os) { *os << u.what; }

class UnswappableSaveTest : public RealSaveTest, public ::testing::WithParamInterface<Unswappable> {};

TEST_P(UnswappableSaveTest, PartsFilesAreReplacedInsideAndAllElseStays) {
    const Unswappable& c = GetParam();
    if ((c.as_nobody || c.mounted) && geteuid() != 0) GTEST_SKIP() << "needs root";
    if (c.as_nobody && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    if (c.mounted && std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace here";

    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    // Part one's game with the rope, as a save/ of its own holds it.
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", take_the_rope).status, 0);
    const std::map<std::string, Bytes> rope = save_of(game);
    fs::remove_all(game / "save");
    // The games at the start: part one's and part two's, and a note.
    ASSERT_EQ(kest::test::run_program(game.string(), "./part2", "save\nquit\n").status, 0);
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    write_bytes(game / "save" / "notes.txt", {'m', 'a', 'p'});
    fs::path save = game / "save";
    std::string how;
    char volume_name[] = "/tmp/kest-volume-XXXXXX";
    fs::path volume;
    if (c.mounted) {
        ASSERT_NE(mkdtemp(volume_name), nullptr);
        volume = volume_name;
        fs::remove(volume);
        fs::rename(save, volume);
        fs::create_directory(save);
        save = volume;  // where the games are once the mount is gone
        how = "exec unshare -m sh -c 'mount --bind " + volume.string() + " save && exec \"$0\"'";
    }
    if (c.as_nobody) {
        give_to(game, 65534, 65534);
        how = "exec setpriv --reuid=nobody --regid=nogroup --clear-groups";
    }
    c.prepare(save);
    const auto others = others_of(save);
    std::map<std::string, fs::perms> modes;
    for (const auto& [name, bytes] : rope) modes[name] = fs::status(save / name).permissions();

    kest::test::Run first = run_as(game, how, "part1", take_the_rope);
    kest::test::Run again = run_as(game, how, "part1", "load\nsave\nquit\n");
    EXPECT_NE(first.out.find(part1_saved), std::string::npos) << first.out;
    EXPECT_NE(again.out.find("Loading file...          \n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(part1_saved), std::string::npos) << again.out;
    std::map<std::string, Bytes> now;
    for (const auto& [name, bytes] : rope) {
        now[name] = read_bytes(save / name);
        EXPECT_EQ(fs::status(save / name).permissions(), modes[name]) << name;
    }
    EXPECT_EQ(now, rope);
    EXPECT_EQ(others_of(save), others);
    EXPECT_EQ(leftovers(game), std::vector<std::string>{});
    if (c.mounted) {
        EXPECT_TRUE(fs::is_empty(game / "save")) << "written beside the mount";
        std::error_code ec;
        fs::remove_all(volume, ec);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnswappableSaveTest,
    ::testing::Values(
        Unswappable{"a folder of the player's", false, false,
                    [](const fs::path& save) {
                        fs::create_directory(save / "maps");
                        write_bytes(save / "maps" / "route", {'n', 'n', 'e'});
                    }},
        Unswappable{"a link", false, false,
                    [](const fs::path& save) { fs::create_symlink("notes.txt", save / "latest"); }},
        Unswappable{"a pipe", false, false,
                    [](const fs::path& save) { ASSERT_EQ(mkfifo((save / "pipe").c_str(), 0600), 0); }},
        Unswappable{"a mount point", false, true, [](const fs::path&) {}},
        Unswappable{"another user's save directory", true, false,
                    [](const fs::path& save) {
                        give_to(save, 0, 0);
                        fs::permissions(save, fs::perms::all);
                        for (const char* f : {"locs.kes", "obj.kes", "stat.kes", "cl.kes"})
                            fs::permissions(save / f, fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::group_write |
                                                          fs::perms::others_read | fs::perms::others_write);
                    }},
        Unswappable{"another user's folder the player cannot read", true, false,
                    [](const fs::path& save) {
                        fs::create_directory(save / "notes");
                        write_bytes(save / "notes" / "secret", {'s'});
                        fs::permissions(save / "notes", fs::perms::owner_all);
                    }}),
    [](const ::testing::TestParamInfo<Unswappable>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// A pipe where a table should be: the load says the saved game cannot be read, and the
// game goes on as it was, in every part.
TEST(RealLoadTest, APipeInPlaceOfATableIsAnUnreadableSavedGame) {
    struct Case {
        const char* part;
        const char* table;
        const char* load_text;
    };
    const Case cases[] = {
        {"./part1", "obj.kes", "Loading file...          "},
        {"./part2", "locs.ke2", "Loading file...          "},
        {"./part3", "csh.ke3", "Loading file..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        kest::test::TempGameDir dir;
        fs::path game = dir.path();
        ASSERT_EQ(kest::test::run_program(game.string(), c.part, "save\nquit\n").status, 0);
        fs::remove(game / "save" / c.table);
        ASSERT_EQ(mkfifo((game / "save" / c.table).c_str(), 0600), 0);
        kest::test::Run run = kest::test::run_program(game.string(), c.part, "load\nlook\nquit\n", 20);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(std::string(c.load_text) + "\nThe saved game cannot be read.\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Enter a command: look"), std::string::npos) << run.out;
    }
}

}  // namespace
