// Finding and starting child programs the DOS way, and the pictures of the locations.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_console.h"
#include "process.h"
#include "recording_world.h"

namespace fs = std::filesystem;
using kest::test::FakeConsole;
using kest::test::RecordingWorld;

namespace {

std::string cwd() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// A game directory in a temporary folder, entered for the test and left afterwards.
class ProgramsDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kest-process-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        root_ = fs::canonical(tmpl);
        fs::create_directories(root_ / "game" / "DATA");
        fs::create_directories(root_ / "game" / "kest1");
        fs::create_directories(root_ / "bin");
        old_cwd_ = cwd();
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ASSERT_EQ(chdir((root_ / "game").c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        setenv("PATH", old_path_.c_str(), 1);
        fs::remove_all(root_);
    }
    // A shell script as a program file.
    void program(const fs::path& at, const std::string& body = "exit 0") {
        std::ofstream(at) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(at, fs::perms::owner_all);
    }
    fs::path game() const { return root_ / "game"; }

    fs::path root_;
    std::string old_cwd_, old_path_;
};

TEST_F(ProgramsDir, NamesAreFoundAsDosFoundThem) {
    program(game() / "CUT2");
    program(game() / "TWIN.EXE");
    program(game() / "ONLYCOM.COM");
    program(game() / "Both");
    program(game() / "BOTH.EXE");
    program(root_ / "bin" / "tool");
    program(root_ / "bin" / "Zap.exe");
    program(root_ / "bin" / "TWIN.EXE");
    std::ofstream(game() / "notes.txt") << "not a program\n";
    const std::string path = "/nonexistent::" + (root_ / "bin").string();

    const struct {
        const char* name;
        std::string found;
    } cases[] = {
        {"cut2.exe", "./CUT2"},          // Linux programs carry no extension
        {"CUT2", "./CUT2"},
        {"cut2", "./CUT2"},
        {"twin.exe", "./TWIN.EXE"},      // the current directory before PATH
        {"TWIN", "./TWIN.EXE"},          // a bare name tries .COM, then .EXE
        {"onlycom", "./ONLYCOM.COM"},
        {"both", "./Both"},               // the name itself first
        {"zap", (root_ / "bin" / "Zap.exe").string()},       // along PATH: DOS names only
        {"ZAP.EXE", (root_ / "bin" / "Zap.exe").string()},
        {"tool", ""},                     // a Linux program along PATH is no DOS program
        {"TOOL.EXE", ""},
        {"notes.txt", ""},                // not a program
        {"missing", ""},
        {"../game/CUT2", ""},             // names only, never paths
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kest::find_program(c.name, path), c.found) << c.name;
}

// Programs of the system that share a picture's or a scene's name lie along PATH; a
// part must never run them, while the picture in its own directory still runs.
TEST_F(ProgramsDir, SystemProgramsAlongPathNeverStandInForPictures) {
    for (const char* name : {"bridge", "portal", "intro1"})
        program(root_ / "bin" / name, "touch \"" + (root_ / "ran-").string() + "$(basename \"$0\")\"");
    setenv("PATH", ((root_ / "bin").string() + ":" + old_path_).c_str(), 1);
    fs::create_directories(game() / "kest2");
    fs::create_directories(game() / "kest3");

    const struct {
        const kest::Profile* profile;
        int location;
        std::string printed;
    } cases[] = {
        {&kest::part_two_profile(), 28, "<CLS>Error showing picture!\n"},   // BRIDGE.EXE
        {&kest::part_three_profile(), 1, "<CLS>Error showing picture.\n"},  // PORTAL.EXE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.profile->part));
        FakeConsole con;
        RecordingWorld g(*c.profile, con);
        g.current_location = static_cast<int16_t>(c.location);
        g.show_pic();
        EXPECT_EQ(con.out, c.printed);
    }
    FakeConsole con;
    RecordingWorld one(kest::part_one_profile(), con);
    one.scroller();  // DATA holds no INTRO1
    for (const char* name : {"bridge", "portal", "intro1"})
        EXPECT_FALSE(fs::exists(root_ / ("ran-" + std::string(name)))) << name << " ran";

    // The Linux name of the picture in the picture directory is the picture.
    program(game() / "kest3" / "PORTAL", "touch \"" + (root_ / "ran-kest3").string() + "\"");
    FakeConsole con3;
    RecordingWorld three(kest::part_three_profile(), con3);
    three.current_location = 1;
    three.show_pic();
    EXPECT_EQ(con3.out, "<CLS>");
    EXPECT_TRUE(fs::exists(root_ / "ran-kest3"));
    EXPECT_FALSE(fs::exists(root_ / "ran-portal"));
}

// A directory unchanged for a while is not read again for every lookup; a program
// put in or taken out is still seen at the very next one.
TEST_F(ProgramsDir, LookupSeesPicturesComeAndGo) {
    const fs::path pictures = game() / "kest1";
    auto age = [&] {  // the directory last changed an hour ago
        struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, pictures.c_str(), old, 0), 0);
    };
    ASSERT_EQ(chdir(pictures.c_str()), 0);
    age();
    EXPECT_EQ(kest::find_program("TWIN.EXE", ""), "");
    program(pictures / "twin");
    EXPECT_EQ(kest::find_program("TWIN.EXE", ""), "./twin");
    age();
    EXPECT_EQ(kest::find_program("TWIN.EXE", ""), "./twin");
    fs::remove(pictures / "twin");
    EXPECT_EQ(kest::find_program("TWIN.EXE", ""), "");
    age();
    program(pictures / "Twin.Exe");
    EXPECT_EQ(kest::find_program("twin", ""), "./Twin.Exe");
}

// PATH directories are looked at again only now and then, but a DOS program installed
// along PATH while the game runs is found once that time has passed.
TEST_F(ProgramsDir, ProgramInstalledAlongPathIsFoundAfterTheRecheck) {
    const fs::path bin = root_ / "bin";
    struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, bin.c_str(), old, 0), 0);  // unchanged for an hour
    EXPECT_EQ(kest::find_program("LATE.EXE", bin.string()), "");
    program(bin / "LATE.EXE");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past the recheck
    EXPECT_EQ(kest::find_program("LATE.EXE", bin.string()), (bin / "LATE.EXE").string());
}

TEST_F(ProgramsDir, DirectoriesAreEnteredWhateverTheCase) {
    EXPECT_EQ(kest::change_dir("data"), 0);
    EXPECT_EQ(cwd(), (game() / "DATA").string());
    EXPECT_EQ(kest::change_dir(".."), 0);
    EXPECT_EQ(kest::change_dir("KEST1"), 0);
    EXPECT_EQ(kest::change_dir(".."), 0);
    EXPECT_EQ(kest::change_dir("nowhere"), -1);
    EXPECT_EQ(cwd(), game().string());
}

TEST_F(ProgramsDir, StartGivesTheExitCodeOrMinusOne) {
    program(game() / "THREE", "exit 3");
    std::ofstream(game() / "BROKEN.EXE") << "\x7f" "ELF garbage";
    fs::permissions(game() / "BROKEN.EXE", fs::perms::owner_all);
    EXPECT_EQ(kest::spawn_program("", "three"), 3);
    EXPECT_EQ(kest::spawn_program("", "missing.exe"), -1);
    EXPECT_EQ(kest::spawn_program("", "broken.exe"), -1);
}

// The start is made inside the directory named, in any case, and from here when there
// is no such directory; we never leave the directory we are in.
TEST_F(ProgramsDir, ProgramsStartInsideTheirDirectoryWhateverItsCase) {
    for (const fs::path& at : {game(), game() / "DATA", game() / "kest1"})
        program(at / "WHERE", "pwd > \"" + (root_ / "where").string() + "\"");
    const struct {
        const char* dir;
        fs::path ran_in;
    } cases[] = {
        {"data", game() / "DATA"},
        {"KEST1", game() / "kest1"},
        {"kest1", game() / "kest1"},
        {"nowhere", game()},
        {"", game()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        fs::remove(root_ / "where");
        int handed_over = 0, taken_back = 0;
        EXPECT_EQ(kest::spawn_program(c.dir, "where", [&] { ++handed_over; }, [&] { ++taken_back; }), 0);
        std::string where;
        std::getline(std::ifstream(root_ / "where"), where);
        EXPECT_EQ(where, c.ran_in.string());
        EXPECT_EQ(cwd(), game().string());
        EXPECT_EQ(handed_over, 1);
        EXPECT_EQ(taken_back, 1);
    }
    // A program that is not there is not handed anything.
    int handed_over = 0;
    EXPECT_EQ(kest::spawn_program("kest1", "TWIN.EXE", [&] { ++handed_over; }), -1);
    EXPECT_EQ(handed_over, 0);
}

TEST_F(ProgramsDir, PictureRunsInItsDirectoryAndTheGameComesBack) {
    // TWIN.EXE is the picture of location 8; it notes where it ran and with what.
    program(game() / "kest1" / "TWIN.EXE", "pwd > \"$0.ran\"; echo \"$#\" >> \"$0.ran\"");
    FakeConsole con;
    RecordingWorld g(kest::part_one_profile(), con);
    g.current_location = 8;
    g.show_pic();
    std::ifstream ran(game() / "kest1" / "TWIN.EXE.ran");
    std::string where, args;
    std::getline(ran, where);
    std::getline(ran, args);
    EXPECT_EQ(where, (game() / "kest1").string());
    EXPECT_EQ(args, "0");  // started with no arguments
    EXPECT_EQ(cwd(), game().string());
    EXPECT_EQ(con.out, "<CLS>");
    EXPECT_EQ(con.suspended, 1);
    EXPECT_EQ(con.resumed, 1);
}

// The lookup made before a start, from the directory the program would be started in,
// without going there: the same answers as the lookup made inside it.
TEST_F(ProgramsDir, LookupFromTheDirectoryOfTheStartWithoutEnteringIt) {
    program(game() / "kest1" / "Twin.exe");
    program(game() / "DATA" / "INTRO1");
    program(game() / "AMAZON.EXE");
    program(root_ / "bin" / "bridge");
    // A relative PATH entry names a directory below the directory of the start.
    fs::create_directories(game() / "kest1" / "tools");
    fs::create_directories(game() / "tools");
    program(game() / "kest1" / "tools" / "GUARDS.EXE");
    program(game() / "tools" / "BEACH.EXE");
    const std::string path = (root_ / "bin").string() + ":tools";
    const struct {
        const char* dir;
        const char* name;
        const char* start_dir;  // as spelt in the game directory, "" for the game directory
        const char* found;      // from inside start_dir, "" for none
    } cases[] = {
        {"kest1", "GUARDS.EXE", "kest1", "tools/GUARDS.EXE"},
        {"kest1", "BEACH.EXE", "kest1", ""},  // tools/ of the game directory is not kest1's
        {"kest1", "TWIN.EXE", "kest1", "./Twin.exe"},
        {"KEST1", "twin.exe", "kest1", "./Twin.exe"},  // names in any case
        {"data", "INTRO1", "DATA", "./INTRO1"},
        {"kest2", "AMAZON.EXE", "", "./AMAZON.EXE"},  // no such directory: started from here
        {"", "AMAZON.EXE", "", "./AMAZON.EXE"},
        {"kest1", "BRIDGE.EXE", "kest1", ""},          // a system program is no picture
        {"kest1", "PINNACLE.EXE", "kest1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + "/" + c.name);
        const kest::ProgramStart found = kest::find_program_from(c.dir, c.name, path);
        EXPECT_EQ(found.dir, c.start_dir);
        EXPECT_EQ(found.program, c.found);
        EXPECT_EQ(cwd(), game().string());
    }
}

TEST_F(ProgramsDir, PictureLinesOfEachPart) {
    struct Case {
        const kest::Profile* profile;
        int location;
        int lady_at;  // place of part one's lady (object 1)
        std::string printed;
    } cases[] = {
        {&kest::part_one_profile(), 8, 0, "<CLS>Error showing picture!\n"},   // missing program
        {&kest::part_one_profile(), 2, 2, "<CLS>Error showing picture!\n"},   // lady there: a picture
        {&kest::part_one_profile(), 2, 8, "<CLS>"},                            // lady gone: none
        {&kest::part_one_profile(), 1, 0, "<CLS>"},                            // no picture
        {&kest::part_two_profile(), 1, 0, "<CLS>Error showing picture!\n"},
        {&kest::part_three_profile(), 1, 0, "<CLS>Error showing picture.\n"},
        {&kest::part_three_profile(), 2, 0, "<CLS>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.profile->part) + " location " + std::to_string(c.location));
        FakeConsole con;
        RecordingWorld g(*c.profile, con);
        g.current_location = static_cast<int16_t>(c.location);
        g.objects_array[1] = static_cast<int16_t>(c.lady_at);
        g.show_pic();
        EXPECT_EQ(con.out, c.printed);
        EXPECT_EQ(con.textmodes, c.profile->part == 1 ? 0 : 1);
        EXPECT_EQ(cwd(), game().string());  // kest2/kest3 are missing here: never left
        EXPECT_EQ(con.suspended, 0) << "the terminal handed over to no program";
    }
}

TEST_F(ProgramsDir, OpeningSceneStartsInsideData) {
    program(game() / "DATA" / "INTRO1", "pwd > ../intro.ran");
    FakeConsole con;
    RecordingWorld g(kest::part_one_profile(), con);
    g.scroller();
    std::ifstream ran(game() / "intro.ran");
    std::string where;
    std::getline(ran, where);
    EXPECT_EQ(where, (game() / "DATA").string());
    EXPECT_EQ(cwd(), game().string());
}

}  // namespace
