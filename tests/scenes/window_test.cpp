// The window display, headless through SDL's dummy driver, asked for on purpose: its
// title, the picture on the window's surface scaled by a whole factor, and its pacing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "scene_fixture.h"
#include "window.h"

namespace {

using namespace kest::gfx;
using namespace std::chrono;
using scene_test::InDirectory;

class HeadlessWindow : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        set_program_title(nullptr);
    }

    // A started graphics layer on the window display, with one captured page line.
    void start(Graphics& g) {
        int driver = detect, mode = 0;
        g.initgraph(&driver, &mode, "");
        ASSERT_EQ(g.graphresult(), gr_ok);
        ASSERT_STREQ(g.presenter()->name(), "window");
        g.outtextxy(0, 0, "The scroll reads:");
        g.outtextxy(140, 10, "A ship to sail upon the foam,");
        image_.resize(g.imagesize(0, 0, 630, 20));
        g.getimage(0, 0, 630, 20, image_.data());
        g.cleardevice();
    }

    InDirectory dir_{true};
    std::vector<std::uint8_t> image_;
};

TEST_F(HeadlessWindow, TitledWithTheScenesOwnNameWhateverItWasStartedBy) {
    set_program_title("CUT1");
    auto window = make_window_presenter();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window_title(*window), "") << "no window before it is opened";
    ASSERT_TRUE(window->open());
    EXPECT_EQ(window_title(*window), "CUT1");
    window->close();
    EXPECT_EQ(window_title(*make_plain_presenter()), "");
}

// The one SDL window of the process (the test shares SDL with the window module).
SDL_Window* the_window() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

TEST_F(HeadlessWindow, PixelsAreWholeSquaresOfTheScreensPixelsAfterEveryStep) {
    Graphics g;
    start(g);
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    // A window grown to a little more than twice the screen: the picture stands
    // centred at twice its size, the rest black.
    SDL_SetWindowSize(window, 2 * screen_width + 10, 2 * screen_height + 6);
    const int scale = 2, left = 5, top = 3;
    for (int i = 469; i >= 440; --i) g.putimage(0, i, image_.data(), copy_put);
    g.delay(1);  // any step not yet sent goes now
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 2 * screen_width + 10);
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    const Uint32 black_px = SDL_MapRGB(s->format, 0, 0, 0), white_px = SDL_MapRGB(s->format, 255, 255, 255);
    auto at = [&](int x, int y) {
        return *reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                static_cast<std::size_t>(y) * s->pitch + 4 * x);
    };
    int lit = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const int sx = (x - left) / scale, sy = (y - top) / scale;
            const bool inside = x >= left && y >= top && sx < screen_width && sy < screen_height;
            const Uint32 want = inside && g.screen().at(sx, sy) == white ? white_px : black_px;
            ASSERT_EQ(at(x, y), want) << "window pixel " << x << "," << y;
            lit += want == white_px;
        }
    EXPECT_GT(lit, 0) << "the page's first rows are on the screen";
    g.closegraph();
}

// A chapter-end scroll's 20 ms waits and the opening scroll's one step per refresh
// (60 a second with the dummy driver) keep their time in a window too.
TEST_F(HeadlessWindow, ScrollsLastTheirNominalTime) {
    Graphics g;
    start(g);
    struct Case {
        int steps;
        int wait_ms;
        double nominal_ms;
    };
    const Case cases[] = {{100, 20, 100 * 20.0}, {61, 0, 60 * 1000.0 / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait_ms);
        g.getimage(0, 0, 630, 20, image_.data());  // a new page: a new schedule
        const auto start = steady_clock::now();
        for (int k = 0; k < c.steps; ++k) {
            g.putimage(0, 469 - k, image_.data(), copy_put);
            if (c.wait_ms) g.delay(c.wait_ms);
        }
        const double took = duration<double, std::milli>(steady_clock::now() - start).count();
        EXPECT_GE(took, c.nominal_ms - 0.5);
        EXPECT_LE(took, c.nominal_ms * 1.03);
    }
    g.closegraph();
}

}  // namespace
