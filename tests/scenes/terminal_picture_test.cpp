// What a text display makes of the screen (one whole line of a page to a row, or
// nothing; a newer image over an older one), and how the driver file is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "scene_fixture.h"

namespace {

using namespace kest::gfx;
using kest::scenes::Scene;
using scene_test::InDirectory;

// Rows and columns of the terminals tried. Four of the seven are 60 columns wide and differ only
// in height, which is why the sets of allowed lines below are kept by column count alone.
const std::pair<int, int> sizes[] = {{10, 60}, {20, 60}, {24, 80}, {40, 120}, {60, 120}, {24, 60}, {60, 60}};

// Every line of a scene as a text display shows it: indented by its x, cut at cols.
std::set<std::string> page_lines(const Scene& scene, int cols) {
    // A set is enough because the step check asks only whether a row is some line of the scene,
    // not where it stands; a line used on two pages counts once.
    std::set<std::string> lines;
    for (const auto& page : scene.pages)
        for (const auto& line : page.lines) {
            // x is in pixels and a character is 8 wide, so a line at x = 140 is indented by 140 /
            // 8 = 17 spaces.
            std::string shown = std::string(static_cast<std::size_t>(line.x / 8), ' ') + std::string(line.text);
            // The cut comes after the indent, so the spaces use up columns too: at 60 columns, 17
            // spaces leave room for 43 characters.
            lines.insert(shown.substr(0, static_cast<std::size_t>(cols)));
        }
    return lines;
}

// Looks at every step of a scene at every terminal size.
class GridChecker final : public Presenter {
public:
    // The scene is held by reference and must outlive the checker. Sizes of equal width just
    // rebuild the same set under the same key.
    explicit GridChecker(const Scene& scene) : scene_(scene) {
        for (auto [rows, cols] : sizes) lines_[cols] = page_lines(scene, cols);
    }
    const char* name() const override { return "grid"; }
    bool open() override { return true; }
    void close() override {}
    // An ASSERT that fails here ends only this call, not the test that drives the scene, and
    // leaves bad unchanged; the failure itself is still recorded by gtest.
    void show(const Screen& screen) override {
        ++steps;
        for (auto [rows, cols] : sizes) {
            const auto grid = terminal_picture(screen, rows, cols);
            ASSERT_EQ(grid.size(), static_cast<std::size_t>(rows));
            for (int r = 0; r < rows; ++r) {
                const std::string& row = grid[static_cast<std::size_t>(r)];
                // A blank row is accepted at every step; only the check at rest in the test below
                // fixes where blank rows belong.
                if (row.empty()) continue;
                if (!lines_[cols].count(row)) {
                    ++bad;
                    // Just the first four bad rows are reported, so that one broken scene doesn't
                    // flood the output; bad goes on counting them all.
                    if (bad < 5)
                        ADD_FAILURE() << rows << "x" << cols << " step " << steps << " row " << r << ": '" << row << "'";
                }
            }
            // Overwritten at each step, so once the scene has run it holds the picture at rest for
            // each size.
            last_[{rows, cols}] = grid;
        }
    }
    bool key_waiting() override { return false; }
    void delay(int) override {}

    int steps = 0, bad = 0;
    std::map<std::pair<int, int>, std::vector<std::string>> last_;

private:
    const Scene& scene_;
    std::map<int, std::set<std::string>> lines_;
};

// Reports no key and returns from waits at once, so scenes play without interruption or real
// pauses. Buffers are real memory, and exit throws, which keeps its promise not to return without
// ending the test process.
class NoKeys final : public kest::scenes::Host {
public:
    bool key_waiting() override { return false; }
    void delay(int) override {}
    void read_key() override {}
    void print(std::string_view) override {}
    void* allocate(std::size_t bytes) override { return ::operator new(bytes); }
    void release(void* buffer) override { ::operator delete(buffer); }
    int change_dir(const char*) override { return -1; }
    int start_program(const char*) override { return -1; }
    [[noreturn]] void exit(int status) override { throw scene_test::Exited{status}; }
};

TEST(TerminalPicture, EveryStepOfEverySceneShowsOneWholeLineToARowAtEverySize) {
    using namespace kest::scenes;
    const std::pair<const char*, const Scene*> scenes[] = {
        {"INTRO1", &intro1}, {"INTRO2", &intro2}, {"INTRO3", &intro3}, {"CUT1", &cut1}, {"CUT2", &cut2},
        {"CUT3", &cut3}, {"CUT4", &cut4}, {"CUT31", &cut31}, {"CUT32", &cut32}, {"CUT34", &cut34},
    };
    InDirectory dir(true);
    for (auto [name, scene] : scenes) {
        SCOPED_TRACE(name);
        // Filled in when the graphics layer calls the factory, and null until then. The layer owns
        // the object, so this pointer is used only before closegraph.
        GridChecker* checker = nullptr;
        Graphics g{[&] {
            auto p = std::make_unique<GridChecker>(*scene);
            checker = p.get();
            return p;
        }};
        NoKeys host;
        // Run the last page by hand to look at the page at rest before graphics close.
        Player player(*scene, g, host);
        player.graph();
        g.cleardevice();
        for (std::size_t k = 0; k < scene->pages.size(); ++k) player.show_page(scene->pages[k], k == 0);
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(checker->bad, 0);
        // At rest at the top, the last page reads from the top in order, a blank row where
        // a page starts ten rows down or a paragraph begins.
        const auto& page = scene->pages.back();
        for (auto [rows, cols] : sizes) {
            std::vector<std::string> expected;
            // -1 means that no line has been placed yet, which tells the offset of the first line
            // from a gap between two lines.
            int last_y = -1;
            for (const auto& line : page.lines) {
                if (last_y < 0 && line.y >= 10) expected.emplace_back();
                // A gap gives one blank row however large it is. Lines at y = 10, 20 and 40 are
                // expected as blank, line, line, blank, line.
                if (last_y >= 0 && line.y - last_y >= 20) expected.emplace_back();
                last_y = line.y;
                expected.push_back((std::string(static_cast<std::size_t>(line.x / 8), ' ') + std::string(line.text))
                                       .substr(0, static_cast<std::size_t>(cols)));
            }
            // Works both ways: a short page is padded with blank rows, and a page longer than the
            // terminal loses its last lines.
            expected.resize(static_cast<std::size_t>(rows));
            const std::pair<int, int> size{rows, cols};
            EXPECT_EQ(checker->last_[size], expected) << rows << "x" << cols;
        }
        g.closegraph();
    }
}

// Two pages on one screen with no clear between them: the newer rises over the older,
// which rests at the top.
TEST(TerminalPicture, APageRisingOverAnotherCoversItAndNeverSharesARow) {
    InDirectory dir(true);
    scene_test::Log log;
    Graphics g{scene_test::recording(log)};
    int d = detect, m = 0;
    g.initgraph(&d, &m, "");
    ASSERT_EQ(g.graphresult(), gr_ok);
    const std::vector<std::string> older = {
        "them over to the dark side. Together they served the Dark Lord, and the",
        "Dark Lord was well pleased with them.",
        "Amazons. The queen has been on a trade mission to the city of Silverton in",
        "the land of Arnor, and her ship is now bound for home.",
        "the fourth line of the older page", "its fifth line", "its sixth line", "its seventh line",
    };
    const std::vector<std::string> newer = {"Kestrin stows away on a ship as he is enamoured with with queen Jade of the",
                                            "a short line", "and a third line of the newer page"};
    // Draws the lines ten pixels apart and copies that part of the screen out. The drawing stays
    // on the screen, so it is cleared again before the rise starts.
    auto capture = [&](const std::vector<std::string>& lines, int bot) {
        g.cleardevice();
        for (std::size_t k = 0; k < lines.size(); ++k) g.outtextxy(0, static_cast<int>(10 * k), lines[k]);
        std::vector<std::uint8_t> image(g.imagesize(0, 0, 630, bot));
        g.getimage(0, 0, 630, bot, image.data());
        return image;
    };
    const auto old_image = capture(older, 85);
    const auto new_image = capture(newer, 35);
    g.cleardevice();
    g.putimage(0, 0, old_image.data(), copy_put);
    auto cut = [](const std::string& line, int cols) { return line.substr(0, static_cast<std::size_t>(cols)); };
    // The image goes up one pixel at a time without a clear, so each copy must cover the trail of
    // the one before; the image reaches below its last line for that.
    for (int y = 479; y >= 0; --y) {
        g.putimage(0, y, new_image.data(), copy_put);
        for (auto [rows, cols] : sizes) {
            const auto grid = terminal_picture(g.screen(), rows, cols);
            // Rounds down: on a screen 480 high, y = 300 falls on row 300 * 24 / 480 = 15 of 24.
            const int top = y * rows / screen_height;
            for (int r = 0; r < rows; ++r) {
                const std::string& row = grid[static_cast<std::size_t>(r)];
                // The row must equal a whole line, cut to the width. A row mixing text of both
                // pages matches neither list and fails.
                const bool known = row.empty() || std::any_of(older.begin(), older.end(), [&](auto& l) { return cut(l, cols) == row; }) ||
                                   std::any_of(newer.begin(), newer.end(), [&](auto& l) { return cut(l, cols) == row; });
                ASSERT_TRUE(known) << rows << "x" << cols << ", at " << y << ", row " << r << ": " << row;
                // The newer page stands whole from its top row, as far as the rows go.
                const int k = r - top;
                // Only lines whose top pixel row is on the screen are required. At y = 460 the
                // second line (470) counts and the third (480) doesn't; with 10 rows the page
                // starts on row 9, so just its first line is checked.
                if (k >= 0 && k < static_cast<int>(newer.size()) && y + 10 * k < screen_height) {
                    ASSERT_EQ(row, cut(newer[static_cast<std::size_t>(k)], cols)) << rows << "x" << cols << ", at " << y << ", row " << r;
                }
            }
        }
    }
}

// The driver file: only a regular file is read, and only as far as a font goes.
class DriverFile : public ::testing::Test {
protected:
    // Starts without a driver file, so each test puts its own kind of file under that name.
    InDirectory dir_{false};
    Font font_;
    int load() { return load_driver(driver_file, font_); }
};

TEST_F(DriverFile, AnythingButARegularFileIsRefusedAtOnce) {
    struct Case {
        const char* what;
        void (*make)();
        int code;
    };
    const Case cases[] = {
        {"missing", [] {}, gr_file_not_found},
        {"dangling link", [] { ASSERT_EQ(symlink("nowhere", driver_file), 0); }, gr_file_not_found},
        {"directory", [] { ASSERT_EQ(mkdir(driver_file, 0755), 0); }, gr_invalid_driver},
        {"FIFO without a writer", [] { ASSERT_EQ(mkfifo(driver_file, 0644), 0); }, gr_invalid_driver},
        {"link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", driver_file), 0); }, gr_invalid_driver},
        {"4 GB of nothing", [] {
             // resize_file needs an existing file, so an empty one is created first. The long long
             // matters: 4 << 30 doesn't fit in a 32-bit int.
             std::ofstream{driver_file};
             std::filesystem::resize_file(driver_file, 4LL << 30);
         }, gr_invalid_driver},
        // A regular file whose read fails: this process's memory, read from address 0.
        {"read failure", [] { ASSERT_EQ(symlink("/proc/self/mem", driver_file), 0); }, gr_io_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case made, since symlink, mkdir and mkfifo fail on a name
        // already taken. For a link, only the link goes, not its target.
        std::filesystem::remove_all(driver_file);
        c.make();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(load(), c.code);
        // Catches a loader that reads the 4 GB through. One that waits for a FIFO writer or reads
        // /dev/zero to its end would never get here and would hang the test instead.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
}

TEST_F(DriverFile, AFileThatCannotBeOpenedIsNotCalledMissing) {
    std::filesystem::copy_file(KEST_DRIVER_FILE, driver_file);
    chmod(driver_file, 0);
    // mkdtemp makes the directory for its owner only. Without this, the child running as nobody
    // would be stopped at the directory, not at the file.
    chmod(".", 0755);
    // Root reads every file: the load is tried as nobody.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 2 marks a failed switch, 1 a wrong load result.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        // _exit leaves without running destructors or gtest's reporting in the child, so the
        // directory remains the parent's to remove.
        _exit(load() == gr_io_error ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    // A child killed by a signal fails as well. The printed status is the raw one, where exit code
    // 1 shows as 256 on Linux.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DriverFile, AFontWithMoreAfterItLoadsFromItsGlyphsAlone) {
    // The real font carries a Unicode table after its glyphs; a huge tail changes nothing.
    std::filesystem::copy_file(KEST_DRIVER_FILE, driver_file);
    // Taken before the file grows, because it sizes the buffer for the original font read below.
    const auto font_size = std::filesystem::file_size(driver_file);
    std::filesystem::resize_file(driver_file, 4LL << 30);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(load(), gr_ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    std::ifstream in(KEST_DRIVER_FILE, std::ios::binary);
    std::vector<char> bytes(static_cast<std::size_t>(font_size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The glyphs start at byte 4 with 8 bytes each: row 0 of character 65 is at 4 + 8 * 65 = 524,
    // and the last byte used is 2051. The cast is needed because char may be signed.
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < 8; ++row)
            ASSERT_EQ(font_.glyphs[c][row], static_cast<std::uint8_t>(bytes[4 + 8 * c + row])) << c;
}

TEST(DriverMessages, AnUnreadableFileHasItsOwnText) {
    // The factory gives no display; the messages are asked for directly, without initgraph.
    Graphics g{[] { return std::unique_ptr<Presenter>(); }};
    EXPECT_EQ(g.grapherrormsg(gr_io_error), "Device driver file cannot be read (EGAVGA.DRV)");
    EXPECT_EQ(g.grapherrormsg(gr_invalid_driver), "Invalid device driver file (EGAVGA.DRV)");
}

}  // namespace
