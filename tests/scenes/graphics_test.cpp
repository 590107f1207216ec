// The graphics layer: start-up and its results, text placement in the 8x8 font, image
// sizes, capture and copy-mode redraw.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scene_fixture.h"

namespace {

using namespace kest::gfx;
using scene_test::InDirectory;
using scene_test::Log;
using scene_test::recording;

// The bytes are taken as they stand, with no whitespace skipped. A file that cannot be opened
// gives an empty vector, so a caller that indexes the result needs the file to be there.
std::vector<std::uint8_t> driver_bytes() {
    std::ifstream in(KEST_DRIVER_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PSF1 font: after the 4-byte header, 8 bytes a glyph, leftmost pixel in the top bit.
std::uint8_t glyph_row(const std::vector<std::uint8_t>& font, unsigned char c, int row) {
    // Taking c as unsigned char keeps codes above 127 from becoming negative offsets. For 'A',
    // code 65, row 0 is byte 4 + 65 * 8 = 524.
    return font[4 + c * 8 + row];
}

// Members are destroyed in reverse order, so g_ goes while log_, which its display reports to,
// still exists.
class GraphicsTest : public ::testing::Test {
protected:
    InDirectory dir_{true};
    Log log_;
    Graphics g_{recording(log_)};

    // A failed ASSERT here leaves only start(), not the test that called it.
    void start() {
        int driver = detect, mode = 0;
        g_.initgraph(&driver, &mode, "");
        ASSERT_EQ(g_.graphresult(), gr_ok);
        ASSERT_EQ(driver, vga);
        ASSERT_EQ(mode, vga_hi);
    }
};

TEST_F(GraphicsTest, TextCoversEightRowsAndEightColumnsPerCharacter) {
    start();
    const auto font = driver_bytes();
    // 140 is the indent of the scroll's verse: not on a character cell boundary.
    const std::string text = "Ab";
    // 140 is 17 * 8 + 4 and 35 is 4 * 8 + 3, so the glyphs straddle cells both ways and rounding
    // to cells would show.
    const int x = 140, y = 35;
    g_.outtextxy(x, y, text);
    const Screen& s = g_.screen();
    for (int py = 0; py < screen_height; ++py)
        for (int px = 0; px < screen_width; ++px) {
            bool lit = false;
            // Division truncates towards zero, so columns 133..139 also give n = 0; the px >= x
            // test below is what excludes them. Column 149 gives n = 1 and mask 0x40, the second
            // column of 'b'.
            const int n = (px - x) / 8;
            if (px >= x && py >= y && py < y + 8 && n < static_cast<int>(text.size()))
                lit = glyph_row(font, text[n], py - y) & (0x80 >> ((px - x) % 8));
            ASSERT_EQ(s.at(px, py), lit ? white : black) << "at " << px << "," << py;
        }
}

TEST_F(GraphicsTest, OuttextDrawsAtTheCurrentPositionWhichClearResets) {
    start();
    g_.outtextxy(100, 100, "X");
    g_.cleardevice();
    g_.outtext("Hi");
    // A second, fresh instance draws the expected picture at an explicit 0,0. The pixels differ if
    // the position survives the clear or if any of the "X" does.
    Graphics reference{recording(log_)};
    int d = detect, m = 0;
    reference.initgraph(&d, &m, "");
    reference.outtextxy(0, 0, "Hi");
    EXPECT_EQ(g_.screen().pixels, reference.screen().pixels);
}

TEST_F(GraphicsTest, ImageSizeOfThePageRectangles) {
    start();
    // bot -> bytes of the 631-column capture of 16-colour modes: 6 + 316 x (bot + 1).
    const std::pair<int, unsigned> cases[] = {
        {20, 6642}, {25, 8222}, {35, 11382}, {75, 24022}, {76, 24338},
        {100, 31922}, {140, 44562}, {180, 57202},
    };
    // A row of 631 columns rounds up to 79 bytes, and four bit planes make that 316.
    for (auto [bot, bytes] : cases) {
        EXPECT_EQ(g_.imagesize(0, 0, 630, bot), bytes) << "bot " << bot;
        // Sizes must fit in 16 bits. With this width the last bot that does is 206, at 65418
        // bytes.
        EXPECT_LE(bytes, 0xFFFFu);
    }
}

class RedrawTest : public GraphicsTest {
protected:
    // The second line of text ends at row 17, so rows 18..30 of the image are blank.
    static constexpr int bot = 30;
    std::vector<std::uint8_t> image_;
    Screen still_;

    void SetUp() override {
        start();
        g_.outtextxy(0, 0, "The first line of a page");
        g_.outtextxy(0, 10, "and its second line, the last");
        // This copies the pixels, so it must come before the clear below.
        still_ = g_.screen();
        // getimage gets a bare pointer and no length, so the buffer is sized first from the same
        // rectangle.
        image_.resize(g_.imagesize(0, 0, 630, bot));
        g_.getimage(0, 0, 630, bot, image_.data());
        g_.cleardevice();
    }
    // Rows r.. of the screen hold rows 0.. of the still page, cut at the screen's bottom.
    void expect_page_at(int row) {
        const Screen& s = g_.screen();
        for (int r = 0; r <= bot && row + r < screen_height; ++r)
            ASSERT_TRUE(scene_test::rows_equal(s, row + r, still_, r)) << "page row " << r;
        // For a page at 470, row + bot is 500, past the screen, so only the rows above it are
        // checked for blankness.
        for (int y = 0; y < screen_height; ++y)
            if (y < row || y > row + bot) {
                ASSERT_TRUE(scene_test::row_blank(s, y)) << "row " << y;
            }
    }
};

TEST_F(RedrawTest, CopyModeRedrawPlacesThePageAndLeavesNoTrailWhenRising) {
    // Each put overwrites all of the previous page but its lowest row, and that row is blank. A
    // rise of more than 13 rows at once would leave text behind.
    for (int row = 300; row >= 280; --row) g_.putimage(0, row, image_.data(), copy_put);
    expect_page_at(280);
    // 300 down to 280 is 21 puts; the drawing and clearing in SetUp must not count as steps.
    EXPECT_EQ(log_.steps, 21);
}

TEST_F(RedrawTest, RowsBelowTheScreenAreCutOff) {
    g_.putimage(0, 470, image_.data(), copy_put);  // only the top 10 rows fit
    expect_page_at(470);
    // Without this clear, the text left from row 470 on would fail the blank-row check for 479.
    g_.cleardevice();
    g_.putimage(0, 479, image_.data(), copy_put);
    expect_page_at(479);
}

TEST_F(RedrawTest, NothingIsDrawnAtANegativeRow) {
    // A page already stands at row 0, so a put at -1 that was clipped instead of skipped would
    // shift it and show.
    g_.putimage(0, 0, image_.data(), copy_put);
    const Screen before = g_.screen();
    g_.putimage(0, -1, image_.data(), copy_put);
    g_.putimage(0, -99, image_.data(), copy_put);
    EXPECT_EQ(g_.screen().pixels, before.pixels);
    expect_page_at(0);
}

TEST_F(RedrawTest, CaptureStopsAtColumn630) {
    // 80 characters fill columns 0..639. Column 630 is 78 * 8 + 6, the last lit column of the 79th
    // '#', and the 80th must be lost.
    g_.outtextxy(0, 0, std::string(80, '#'));
    std::vector<std::uint8_t> wide(g_.imagesize(0, 0, 630, 7));
    g_.getimage(0, 0, 630, 7, wide.data());
    g_.cleardevice();
    g_.putimage(0, 100, wide.data(), copy_put);
    const Screen& s = g_.screen();
    bool lit_at_630 = false;
    for (int y = 100; y < 108; ++y) {
        // One lit row is enough, as a glyph need not light this column in every row.
        lit_at_630 = lit_at_630 || s.at(630, y) != black;
        for (int x = 631; x < screen_width; ++x) ASSERT_EQ(s.at(x, y), black) << x;
    }
    EXPECT_TRUE(lit_at_630) << "'#' fills its cell's columns 0..6";
}

TEST(GraphicsStart, MissingDriverFileFailsWithTheLibraryMessage) {
    InDirectory dir(false);
    Log log;
    Graphics g{recording(log)};
    int driver = detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    // The code is kept because the first read resets it, which the last check confirms.
    const int code = g.graphresult();
    EXPECT_EQ(code, gr_file_not_found);
    const std::string message = g.grapherrormsg(code);
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(message.rfind("Device driver file not found (", 0), 0u) << message;
    EXPECT_NE(message.find(driver_file), std::string::npos) << message;
    EXPECT_FALSE(log.open) << "the display must not switch when the start fails";
    EXPECT_EQ(g.graphresult(), gr_ok) << "reading the result resets it";
}

TEST(GraphicsStart, RefusesAFileThatIsNotAnEightByEightPsfFont) {
    auto good = driver_bytes();
    // This guards the header edit and the 804-byte slice below, and catches a font that could not
    // be read.
    ASSERT_GT(good.size(), 4u + 256 * 8);
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back({});                                        // empty
    bad.push_back({'M', 'Z', 0x90, 0x00, 1, 2, 3, 4});        // not a font
    bad.push_back(good);
    bad.back()[3] = 16;                                       // 8x16 glyphs
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 4 + 100 * 8));  // cut short
    for (std::size_t k = 0; k < bad.size(); ++k) {
        InDirectory dir(false);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before initgraph reads them. The empty case still creates a file, so it must give the
        // invalid result, not the missing one.
        std::ofstream(driver_file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bad[k].data()), static_cast<std::streamsize>(bad[k].size()));
        Log log;
        Graphics g{recording(log)};
        int driver = detect, mode = 0;
        g.initgraph(&driver, &mode, "");
        const int code = g.graphresult();
        EXPECT_EQ(code, gr_invalid_driver) << "case " << k;
        EXPECT_NE(g.grapherrormsg(code).find(driver_file), std::string::npos);
        EXPECT_FALSE(log.open);
    }
}

TEST(GraphicsStart, NoAdapterFound) {
    InDirectory dir(true);
    // The driver file is present here, so the empty presenter is the only cause of failure.
    Graphics g{[] { return std::unique_ptr<Presenter>(); }};
    int driver = detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    EXPECT_EQ(g.graphresult(), gr_not_detected);
}

// Debian's SDL falls back to an invisible offscreen driver when no display answers;
// that must not count as a window.
TEST(WindowDetection, AnOffscreenFallbackIsNoWindow) {
    // The value is copied because setenv may invalidate the pointer; afterwards old_display only
    // tells unset from empty.
    const char* old_display = std::getenv("DISPLAY");
    const std::string saved = old_display ? old_display : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":97", 1);  // no X server there
    EXPECT_EQ(make_window_presenter(), nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked for on purpose: headless window
    auto window = make_window_presenter();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->name(), "window");
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
    if (old_display) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
}

TEST(WindowDetection, HeadlessWindowShowsSteps) {
    InDirectory dir(true);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Graphics g;  // real detection
    int driver = detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    ASSERT_EQ(g.graphresult(), gr_ok);
    ASSERT_NE(g.presenter(), nullptr);
    EXPECT_STREQ(g.presenter()->name(), "window");
    g.outtextxy(0, 0, "A line");
    std::vector<std::uint8_t> image(g.imagesize(0, 0, 630, 20));
    g.getimage(0, 0, 630, 20, image.data());
    g.cleardevice();
    // The 21-row image starts at 469 with 11 rows on screen and ends at 461 with 19, so every step
    // is cut at the bottom.
    for (int i = 469; i > 460; --i) g.putimage(0, i, image.data(), copy_put);
    g.delay(5);
    g.closegraph();
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
