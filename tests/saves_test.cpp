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

#include <fcntl.h>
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

// Takes 3 and any other number as part three. The engine is built on `con` and handed back through
// the base class, so the callers declare the console first: locals are destroyed in reverse order,
// and the console then outlives the game.
std::unique_ptr<Engine> make_game(int part, FakeConsole& con) {
    switch (part) {
    case 1: return std::make_unique<kest::Part1>(con);
    case 2: return std::make_unique<kest::Part2>(con);
    default: return std::make_unique<kest::Part3>(con);
    }
}

// The stream-buffer iterator takes raw bytes, with no skipping of white space. A file that cannot
// be opened gives an empty vector, so a missing file shows up as a mismatch against any expected
// content rather than as an exception.
Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, so an empty `b` leaves a file of length zero, which is a different
// case from a missing file. The directory must already be there; the tests make it or save into it
// beforehand.
void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A file of `size` zero bytes with a few bytes set: {offset, byte}.
Bytes zeros_with(size_t size, std::vector<std::pair<size_t, unsigned char>> set) {
    // Offsets count bytes, not elements: element k has its low byte at 2k and its high byte at 2k
    // + 1, so element 62 is at 124 and 125. Each offset must be below `size`, as the index is not
    // checked.
    Bytes b(size, 0);
    for (auto [at, v] : set) b[at] = v;
    return b;
}

// A snapshot of the state that the tests compare before and after a save or load. The money is
// included for all parts, although only part three writes it to a file.
struct WorldTables {
    std::vector<int16_t> locs, obj, stat;
    int16_t cl, coins;
};

// The vectors are copied, so a snapshot keeps its values when the engine is filled or loaded
// afterwards. The values are matched to the fields by position and must stay in the order in which
// the struct declares them.
WorldTables tables_of(const Engine& g) {
    return {g.location_array, g.objects_array, g.status, g.current_location, g.coins};
}

// Uses EXPECT and not ASSERT, so one failing table does not hide what happened to the others.
void expect_tables(const Engine& g, const WorldTables& t) {
    EXPECT_EQ(g.location_array, t.locs);
    EXPECT_EQ(g.objects_array, t.obj);
    EXPECT_EQ(g.status, t.stat);
    EXPECT_EQ(g.current_location, t.cl);
    EXPECT_EQ(g.coins, t.coins);
}

// Fills every table with values that differ from a fresh game's.
void fill(Engine& g, int seed) {
    // The pattern depends on both the seed and the index, so a shifted element or a table from
    // another save is noticed. The sums are done in size_t and cut to 16 bits: with seed 2,
    // element 5 of the objects becomes 2 - 5, which wraps and comes back as -3.
    for (size_t k = 0; k < g.location_array.size(); ++k) g.location_array[k] = static_cast<int16_t>(seed + k);
    for (size_t k = 0; k < g.objects_array.size(); ++k) g.objects_array[k] = static_cast<int16_t>(seed - k);
    for (size_t k = 0; k < g.status.size(); ++k) g.status[k] = static_cast<int16_t>(seed * 2 + k);
    // Keeps the location between 1 and 30, which a load accepts in all three parts (their last
    // locations are 62, 41 and 60). Without the remainder a large seed would make a saved game
    // that is refused as damaged.
    g.current_location = static_cast<int16_t>(1 + seed % 30);
    g.coins = static_cast<int16_t>(seed + 5);
}

// The names in a directory, sorted.
std::vector<std::string> entries(const fs::path& dir) {
    // Directory order is unspecified, so the names are sorted before tests compare them with a
    // fixed list. Names that begin with a dot are included, which is how a left-over ".save.new"
    // is noticed.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every test runs in an empty game directory of its own.
class SavesTest : public ::testing::Test {
protected:
    // The engines save relative to the current directory, so the test moves into its own. The old
    // directory is noted first for the way back. mkdtemp writes the final name over the X's, which
    // is why the template is a local array and not a pointer to a literal.
    void SetUp() override {
        old_ = fs::current_path();
        char tmpl[] = "/tmp/kest-saves-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::current_path(dir_);
    }
    // Steps out of the directory before deleting it, so that the next test does not start in a
    // directory that is gone. The error code overload keeps a failed removal from throwing during
    // clean-up.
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

// `set` changes a few elements of a new game, and the expected files are zero wherever it wrote
// nothing. The byte checks therefore also rely on a new game's tables starting as zeros.
struct PartBytes {
    int part;
    std::function<void(Engine&)> set;
    std::vector<FileBytes> files;
};

// Compares exact bytes, which a round trip alone could not prove: a save and a load that agreed on
// the wrong byte order would still match each other. For instance 0x1234 in element 62 must give
// 0x34 at offset 124 and 0x12 at 125, and 300 must give 0x2c, 0x01.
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
             // The lowest 16-bit value is 0x8000, so its low byte is zero and only offset 123 of
             // the file differs from zero.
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
        // Counts whatever is in the directory, so an extra or temporary file fails the test even
        // though the byte comparison below looks only at the listed names.
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, c.files.size()) << "nothing but the saved game in save/";
        for (const FileBytes& f : c.files) EXPECT_EQ(read_bytes(dir_ / "save" / f.name), f.expected) << f.name;
        // A save has to come back to the directory it started from; otherwise the next relative
        // path, such as that of the second save, would lead somewhere else.
        EXPECT_EQ(fs::current_path(), dir_);
        // Part two and part three must start without a save directory, or the files of the part
        // before would be counted as theirs.
        fs::remove_all(dir_ / "save");
    }
}

// Pins the exact console text, padding included, and then the loaded tables. The texts differ by
// part: parts one and two pad theirs with spaces, and part two's successful load also ends with a
// cleared screen.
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
        // `fresh` was not filled, so in parts one and two its money is still the 0 of a new game
        // after the load. Part three takes it from the file: seed 30 saves 35 coins and 35 must
        // come back.
        WorldTables want = saved;
        if (c.part != 3) want.coins = 0;  // only part three saves the money
        expect_tables(*fresh, want);
        // Part two describes the location anew; parts one and three only when it changed.
        EXPECT_EQ(fresh->l, c.part == 2 ? 0 : 5);
        fs::remove_all(dir_ / "save");
    }
}

// The flag has no file of its own. It is checked once as raw bytes, where element 0 takes bytes 0
// and 1, and once through the accessor of a second game, so that both the place in the file and
// the way back are covered.
TEST_F(SavesTest, LeprechaunFlagTravelsAsFirstValueOfLocs) {
    FakeConsole con;
    kest::Part1 g(con);
    g.current_location = 47;
    g.leprechaun_flag() = 1;
    g.save();
    Bytes locs = read_bytes(dir_ / "save" / "locs.kes");
    // Stops the test here if the file is missing or has another length, since the lines below
    // index into it.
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
    // Byte offsets halve to element numbers: 126 is element 63 and 128 is element 64, where 0x1f
    // reads as 31. The two 0xff bytes at 2 and 3 make element 1 equal to -1.
    Bytes obj = zeros_with(132, {{2, 0xff}, {3, 0xff}, {126, 0x05}, {128, 0x1f}});
    Bytes stat = zeros_with(12, {{0, 0x01}, {10, 0x02}});
    Bytes cl = {0x05, 0x00};

    // Writes a saved game with the two big files stretched to the given lengths and loads it. The
    // padding is 0x7f, so a tail read into a table would show as 32639. The game is filled first,
    // so the zeros expected later can only have come from the files.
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
    // These lengths are 7938 and 8712 bytes, of which only the first 126 and 132 carry the tables.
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

// A file that is there but short is accepted, unlike one that is missing, which makes a load
// refuse the whole game. What the file does not reach keeps the value it had in memory.
TEST_F(SavesTest, ShortFilesLeaveTheRestOfTheirTablesAsTheyWere) {
    fs::create_directories(dir_ / "save");
    write_bytes(dir_ / "save" / "locs.ke3", {0x09, 0x00, 0x08, 0x00});  // elements 0 and 1
    // The first two bytes give -2. The lone 0x2a is half a value and must be dropped: element 1
    // keeps the 3 that the fill gave it (4 - 1) instead of turning into 42.
    write_bytes(dir_ / "save" / "obj.ke3", {0xfe, 0xff, 0x2a});         // element 0, half a value
    write_bytes(dir_ / "save" / "stat.ke3", {});
    write_bytes(dir_ / "save" / "cl.ke3", {0x22, 0x00, 0x01, 0x00});    // one value and more
    write_bytes(dir_ / "save" / "csh.ke3", {0x0e, 0x00});

    FakeConsole con;
    kest::Part3 g(con);
    fill(g, 4);
    // Taken after the fill and before the load, then patched with just the values that the files
    // hold in full: 0x22 is location 34 and 0x0e is 14 coins. Everything else is expected
    // unchanged.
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
    // `prepare` gets the empty game directory and sets up what the save will find there.
    // `files_in` is where the files must then be, with "." for the game directory itself when no
    // save directory can be made.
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
        // Each case gets a subdirectory of its own, so that a "SAVE" or a plain file called "save"
        // from one case cannot decide the next one.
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

        // A new game must find the files in the same place the save chose, including the cases
        // where that is "SAVE" or the game directory itself.
        kest::Part2 fresh(con);
        fresh.load();
        EXPECT_EQ(fs::current_path(), game);
        saved.coins = 0;
        expect_tables(fresh, saved);

        // Leaves the case's directory before removing it, as the process would otherwise stand in
        // a directory that no longer exists.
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
        // A directory in the way makes the creation fail for root as well, whom a permission bit
        // would not stop.
        fs::create_directory(dir_ / "save" / c.blocked);

        // The second save carries other values than the first (seed 9 against 2), so any file of
        // it that slipped into place would differ from the bytes noted in `before`.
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
        // `before` still counts the blocked file, whose name is now taken by the directory. The
        // totals are equal only if nothing was added or lost.
        EXPECT_EQ(files, before.size()) << "no half-written files beside the saved game";
        for (const auto& [path, bytes] : before)
            if (path.filename() != c.blocked) {
                EXPECT_EQ(read_bytes(path), bytes) << path;
            }
        fs::remove_all(dir_ / "save");
    }
}

// The same failure through the whole program. The command after the save must still reach the
// prompt, which shows that the failed save did not end the process, even though the exit status
// alone would look the same.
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
    // rfind with position 0 tests only for a prefix: it gives 0 when the name begins with ".save"
    // and npos otherwise. This catches both the temporary directory and one set aside.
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
    // Writing beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write just fails with an error, which is the case wanted here.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    fill(g, 5);
    g.save();
    // Limit and handler are put back before the first check, so that neither the test framework's
    // own output files nor later tests run under a limit of 10 bytes.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, old_handler);

    std::string want = "Saving data...           ";
    const std::string long_error = "File write error                ";
    // Five values of each file fit and each one after that gives one message: 58 for locs, 61 for
    // obj and 1 for stat, 120 in all.
    for (int k = 0; k < (63 - 5) + (66 - 5) + (6 - 5); ++k) want += long_error;
    EXPECT_EQ(con.take(), want);  // cl.kes (one value) fits
    EXPECT_EQ(read_bytes(dir_ / "save" / "locs.kes"), old_locs);
    // The new cl.kes was written in full, yet the old one must stay (location 2, not 6). A
    // location from one save beside tables from another would be a mixed game.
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

// The counterpart of the refusals above: the outermost accepted numbers must load, so together the
// two tests fix both ends of the range.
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
        // The locations used here are all below 256, so the number fits in the low byte and the
        // high byte is 0.
        write_bytes(dir_ / "save" / c.cl, {static_cast<unsigned char>(c.where), 0x00});
        auto g = make_game(c.part, con);
        // 7 is none of the expected locations, so a load that did nothing cannot pass.
        g->current_location = 7;
        g->load();
        EXPECT_EQ(g->current_location, c.where);
        fs::remove_all(dir_ / "save");
    }
}

}  // namespace

// ---------------------------------------------------------------- a save is one step

namespace {

// Every file below `dir` but this part's saved game (its tables, temporaries and
// marker, all named with its extension), by its path below `dir`.
std::map<std::string, Bytes> keepsakes(const fs::path& dir, const std::string& extension) {
    std::map<std::string, Bytes> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_directory() || (!extension.empty() && e.path().filename().string().find(extension) != std::string::npos))
            continue;
        files[fs::relative(e.path(), dir).string()] = read_bytes(e.path());
    }
    return files;
}

// What part three's failures print (locs, obj, stat, cl, csh).
const char* const part3_files[] = {"locs.ke3", "obj.ke3", "stat.ke3", "cl.ke3", "csh.ke3"};
// The three arrays run in parallel: index i gives a file, its text when it cannot be created and
// its number of values. A change in the order of one must be made in all of them.
const char* const part3_open_errors[] = {"Error opening file      ", "Error opening file.", "Error opening file.",
                                         "Error opening file.", "Error opening file."};
// These are the file lengths from the byte test halved: 124, 92, 10, 2 and 2 bytes.
const size_t part3_values[] = {62, 46, 5, 1, 1};

// A save of part three that is stopped at one of its steps, in the ways the game
// directory can be laid out when it starts.
class SaveStepsTest : public SavesTest {
protected:
    struct Mode {
        const char* what;
        bool had_save;    // a saved game (and the player's other files) is there before
        bool plain_file;  // a plain file named "save": the game directory holds the games
    };
    static constexpr Mode modes[] = {
        {"replacing a saved game", true, false},
        {"the first save", false, false},
        {"beside a plain file named save", true, true},
    };

    // The directory the games are in.
    fs::path games() const { return plain_file_ ? dir_ : dir_ / "save"; }

    // The game directory as the player left it: part two's game and a note in
    // "save", and part three's game saved from `old_`.
    void lay_out(const Mode& m) {
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        old_ = {};
        kept_.clear();
        plain_file_ = m.plain_file;
        if (plain_file_) write_bytes(dir_ / "save", {'x'});
        if (!m.had_save) return;
        FakeConsole con;
        kest::Part2 other(con);
        fill(other, 4);
        other.save();
        write_bytes(games() / "notes.txt", {'m', 'a', 'p'});
        kest::Part3 g(con);
        fill(g, 2);
        g.save();
        old_ = tables_of(g);
        kept_ = keepsakes(games(), ".ke3");
    }

    // The game a load of part three finds: "none", "old" or "new".
    std::string loaded() {
        FakeConsole con;
        kest::Part3 g(con);
        fill(g, 30);
        g.load();
        const std::string said = con.take();
        if (said.find("There is no saved game to load.") != std::string::npos) return "none";
        if (said.find("The saved game cannot be read.") != std::string::npos) return "unreadable";
        WorldTables t = tables_of(g);
        auto same = [&](const WorldTables& w) {
            return t.locs == w.locs && t.obj == w.obj && t.stat == w.stat && t.cl == w.cl && t.coins == w.coins;
        };
        if (same(old_)) return "old";
        if (same(new_)) return "new";
        return "a mixture";
    }

    // The part's own files in the games' directory.
    std::vector<std::string> own_files() const {
        std::vector<std::string> own;
        if (!fs::is_directory(games())) return own;
        for (const std::string& n : entries(games()))
            if (n.find(".ke3") != std::string::npos) own.push_back(n);
        return own;
    }

    // After whatever happened: the player's other files as they were, and a save that
    // tidies away what an interrupted one left and saves as ever.
    void expect_next_save_whole() {
        EXPECT_EQ(fs::current_path(), dir_);
        // A game an earlier save set aside is the player's saved game until it is put back.
        const bool set_aside = !fs::exists(games()) && fs::exists(dir_ / ".save.old");
        EXPECT_EQ(keepsakes(set_aside ? dir_ / ".save.old" : games(), ".ke3"), kept_);
        FakeConsole con;
        kest::Part3 g(con);
        fill(g, 11);
        g.save();
        EXPECT_EQ(con.take(), "Saving data...");
        if (!plain_file_) {
            EXPECT_EQ(entries(dir_), std::vector<std::string>{"save"});
        }
        EXPECT_EQ(keepsakes(games(), ".ke3"), kept_);
        EXPECT_EQ(own_files(), (std::vector<std::string>{"cl.ke3", "csh.ke3", "locs.ke3", "obj.ke3", "stat.ke3"}))
            << "no temporaries and no marker left";
        FakeConsole con2;
        kest::Part3 again(con2);
        again.load();
        WorldTables want = tables_of(g);
        expect_tables(again, want);
    }

    // The new game: every table different from the old one's.
    std::unique_ptr<kest::Part3> new_game(FakeConsole& con) {
        // Records the expected tables while it builds the game, so `loaded` can answer "new" only
        // after this was called. The console passed in must outlive the returned game.
        auto g = std::make_unique<kest::Part3>(con);
        fill(*g, 9);
        new_ = tables_of(*g);
        return g;
    }

    WorldTables old_{}, new_{};
    std::map<std::string, Bytes> kept_;
    bool plain_file_ = false;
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
                g->save_step = [&](const std::string&) {
                    if (++count == n) raise(SIGKILL);
                    return 0;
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
                return 0;
            };
            g->save();
            EXPECT_EQ(con.take(), "Saving data...");
            EXPECT_EQ(loaded(), "new");
        }
        ASSERT_GE(steps.size(), 18u) << "every file is created, written and flushed";

        bool committed = false;
        for (size_t n = 0; n < steps.size(); ++n) {
            const std::string& failing = steps[n];
            SCOPED_TRACE("failing " + failing);
            // What the player is told, and whether the new game is the saved one after
            // all: a file that cannot be made or written has its texts; a lock the file
            // system refuses is done without; once the marker is on the disk the save is
            // made, whatever fails; anything else on the way stops the save with the
            // first file's text.
            std::string says;
            bool file_step = false;
            for (size_t i = 0; i < 5 && !file_step; ++i) {
                if (failing == std::string("create ") + part3_files[i] || failing == std::string("stat ") + part3_files[i])
                    says = part3_open_errors[i];
                if (failing == std::string("write ") + part3_files[i])
                    for (size_t k = 0; k < part3_values[i]; ++k) says += "File write error.";
                if (failing == std::string("sync ") + part3_files[i]) says = "File write error.";
                file_step = !says.empty();
            }
            const bool saved = committed || failing == "lock";
            if (!file_step && !saved) says = part3_open_errors[0];
            if (failing == "sync marked") committed = true;  // the steps after it

            lay_out(m);
            FakeConsole con;
            auto g = new_game(con);
            size_t count = 0;
            g->save_step = [&](const std::string&) { return count++ == n ? EIO : 0; };
            EXPECT_NO_THROW(g->save());
            EXPECT_EQ(con.take(), "Saving data..." + says);
            EXPECT_EQ(loaded(), saved ? "new" : m.had_save ? "old" : "none");
            EXPECT_EQ(fs::current_path(), dir_);
            if (!saved) {
                const std::vector<std::string> tables = {"cl.ke3", "csh.ke3", "locs.ke3", "obj.ke3", "stat.ke3"};
                EXPECT_EQ(own_files(), m.had_save ? tables : std::vector<std::string>{})
                    << "the temporaries are removed";
            }
            expect_next_save_whole();
        }
        EXPECT_TRUE(committed);
    }
}

// What a save that was killed or could not finish left: temporaries without a marker
// are never loaded, those of a made save are, and the next save tidies them away.
// A game an earlier build set aside without a "save" is loaded and put back.
TEST_F(SaveStepsTest, LeftoversAreLoadedWhereTheSaveWasMadeAndGoAtTheNextSave) {
    // Every rename failing, again and again: the save is made all the same.
    lay_out(modes[0]);
    {
        FakeConsole con;
        auto g = new_game(con);
        g->save_step = [](const std::string& step) { return step.rfind("rename ", 0) == 0 ? EIO : 0; };
        g->save();
        EXPECT_EQ(con.take(), "Saving data...");
    }
    EXPECT_TRUE(fs::exists(dir_ / "save" / "commit.ke3"));
    EXPECT_EQ(loaded(), "new");
    expect_next_save_whole();

    // A marker that failed to flush and cannot be taken back either: the save is made.
    lay_out(modes[0]);
    {
        FakeConsole con;
        auto g = new_game(con);
        g->save_step = [](const std::string& step) { return step == "sync mark" || step == "take back" ? EIO : 0; };
        g->save();
        EXPECT_EQ(con.take(), "Saving data...");
    }
    EXPECT_EQ(loaded(), "new");
    expect_next_save_whole();

    // Temporaries of a save that was never made.
    lay_out(modes[0]);
    for (const char* f : part3_files) write_bytes(dir_ / "save" / (std::string(f) + ".new"), {0x05, 0x00});
    EXPECT_EQ(loaded(), "old");
    expect_next_save_whole();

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
    // Killed between setting the old game aside and moving the new one in.
    lay_out(modes[0]);
    fs::rename(dir_ / "save", dir_ / ".save.old");
    stray(".save.new", 24);
    EXPECT_EQ(loaded(), "old");
    // A set-aside game that cannot be put back is not saved over.
    {
        FakeConsole con;
        auto g = new_game(con);
        g->save_step = [](const std::string& step) { return step == "put back" ? EIO : 0; };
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
    // The target is relative and is resolved from the directory that holds the link, not from the
    // directory of the saving process.
    fs::create_directory_symlink("disk/kest-saves", dir_ / "save");
    write_bytes(dir_ / "disk" / "kest-saves" / "notes.txt", {'x'});
    FakeConsole con;
    auto g = new_game(con);
    g->save();
    // The first save creates the files behind the link and the second replaces existing ones. Both
    // must leave the link itself and the note beside the files alone.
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
        lay_out(modes[c.before == std::string("old") ? 0 : 1]);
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
        g->save();
        EXPECT_EQ(con.take(), "Saving data...");
        EXPECT_EQ(entries(dir_ / "disk"), std::vector<std::string>{"kest-saves"});
        EXPECT_EQ(loaded(), "new");
    }
}

// What earlier builds left beside the saved-game directory goes at the next save only
// where it is a folder of the very name they wrote, holding nothing but the game's
// tables and their temporaries. Anything else is somebody's and stays as it is, beside
// a "save" in the game directory as beside the folder a "save" link leads to.
TEST_F(SaveStepsTest, EarlierBuildsLeftoversGoOnlyWhereTheyHoldNothingButTables) {
    // What a leftover holds.
    const auto tables = [](const fs::path& p) {
        fs::create_directory(p);
        for (const char* f : {"locs.kes", "obj.kes", "cl.ke2", "csh.ke3", "stat.ke3.new"}) write_bytes(p / f, {1, 0});
    };
    const auto tables_and = [&](const char* name) {
        return [&tables, name](const fs::path& p) {
            tables(p);
            if (std::string(name) == "folder")
                fs::create_directory(p / name);
            else
                write_bytes(p / name, {'m', 'e'});
        };
    };
    struct Case {
        const char* what;
        const char* name;  // "%" stands for the saved-game directory's name, "^" for it capitalised
        std::function<void(const fs::path&)> make;
        bool goes;
    };
    const fs::path outside = dir_ / "outside";
    const std::vector<Case> cases = {
        {"a new game not moved in", ".%.new", tables, true},
        {"a new game under a made-up name", ".%.new-Ab12Cd", tables, true},
        {"an old game beside the saved-game directory", ".%.old", tables, true},
        {"the name in other letters", ".^.OLD", tables, false},
        {"the old name in other letters", ".%.OLD", tables, false},
        {"a longer name", ".%.new-backups", tables, false},
        {"a made-up name holding a note", ".%.new-backup", tables_and("note.txt"), false},
        {"a name with more after it", ".%.new.bak", tables, false},
        {"a note among the tables", ".%.old", tables_and("note.txt"), false},
        {"a folder among the tables", ".%.new", tables_and("folder"), false},
        {"a plain file", ".%.new", [](const fs::path& p) { write_bytes(p, {'x'}); }, false},
        {"a link to a folder of tables", ".%.new",
         [&](const fs::path& p) {
             tables(outside);
             fs::create_directory_symlink(outside, p);
         },
         false},
    };
    for (bool through_a_link : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (through_a_link ? ", save a link to disk/store" : ""));
            lay_out(modes[0]);
            std::error_code ec;
            fs::remove_all(outside, ec);
            fs::path parent = dir_;
            std::string name = "save";
            if (through_a_link) {
                parent = dir_ / "disk";
                name = "store";
                fs::create_directory(parent);
                fs::rename(dir_ / "save", parent / name);
                fs::create_directory_symlink("disk/store", dir_ / "save");
            }
            std::string leftover;
            for (const char* p = c.name; *p; ++p)
                leftover += *p == '%' ? name
                            : *p == '^' ? std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1)
                                        : std::string(1, *p);
            c.make(parent / leftover);
            const auto held = keepsakes(parent / leftover, "");
            const auto led_to = keepsakes(outside, "");

            FakeConsole con;
            auto g = new_game(con);
            g->save();
            EXPECT_EQ(con.take(), "Saving data...");
            EXPECT_EQ(loaded(), "new");
            EXPECT_EQ(fs::exists(fs::symlink_status(parent / leftover)), !c.goes);
            if (!c.goes) {
                EXPECT_EQ(keepsakes(parent / leftover, ""), held);
            }
            EXPECT_EQ(keepsakes(outside, ""), led_to);
            fs::remove_all(parent / leftover, ec);
            if (through_a_link) {
                fs::remove(dir_ / "save");
                fs::rename(parent / name, dir_ / "save");
                fs::remove_all(parent);
            }
        }
    }
}

// Entries of the part's own names that it did not write whole. A marker counts only
// beside temporaries that are plain files of their table's size (or gone), and nothing
// is read or written through a link: the load reads the tables, or refuses what it
// cannot read; the next save throws the rest away without renaming any of it in, even
// where that save fails, and what a link leads to stays as it was.
TEST_F(SaveStepsTest, WhatTheGameDidNotWriteWholeIsNeverTaken) {
    char outside_name[] = "/tmp/kest-outside-XXXXXX";
    ASSERT_NE(mkdtemp(outside_name), nullptr);
    const fs::path outside = outside_name;
    // The new game's tables, as a save writes them.
    std::map<std::string, Bytes> fresh;
    {
        fs::create_directory(dir_ / "scratch");
        fs::current_path(dir_ / "scratch");
        FakeConsole con;
        new_game(con)->save();
        fs::current_path(dir_);
        for (const char* f : part3_files) fresh[f] = read_bytes(dir_ / "scratch" / "save" / f);
        fs::remove_all(dir_ / "scratch");
    }
    // The marker, and every temporary as a made save leaves it but `odd`, made by `make`.
    const auto marked = [&](const char* odd, std::function<void(const fs::path&)> make) {
        return [&fresh, odd, make](const fs::path& save) {
            write_bytes(save / "commit.ke3", {});
            for (const char* f : part3_files) {
                const fs::path t = save / (std::string(f) + ".new");
                if (odd && std::string(f) == odd)
                    make(t);
                else
                    write_bytes(t, fresh.at(f));
            }
        };
    };
    const auto empty = [](const fs::path& p) { write_bytes(p, {}); };
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
    const auto dangling = [](const fs::path& p) { fs::create_symlink("nowhere", p); };
    const auto to_outside = [&](const char* table) {
        return [&fresh, &outside, table](const fs::path& p) {
            write_bytes(outside / table, fresh.at(table));
            fs::create_symlink(outside / table, p);
        };
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& save)> prepare;
        const char* loads;
        std::string save_says;  // after "Saving data..."
    };
    const std::vector<Case> cases = {
        {"a made save", marked(nullptr, empty), "new", ""},
        {"a marker beside empty temporaries",
         [&](const fs::path& save) {
             write_bytes(save / "commit.ke3", {});
             for (const char* f : part3_files) write_bytes(save / (std::string(f) + ".new"), {});
         },
         "old", ""},
        {"a marker beside one empty temporary", marked("cl.ke3", empty), "old", ""},
        {"a marker beside a temporary longer than its table",
         marked("stat.ke3", [&](const fs::path& p) {
             Bytes b = fresh.at("stat.ke3");
             b.push_back(0);
             b.push_back(0);
             write_bytes(p, b);
         }),
         "old", ""},
        {"a marker beside a pipe for a temporary", marked("locs.ke3", pipe), "old", ""},
        {"a marker beside a dangling link for a temporary", marked("obj.ke3", dangling), "old", ""},
        {"a marker beside a link to a whole table for a temporary", marked("obj.ke3", to_outside("obj.ke3")), "old", ""},
        // It cannot be taken away, and no marker could be made in its place.
        {"a folder for a marker",
         [&](const fs::path& save) {
             marked(nullptr, empty)(save);
             fs::remove(save / "commit.ke3");
             fs::create_directory(save / "commit.ke3");
         },
         "old", "Error opening file      "},
        {"a link to a table elsewhere for a table",
         [&](const fs::path& save) {
             fs::remove(save / "obj.ke3");
             to_outside("obj.ke3")(save / "obj.ke3");
         },
         "unreadable", ""},
        {"a dangling link for a table",
         [&](const fs::path& save) {
             fs::remove(save / "cl.ke3");
             dangling(save / "cl.ke3");
         },
         "unreadable", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(modes[0]);
        for (const auto& e : fs::directory_iterator(outside)) fs::remove(e.path());
        c.prepare(dir_ / "save");
        const auto led_to = keepsakes(outside, "");
        EXPECT_EQ(loaded(), c.loads);
        // A save that fails once it is under way renames nothing of it in.
        {
            FakeConsole con;
            auto g = new_game(con);
            g->save_step = [](const std::string& step) { return step.rfind("create ", 0) == 0 ? EIO : 0; };
            g->save();
            EXPECT_EQ(con.take(), "Saving data...Error opening file      ");
        }
        EXPECT_EQ(loaded(), c.loads);
        FakeConsole con;
        auto g = new_game(con);
        g->save();
        EXPECT_EQ(con.take(), "Saving data..." + c.save_says);
        EXPECT_EQ(keepsakes(outside, ""), led_to) << "changed through a link";
        if (c.save_says.empty()) {
            for (const char* f : part3_files)
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "save" / f))) << f;
            EXPECT_EQ(loaded(), "new");
            expect_next_save_whole();
        }
    }
    fs::remove_all(outside);
}

// A replaced table keeps its modes and its owner and group; a new saved-game
// directory is made as any file is, with the player's umask, and a setgid game
// directory hands its group down by itself.
TEST_F(SaveStepsTest, ReplacedTablesKeepTheirModesAndOwners) {
    struct NewDirectory {
        mode_t umask;
        bool setgid;  // the game directory's
        mode_t made;
    };
    struct stat game {};
    ASSERT_EQ(stat(dir_.c_str(), &game), 0);
    for (const NewDirectory& c : {NewDirectory{022, false, 0755}, NewDirectory{002, false, 0775},
                                  NewDirectory{022, true, 02755}}) {
        SCOPED_TRACE("umask " + std::to_string(c.umask) + (c.setgid ? ", setgid" : ""));
        lay_out(modes[1]);
        ASSERT_EQ(chmod(dir_.c_str(), (game.st_mode & 0777) | (c.setgid ? S_ISGID : 0)), 0);
        const mode_t mask = umask(c.umask);
        {
            FakeConsole con;
            auto g = new_game(con);
            g->save();
            EXPECT_EQ(con.take(), "Saving data...");
        }
        umask(mask);
        struct stat made {};
        ASSERT_EQ(stat((dir_ / "save").c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, c.made);
    }
    ASSERT_EQ(chmod(dir_.c_str(), game.st_mode & 0777), 0);

    // Tables of the player's own in a group of the player's, such as a shared "games".
    gid_t group = 0;
    if (geteuid() == 0) {
        group = 60;
    } else {
        std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
        const int got = groups.empty() ? 0 : getgroups(static_cast<int>(groups.size()), groups.data());
        groups.resize(static_cast<size_t>(std::max(got, 0)));
        for (gid_t g : groups)
            if (g != getegid()) group = g;
    }
    if (group != 0) {
        for (const char* f : part3_files) {
            ASSERT_EQ(chown((dir_ / "save" / f).c_str(), geteuid(), group), 0);
            ASSERT_EQ(chmod((dir_ / "save" / f).c_str(), 0660), 0);
        }
        FakeConsole con;
        auto g = new_game(con);
        g->save();
        EXPECT_EQ(con.take(), "Saving data...");
        for (const char* f : part3_files) {
            struct stat st {};
            ASSERT_EQ(stat((dir_ / "save" / f).c_str(), &st), 0);
            EXPECT_EQ(st.st_gid, group) << f;
            EXPECT_EQ(st.st_mode & 07777, 0660u) << f;
        }
    }

    const bool root = geteuid() == 0;
    for (const char* f : part3_files) {
        ASSERT_EQ(chmod((dir_ / "save" / f).c_str(), 0640), 0);
        if (root) {
            ASSERT_EQ(chown((dir_ / "save" / f).c_str(), 65534, 65534), 0);
        }
    }
    FakeConsole con;
    auto g = new_game(con);
    fill(*g, 17);
    new_ = tables_of(*g);
    g->save();
    EXPECT_EQ(con.take(), "Saving data...");
    EXPECT_EQ(loaded(), "new");
    for (const char* f : part3_files) {
        struct stat st {};
        ASSERT_EQ(stat((dir_ / "save" / f).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << f;
        if (root) {
            EXPECT_EQ(st.st_uid, 65534u) << f;
            EXPECT_EQ(st.st_gid, 65534u) << f;
        }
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
        bool needs_root = false;  // to give a file to another player
        std::string loads = "";   // what a load says first, where it is tried first
    };
    const std::string none = "\nThere is no saved game to load.\n";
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
        // Nothing is made beside "save": the files are replaced inside it.
        {"a read-only game directory with a save directory", true,
         [&](const fs::path& d) { fs::permissions(d, ro); }, "", "new"},
        // Installed for players who may enter the game directory but not list it.
        {"a game directory that cannot be listed, with a save directory", true,
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
         },
         "", "new"},
        // Entered but not listed: "save" is looked for by its name, and it is not there.
        {"a game directory that can be entered but not listed, and no save yet", false,
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
         },
         "Error opening file      ", "none", false, none},
        {"a game directory that can be entered and written but not listed, and no save yet", false,
         [&](const fs::path& d) {
             fs::permissions(d, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                    fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
         },
         "", "new", false, none},
        // Shared by everyone with the sticky bit: another player's file cannot be replaced.
        {"another player's money file in a save directory with the sticky bit", true,
         [&](const fs::path& d) {
             ASSERT_EQ(chown((d / "save").c_str(), 0, 0), 0);
             ASSERT_EQ(chmod((d / "save").c_str(), 01777), 0);
             ASSERT_EQ(lchown((d / "save" / "csh.ke3").c_str(), 65533, 65534), 0);
             ASSERT_EQ(chmod((d / "save" / "csh.ke3").c_str(), 0666), 0);
         },
         "Error opening file.", "old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && geteuid() != 0) continue;
        lay_out(modes[c.had_save ? 0 : 1]);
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
                if (!c.loads.empty()) g->load();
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
        EXPECT_EQ(said, (c.loads.empty() ? "" : "Loading file..." + c.loads) + "Saving data..." + c.says);

        fs::permissions(dir_, fs::perms::all);
        EXPECT_EQ(loaded(), c.then);
        const bool has_save = c.had_save || c.then == std::string("new");
        EXPECT_EQ(entries(dir_), has_save ? std::vector<std::string>{"save"} : std::vector<std::string>{});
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

// Part one run under strace, which kills it, holds it up or fails a call as it is told.
class RealSaveTest : public ::testing::Test {
protected:
    // Looks for the program first and then tries a real trace, because some containers have strace
    // installed but forbid tracing. Skipping in SetUp keeps the test body from running.
    void SetUp() override {
        if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
        if (std::system("/usr/bin/strace -o /dev/null /bin/true 2>/dev/null") != 0) GTEST_SKIP() << "strace cannot trace here";
    }

    // The game directory with the games of old_ in "save" (part one's first game, part
    // two's game and a note of the player's).
    void lay_out(const fs::path& game) {
        for (const auto& e : fs::directory_iterator(game))
            if (e.path().filename().string().rfind("save", 0) == 0 || e.path().filename().string().rfind(".save", 0) == 0)
                fs::remove_all(e.path());
        fs::create_directory(game / "save");
        // Rebuilds the game from memory, so hundreds of runs need not play the first game again.
        // The names are plain file names; only the "save" directory itself is created for them.
        for (const auto& [name, bytes] : old_) write_bytes(game / "save" / name, bytes);
    }

    // old_ and new_, with part two's game and a note of the player's beside them: a
    // game of part one unlike the start in every table, and the game one move on from
    // the start.
    void make_games(const fs::path& game) {
        ASSERT_EQ(kest::test::run_program(game.string(), "./part2", "save\nquit\n").status, 0);
        write_bytes(game / "save" / "notes.txt", {'h', 'i'});
        ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "n\nsave\nquit\n").status, 0);
        new_ = save_of(game);
        const fs::path was = fs::current_path();
        fs::current_path(game);
        FakeConsole con;
        kest::Part1 g(con);
        fill(g, 3);
        g.save();
        fs::current_path(was);
        old_ = save_of(game);
        ASSERT_EQ(old_.size(), 9u);
        for (const char* table : {"locs.kes", "obj.kes", "stat.kes", "cl.kes"}) ASSERT_NE(new_.at(table), old_.at(table));
        ASSERT_EQ(loaded(game), old_) << "a load and a save give back what was loaded";
    }

    // A part run by a shell line that ends in its name (`how` may be empty); what it
    // prints goes to the file `out` where one is named, to be watched while it runs.
    static kest::test::Run run_as(const fs::path& game, const std::string& how, const std::string& part,
                                  const std::string& script, int timeout = 60, const fs::path& out = {}) {
        const std::string runner = "run-" + part;
        std::ofstream sh(game / runner);
        sh << "#!/bin/sh\n" << how << " ./" << part << (out.empty() ? "" : " > '" + out.string() + "' 2>&1") << "\n";
        sh.close();
        fs::permissions(game / runner, fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
        return kest::test::run_program(game.string(), "./" + runner, script, timeout);
    }

    // A part (part one unless told) under strace, its trace written to `trace` (and what
    // it prints to `out`, where one is named).
    static kest::test::Run traced(const fs::path& game, const std::string& strace_options, const std::string& script,
                                 const std::string& trace = "/dev/null", const std::string& part = "part1",
                                 int timeout = 60, const fs::path& out = {}) {
        // (A sanitizer's leak check cannot run under a tracer.)
        return run_as(game, "ASAN_OPTIONS=detect_leaks=0 exec /usr/bin/strace -o " + trace + " " + strace_options,
                      part, script, timeout, out);
    }

    static std::map<std::string, Bytes> save_of(const fs::path& game) { return keepsakes(game / "save", ""); }

    // The saved games as a load of part one finds them: the files a save right after
    // that load writes.
    static std::map<std::string, Bytes> loaded(const fs::path& game) {
        kest::test::Run run = kest::test::run_program(game.string(), "./part1", "load\nsave\nquit\n");
        EXPECT_NE(run.out.find("Loading file...          \n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Loading file...          \nThe"), std::string::npos) << "nothing loaded: " << run.out;
        EXPECT_NE(run.out.find("Saving data...           \n"), std::string::npos) << run.out;
        return save_of(game);
    }

    // What saves left beside the saved game, and any table in the game directory itself.
    static std::vector<std::string> leftovers(const fs::path& game) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(game)) {
            const std::string n = e.path().filename().string();
            if (n.rfind(".save", 0) == 0 || n.find(".ke") != std::string::npos) names.push_back(n);
        }
        return names;
    }

    // The name of a call as this machine's C library makes it, "" where strace knows
    // neither.
    static std::string call(const std::string& older, const std::string& newer) {
        for (const std::string& c : {older, newer}) {
            std::string probe = "/usr/bin/strace -o /dev/null -e trace=" + c + " /bin/true 2>/dev/null";
            if (std::system(probe.c_str()) == 0) return c;
        }
        return "";
    }

    // How many times part one makes `call` in a run of `script`.
    static int calls_made(const fs::path& game, const std::string& call, const std::string& script) {
        const fs::path trace = game / "calls";
        EXPECT_EQ(traced(game, "-e trace=" + call, script, trace.string()).status, 0);
        std::ifstream in(trace);
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.rfind(call + "(", 0) == 0;
        fs::remove(trace);
        return n;
    }

    std::map<std::string, Bytes> old_, new_;
};

TEST_F(RealSaveTest, KilledAtEveryCallOfASaveLeavesOneWholeGame) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    make_games(game);
    const std::string script = "n\nsave\nquit\n";
    std::set<std::string> seen;
    for (const std::string& call : {std::string("flock"), std::string("openat"), std::string("fsync"),
                                    call("renameat", "renameat2"), std::string("unlinkat"), std::string("fchmod")}) {
        bool finished = false;
        int killed = 0;
        for (int n = 1; !finished && n <= 60; ++n) {
            SCOPED_TRACE(call + " number " + std::to_string(n));
            lay_out(game);
            kest::test::Run run = traced(game, "-e inject=" + call + ":signal=KILL:when=" + std::to_string(n), script);
            finished = run.status == 0;
            if (!finished) {
                ++killed;
                EXPECT_EQ(run.status, 128 + SIGKILL) << run.out;
            }
            // A load reads one game whole, and the save after it tidies everything up.
            std::map<std::string, Bytes> now = loaded(game);
            EXPECT_TRUE(now == old_ || now == new_) << "save/ holds " << now.size() << " files, neither game";
            seen.insert(now == old_ ? "old" : now == new_ ? "new" : "neither");
            EXPECT_EQ(leftovers(game), std::vector<std::string>{});
        }
        EXPECT_TRUE(finished) << "the save got through";
        EXPECT_GE(killed, 1) << "a save makes a " << call << " call";
    }
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

// Any one call of a run that saves fails: the other part's game and the player's note
// stay, nothing is written beside the saved-game directory, and what the player is
// told is what loads: the Part's error and the game as it was, or no error and the
// new game.
TEST_F(RealSaveTest, AFailingCallAnywhereNeverLosesAGameNorSaysSavedFalsely) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    make_games(game);
    const std::string script = "n\nsave\nlook\nquit\n";
    const std::set<std::string> errors = {"Error opening file      ", "File write error                ",
                                          "File write error"};
    for (const std::string& call :
         {std::string("getdents64"), std::string("openat"), call("newfstatat", "fstatat64"), std::string("readlink"),
          call("faccessat2", "faccessat"), std::string("unlinkat"), call("renameat", "renameat2"),
          std::string("fsync"), std::string("flock"), std::string("fchmod")}) {
        if (call.empty()) continue;
        lay_out(game);
        const int made = calls_made(game, call, script);
        // (The calls of the start, before any command is read, are not the save's.)
        const int starting = calls_made(game, call, "");
        for (int n = starting + 1; n <= made; ++n) {
            SCOPED_TRACE(call + " number " + std::to_string(n) + " of " + std::to_string(made));
            lay_out(game);
            kest::test::Run run = traced(game, "-e inject=" + call + ":error=EIO:when=" + std::to_string(n), script);
            EXPECT_EQ(run.status, 0) << run.out;
            const size_t at = run.out.find("Saving data...           ");
            ASSERT_NE(at, std::string::npos) << run.out;
            const size_t start = at + 25, end = run.out.find('\n', start);
            const std::string told = run.out.substr(start, end - start);
            EXPECT_TRUE(told.empty() || errors.count(told)) << told;
            EXPECT_NE(run.out.find("Enter a command: look"), std::string::npos) << "the game ended at the save";
            EXPECT_EQ(leftovers(game), std::vector<std::string>{});
            EXPECT_EQ(loaded(game), told.empty() ? new_ : old_) << "told \"" << told << "\"";
        }
    }
}

TEST_F(RealSaveTest, FailedCallsAreToldAndThePlayGoesOn) {
    struct Case {
        const char* inject;
        const char* aimed_at;  // strace's -P: the file below the game directory the call is to touch
        std::string says;      // after "Saving data...           "
        bool saved;
        const char* spelt = "save";  // the saved-game directory's name
    };
    // The flushes of a save, by what they flush: each table's temporary, the directory
    // (for the temporaries, for the marker, and after the renames) and the marker.
    const Case cases[] = {
        {"fsync:error=EIO", "save/obj.kes.new", "File write error                ", false},
        {"fsync:error=EIO", "save/cl.kes.new", "File write error", false},
        {"fsync:error=EIO:when=1", "save", "Error opening file      ", false},
        {"fsync:error=EIO", "save/commit.kes", "Error opening file      ", false},
        {"fsync:error=EIO:when=2", "save", "Error opening file      ", false},
        {"fsync:error=EIO:when=3", "save", "", true},  // made: the marker is on the disk
        {"renameat:error=EIO", nullptr, "", true},     // made; the next load and save finish it
        {"flock:error=ENOLCK", nullptr, "", true},     // a file system without locks
        {"flock:error=EOPNOTSUPP", nullptr, "", true},
        {"mkdir:error=ENOSPC", nullptr, "Error opening file      ", false},  // with no save/ yet
        // A listing of the game directory cut short never passes for a game directory
        // without "SAVE": no second saved-game directory is made beside it.
        {"getdents64:error=EIO", ".", "Error opening file      ", false, "SAVE"},
    };
    kest::test::TempGameDir dir;
    fs::path game = fs::canonical(dir.path());
    make_games(game);
    const std::string script = "n\nsave\nlook\nquit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inject) + (c.aimed_at ? std::string(" on ") + c.aimed_at : ""));
        std::string inject = c.inject;
        if (inject.rfind("renameat:", 0) == 0) inject = call("renameat", "renameat2") + inject.substr(8);
        if (inject.rfind("mkdir:", 0) == 0) inject = call("mkdir", "mkdirat") + inject.substr(5);
        const bool first = inject.rfind("mkdir", 0) == 0;
        lay_out(game);
        if (first) fs::remove_all(game / "save");
        if (c.spelt != std::string("save")) fs::rename(game / "save", game / c.spelt);
        const std::string aimed = c.aimed_at ? "-P " + (game / c.aimed_at).lexically_normal().string() + " " : "";
        kest::test::Run run = traced(game, aimed + "-e inject=" + inject, script);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Saving data...           " + c.says + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Enter a command: look"), std::string::npos) << "the game ended at the save";
        EXPECT_EQ(leftovers(game), std::vector<std::string>{});
        if (first) {
            EXPECT_FALSE(fs::exists(game / "save"));
            continue;
        }
        if (c.spelt != std::string("save")) {
            EXPECT_EQ(entries(game / c.spelt).size(), 9u);
            EXPECT_FALSE(fs::exists(game / "save")) << "a second saved-game directory";
            fs::rename(game / c.spelt, game / "save");
        }
        EXPECT_EQ(loaded(game), c.saved ? new_ : old_);
    }
}

// A save killed among its renames is finished by the next save, even where that one
// then fails: the game stays the one that was saved, whole.
TEST_F(RealSaveTest, ASaveCutOffAmongItsRenamesIsFinishedByTheNextOneThatFails) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    make_games(game);
    lay_out(game);
    const std::string rename = call("renameat", "renameat2");
    kest::test::Run killed = traced(game, "-e inject=" + rename + ":signal=KILL:when=3", "n\nsave\nquit\n");
    EXPECT_EQ(killed.status, 128 + SIGKILL) << killed.out;
    kest::test::Run failed = traced(game, "-e inject=fsync:error=EIO:when=1", "save\nquit\n");
    EXPECT_NE(failed.out.find("Saving data...           Error opening file      \n"), std::string::npos)
        << failed.out;
    EXPECT_EQ(loaded(game), new_);
}

// A game an earlier build set aside, with no saved-game directory, that cannot be
// looked at: the save is refused and nothing is made, so the other part's game in it
// still loads; a load says it cannot be read.
TEST_F(RealSaveTest, ASetAsideGameThatCannotBeLookedAtIsNeverSavedPast) {
    kest::test::TempGameDir dir;
    fs::path game = fs::canonical(dir.path());
    make_games(game);
    lay_out(game);
    fs::rename(game / "save", game / ".save.old");
    // (Named from the game directory, so that calls naming it relatively are aimed at too.)
    const std::string aimed = "-P .save.old -e inject=" +
                              call("newfstatat", "fstatat64") + "," + std::string("openat") + ":error=EIO ";
    kest::test::Run run = traced(game, aimed, "load\nn\nsave\nquit\n");
    EXPECT_NE(run.out.find("Loading file...          \nThe saved game cannot be read.\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Saving data...           Error opening file      \n"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(game / "save"));
    // Part two's game is there to load, and the next save puts the set-aside game back.
    kest::test::Run two = kest::test::run_program(game.string(), "./part2", "load\nquit\n");
    EXPECT_EQ(two.out.find("There is no saved game"), std::string::npos) << two.out;
    EXPECT_EQ(loaded(game), old_);
    EXPECT_FALSE(fs::exists(game / ".save.old"));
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

std::vector<std::string> lines_of(const fs::path& p) {
    std::vector<std::string> lines;
    std::istringstream in(text_of(p));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The parts running in the game directory `game`, by process id.
std::vector<pid_t> parts_in(const fs::path& game) {
    std::vector<pid_t> found;
    for (const auto& p : fs::directory_iterator("/proc")) {
        // (A process may end while it is looked at: its files then read as nothing.)
        std::error_code ec;
        char comm[16] = {};
        const int fd = open((p.path() / "comm").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool read_it = read(fd, comm, sizeof comm - 1) > 0;
        close(fd);
        if (read_it && std::string(comm).rfind("part", 0) == 0 && fs::read_symlink(p.path() / "cwd", ec) == fs::canonical(game))
            found.push_back(std::stoi(p.path().filename().string()));
    }
    return found;
}

const std::string part1_saved = "Saving data...           \n";  // and no error after it
const std::string take_the_rope = "n\nu\ntake rope\nsave\nquit\n";

// Part two's save held up at its renames while part one saves: the second save waits
// for the first, and both games end in the saved-game directory. So too for two game
// directories whose "save" links lead to one shared directory.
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
            second = traced(one, "-e inject=" + call("renameat", "renameat2") + ":delay_enter=1500000", "save\nquit\n",
                            "/dev/null", "part2");
        });
        bool saving = wait_for([&] { return fs::exists(saves / "save" / "commit.ke2"); });  // made, not finished
        kest::test::Run first = kest::test::run_program(two.string(), "./part1", take_the_rope);
        slow.join();
        ASSERT_TRUE(saving) << "part two never began to save: " << second.out;
        EXPECT_NE(second.out.find(part1_saved), std::string::npos) << second.out;
        EXPECT_NE(first.out.find(part1_saved), std::string::npos) << first.out;
        EXPECT_EQ(save_of(saves), both);
        EXPECT_EQ(leftovers(saves), std::vector<std::string>{});
    }
}

// Game directories whose links cross (a/save leads into b, b/save into a), saving at
// the same moment with their locks held up: each waits for no lock but its own.
TEST_F(RealSaveTest, CrossedLinksSavingAtOnceDoNotWaitForEachOther) {
    kest::test::TempGameDir a_dir, b_dir;
    const fs::path a = a_dir.path(), b = b_dir.path();
    fs::create_directory(b / "s1");
    fs::create_directory(a / "s2");
    fs::create_directory_symlink(b / "s1", a / "save");
    fs::create_directory_symlink(a / "s2", b / "save");
    kest::test::Run in_a, in_b;
    const std::string held_up = "-e inject=flock:delay_enter=1000000";
    std::thread first([&] { in_a = traced(a, held_up, take_the_rope, "/dev/null", "part1", 30); });
    // (The second is started once the first runs: a fork meanwhile would keep the first's
    // script open for writing, and the script could not be started.)
    EXPECT_TRUE(wait_for([&] { return !parts_in(a).empty(); }));
    std::thread second([&] { in_b = traced(b, held_up, "save\nquit\n", "/dev/null", "part2", 30); });
    first.join();
    second.join();
    // Parts that waited for each other until strace was killed wait on.
    for (const fs::path& game : {a, b})
        for (pid_t part : parts_in(game)) {
            ADD_FAILURE() << "part still waiting in " << game;
            kill(part, SIGKILL);
        }
    EXPECT_EQ(in_a.status, 0) << in_a.out;
    EXPECT_EQ(in_b.status, 0) << in_b.out;
    EXPECT_NE(in_a.out.find(part1_saved), std::string::npos) << in_a.out;
    EXPECT_NE(in_b.out.find(part1_saved), std::string::npos) << in_b.out;
    EXPECT_EQ(entries(b / "s1"), (std::vector<std::string>{"cl.kes", "locs.kes", "obj.kes", "stat.kes"}));
    EXPECT_EQ(entries(a / "s2"), (std::vector<std::string>{"cl.ke2", "locs.ke2", "obj.ke2", "stat.ke2"}));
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
    for (const std::string& line : lines_of(trace)) starting += line.rfind("openat(", 0) == 0;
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

// The order of a save on the disk, as the calls show it: the saved-game directory
// locked; every table's temporary flushed, then the directory; the marker made and
// flushed, then the directory; only then the renames, the directory flushed and the
// marker removed, all before the lock is given up. A load takes the lock shared
// before it reads a table.
TEST_F(RealSaveTest, ASaveFlushesEachStepBeforeTheNextAndALoadSharesTheLock) {
    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    const fs::path trace = game / "calls";
    const std::string rename = call("renameat", "renameat2");
    ASSERT_EQ(traced(game, "-y -e trace=flock,fsync,openat,unlinkat," + rename, "n\nsave\nload\nquit\n", trace.string())
                  .status,
              0);
    const std::vector<std::string> calls = lines_of(trace);
    const std::string save = fs::canonical(game / "save").string();
    // The first call at or after `from` that begins with `begins` and holds `has`.
    auto find = [&](size_t from, const std::string& begins, const std::string& has) {
        for (size_t k = from; k < calls.size(); ++k)
            if (calls[k].rfind(begins, 0) == 0 && calls[k].find(has) != std::string::npos) return k;
        ADD_FAILURE() << "no " << begins << " with " << has << " after call " << from << ":\n" << text_of(trace);
        return calls.size();
    };
    const std::string dir_fd = "<" + save + ">";
    const size_t locked = find(0, "flock(", dir_fd + ", LOCK_EX");
    size_t last_table = locked;
    for (const char* table : {"locs.kes", "obj.kes", "stat.kes", "cl.kes"}) {
        const size_t made = find(0, "openat(", std::string("\"") + table + ".new\"");
        EXPECT_GT(made, locked) << table;
        last_table = std::max(last_table, find(made, "fsync(", "<" + save + "/" + table + ".new>)"));
    }
    const size_t flushed = find(last_table, "fsync(", dir_fd + ")");
    const size_t marked = find(flushed, "openat(", "\"commit.kes\"");
    const size_t marker_flushed = find(marked, "fsync(", "<" + save + "/commit.kes>)");
    const size_t committed = find(marker_flushed, "fsync(", dir_fd + ")");
    const size_t renamed = find(0, rename + "(", "\"locs.kes.new\"");
    EXPECT_GT(renamed, committed) << "a table is replaced before the save is made";
    const size_t last_rename = find(0, rename + "(", "\"cl.kes.new\"");
    const size_t renames_flushed = find(last_rename, "fsync(", dir_fd + ")");
    const size_t unmarked = find(renames_flushed, "unlinkat(", "\"commit.kes\"");
    const size_t unlocked = find(unmarked, "flock(", dir_fd + ", LOCK_UN");
    EXPECT_LT(unlocked, calls.size());

    const size_t shared = find(unlocked, "flock(", dir_fd + ", LOCK_SH");
    const size_t read = find(unlocked, "openat(", "\"locs.kes\", O_RDONLY");
    EXPECT_LT(shared, read) << "the load reads without the lock";
}

// A Ctrl-Z while a save holds the lock stops the part once the save is over: another
// part's load meanwhile goes through at once, and the stopped part goes on at a
// continue.
TEST_F(RealSaveTest, CtrlZDuringASaveStopsThePartOnlyOnceTheSaveIsOver) {
    // The system drops every Ctrl-Z sent to an orphaned process group, and the tests'
    // own group is one where they run with no job control (a session of their own): each
    // part stopped here runs in a group of its own, which its parent in this session
    // keeps from being orphaned, as a shell's job is.
    const std::string own_group = "exec perl -e 'setpgrp(0, 0); exec @ARGV or die' -- ";
    pid_t probe = fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) {
        setpgid(0, 0);
        pause();
        _exit(0);
    }
    setpgid(probe, probe);
    kill(probe, SIGTSTP);
    int probe_status = 0;
    bool stops = wait_for([&] { return waitpid(probe, &probe_status, WNOHANG | WUNTRACED) == probe; }) &&
                 WIFSTOPPED(probe_status);
    kill(probe, SIGKILL);
    waitpid(probe, &probe_status, 0);
    if (!stops) GTEST_SKIP() << "stops are not delivered here";

    kest::test::TempGameDir dir;
    fs::path game = dir.path();
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    kest::test::Run saving, waiting;
    pid_t saver = 0, waiter = 0;
    std::thread slow([&] {
        const std::string slowed = "/usr/bin/strace -o /dev/null -e inject=fsync:delay_enter=3000000:when=1";
        saving = run_as(game, "ASAN_OPTIONS=detect_leaks=0 " + own_group + slowed, "part1", "n\nsave\nquit\n");
    });
    std::thread loader;
    // However the test ends, the parts go on to their end.
    struct Finally {
        std::function<void()> run;
        ~Finally() { run(); }
    } finally{[&] {
        for (pid_t p : {saver, waiter})
            if (p > 0) kill(p, SIGCONT);
        slow.join();
        if (loader.joinable()) loader.join();
    }};
    // The save holds its lock: the first temporary is being flushed.
    ASSERT_TRUE(wait_for([&] { return fs::exists(game / "save" / "locs.kes.new"); }));
    std::vector<pid_t> parts = parts_in(game);
    ASSERT_EQ(parts.size(), 1u);
    saver = parts[0];
    // A load that waits for the lock stops at once at a Ctrl-Z, and loads at a continue.
    const fs::path waiting_out = game / "waiting.out";
    loader = std::thread([&] { waiting = run_as(game, own_group, "part1", "load\nquit\n", 20, waiting_out); });
    ASSERT_TRUE(wait_for([&] { return parts_in(game).size() == 2; }));
    parts = parts_in(game);
    waiter = parts[0] == saver ? parts[1] : parts[0];
    // The part is past its opening scene (a Ctrl-Z sent to the part alone while its
    // scene runs is the scene's business) and has begun to load: it waits for the lock.
    ASSERT_TRUE(wait_for([&] { return text_of(waiting_out).find("Loading file...") != std::string::npos; }))
        << "the load never began: " << text_of(waiting_out);
    EXPECT_EQ(text_of(waiting_out).find("Enter a command: quit"), std::string::npos) << "the load did not wait";
    ASSERT_EQ(kill(waiter, SIGTSTP), 0);
    EXPECT_TRUE(wait_for([&] { return kest::test::state_of(waiter) == 'T'; }))
        << "a part waiting for the lock does not stop";
    EXPECT_TRUE(fs::exists(game / "save" / "locs.kes.new")) << "the save was over before the waiting part stopped";
    // The saving part stops only once its save is over: a load meanwhile goes through.
    ASSERT_EQ(kill(saver, SIGTSTP), 0);
    kest::test::Run loading = kest::test::run_program(game.string(), "./part1", "load\nquit\n", 15);
    EXPECT_EQ(loading.status, 0) << "the load waited for the stopped part";
    EXPECT_NE(loading.out.find("Loading file...          \n"), std::string::npos) << loading.out;
    // The part stopped (it would have quit by now otherwise), and goes on at a continue.
    sleep(1);
    EXPECT_TRUE(fs::exists("/proc/" + std::to_string(saver))) << "the Ctrl-Z was lost";
    finally.run();
    finally.run = [] {};
    EXPECT_EQ(saving.status, 0);
    EXPECT_NE(saving.out.find(part1_saved), std::string::npos) << saving.out;
    EXPECT_EQ(waiting.status, 0);
    EXPECT_NE(text_of(waiting_out).find("Loading file...          \n"), std::string::npos) << text_of(waiting_out);
}

// "Saving data..." is on the screen before the save waits for the disk: it is there
// while the first table is being flushed.
TEST_F(RealSaveTest, TheSaveSaysSoBeforeItWaitsForTheDisk) {
    kest::test::TempGameDir dir;
    fs::path game = fs::canonical(dir.path());
    ASSERT_EQ(kest::test::run_program(game.string(), "./part1", "save\nquit\n").status, 0);
    const fs::path out = game / "saving.out";
    kest::test::Run saving;
    std::thread slow([&] {
        const std::string first_table = (game / "save" / "locs.kes.new").string();
        saving = traced(game, "-P " + first_table + " -e inject=fsync:delay_enter=2000000", "n\nsave\nquit\n",
                        "/dev/null", "part1", 60, out);
    });
    // The save is under way: its first table is held up at its flush.
    const bool flushing = wait_for([&] { return fs::exists(game / "save" / "locs.kes.new"); });
    const std::string shown = text_of(out);
    slow.join();
    EXPECT_TRUE(flushing) << "the save never began";
    EXPECT_NE(shown.find("Saving data..."), std::string::npos) << "\"Saving data...\" came only after the save";
    EXPECT_EQ(saving.status, 0);
    EXPECT_NE(text_of(out).find(part1_saved), std::string::npos) << text_of(out);
}

// ---------------------------------------------------------------- the saved-game directory stays as it is

// Kinds of saved-game directory that hold more than games, or are not the player's:
// the part's files are replaced inside, and the directory itself and all else in it
// stay as they were.
struct SaveDirectory {
    const char* what;
    const char* as;  // the player's setpriv options ("" for the tests' own user)
    bool mounted;    // save/ is a bind mount of another directory
    bool own_group;  // the player may give the tables their group
    std::function<void(const fs::path& save)> prepare;
};

void give_to(const fs::path& p, uid_t uid, gid_t gid) {
    ASSERT_EQ(lchown(p.c_str(), uid, gid), 0) << p;
    if (!fs::is_directory(fs::symlink_status(p))) return;
    for (const auto& e : fs::recursive_directory_iterator(p)) ASSERT_EQ(lchown(e.path().c_str(), uid, gid), 0);
}

// What a directory entry is: kind, owner, modes, inode, and what it holds.
std::string describe(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
    if (S_ISDIR(st.st_mode)) what += " inode " + std::to_string(st.st_ino);
    if (S_ISREG(st.st_mode)) {
        Bytes b = read_bytes(p);
        what += " " + std::string(b.begin(), b.end());
    }
    if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(p).string();
    return what;
}

// The directory itself and each entry below it but part one's game.
std::map<std::string, std::string> others_of(const fs::path& dir) {
    std::map<std::string, std::string> found = {{".", describe(dir)}};
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() != ".kes") found[fs::relative(e.path(), dir).string()] = describe(e.path());
    return found;
}

void PrintTo(const SaveDirectory& u, std::ostream* os) { *os << u.what; }

class SaveDirectoryTest : public RealSaveTest, public ::testing::WithParamInterface<SaveDirectory> {};

TEST_P(SaveDirectoryTest, PartsFilesAreReplacedInsideAndAllElseStays) {
    const SaveDirectory& c = GetParam();
    const bool as_other = *c.as != 0;
    if ((as_other || c.mounted) && geteuid() != 0) GTEST_SKIP() << "needs root";
    if (as_other && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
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
    if (as_other) {
        give_to(game, 65534, 65534);
        how = std::string("exec setpriv --reuid=nobody --regid=nogroup ") + c.as;
    }
    c.prepare(save);
    const auto others = others_of(save);
    // Another user keeps the tables' modes, and their group where it is one of the
    // player's own.
    auto owner_and_modes = [&](const struct stat& st) {
        return std::to_string(st.st_mode) + (as_other ? "" : " " + std::to_string(st.st_uid)) +
               (c.own_group ? " " + std::to_string(st.st_gid) : "");
    };
    std::map<std::string, std::string> modes;
    for (const auto& [name, bytes] : rope) {
        struct stat st {};
        ASSERT_EQ(stat((save / name).c_str(), &st), 0);
        modes[name] = owner_and_modes(st);
    }

    kest::test::Run first = run_as(game, how, "part1", take_the_rope);
    kest::test::Run again = run_as(game, how, "part1", "load\nsave\nquit\n");
    EXPECT_NE(first.out.find(part1_saved), std::string::npos) << first.out;
    EXPECT_NE(again.out.find("Loading file...          \n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(part1_saved), std::string::npos) << again.out;
    std::map<std::string, Bytes> now;
    for (const auto& [name, bytes] : rope) {
        now[name] = read_bytes(save / name);
        struct stat st {};
        ASSERT_EQ(stat((save / name).c_str(), &st), 0);
        EXPECT_EQ(owner_and_modes(st), modes[name]) << name;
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
    Kinds, SaveDirectoryTest,
    ::testing::Values(
        SaveDirectory{"a folder of the player's", "", false, true,
                      [](const fs::path& save) {
                          fs::create_directory(save / "maps");
                          write_bytes(save / "maps" / "route", {'n', 'n', 'e'});
                      }},
        SaveDirectory{"a link", "", false, true,
                      [](const fs::path& save) { fs::create_symlink("notes.txt", save / "latest"); }},
        SaveDirectory{"a pipe", "", false, true,
                      [](const fs::path& save) { ASSERT_EQ(mkfifo((save / "pipe").c_str(), 0600), 0); }},
        SaveDirectory{"a mount point", "", true, true, [](const fs::path&) {}},
        SaveDirectory{"another user's save directory", "--clear-groups", false, false,
                      [](const fs::path& save) {
                          give_to(save, 0, 0);
                          fs::permissions(save, fs::perms::all);
                          for (const char* f : {"locs.kes", "obj.kes", "stat.kes", "cl.kes"})
                              fs::permissions(save / f, fs::perms::owner_read | fs::perms::owner_write |
                                                            fs::perms::group_read | fs::perms::group_write |
                                                            fs::perms::others_read | fs::perms::others_write);
                      }},
        SaveDirectory{"another user's folder the player cannot read", "--clear-groups", false, false,
                      [](const fs::path& save) {
                          fs::create_directory(save / "notes");
                          write_bytes(save / "notes" / "secret", {'s'});
                          fs::permissions(save / "notes", fs::perms::owner_all);
                      }},
        // Shared by the players of a group: setgid, closed to everyone else.
        SaveDirectory{"a group's save directory", "--groups=60", false, true,
                      [](const fs::path& save) {
                          give_to(save, 0, 60);
                          ASSERT_EQ(chmod(save.c_str(), 02770), 0);
                          for (const auto& e : fs::directory_iterator(save))
                              ASSERT_EQ(chmod(e.path().c_str(), 0660), 0);
                      }}),
    [](const ::testing::TestParamInfo<SaveDirectory>& info) {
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
