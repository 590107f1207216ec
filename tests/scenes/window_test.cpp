// The window display, headless through SDL's dummy driver, asked for on purpose: its
// title, the picture on the window's surface scaled by a whole factor, and its pacing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "scene_fixture.h"
#include "window.h"

namespace {

using namespace kest::gfx;
using namespace std::chrono;
using namespace std::chrono_literals;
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

// The window's surface holds the screen's pixels as whole squares of the largest
// factor that fits, centred, the rest black.
void expect_window_shows(const Screen& screen) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    const int scale = std::min(s->w / screen_width, s->h / screen_height);
    ASSERT_GE(scale, 1);
    const int left = (s->w - scale * screen_width) / 2, top = (s->h - scale * screen_height) / 2;
    const Uint32 black_px = SDL_MapRGB(s->format, 0, 0, 0), white_px = SDL_MapRGB(s->format, 255, 255, 255);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                          static_cast<std::size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int sx = (x - left) / scale, sy = (y - top) / scale;
            const bool inside = x >= left && y >= top && sx < screen_width && sy < screen_height;
            const Uint32 want = inside && screen.at(sx, sy) == white ? white_px : black_px;
            ASSERT_EQ(row[x], want) << "window pixel " << x << "," << y << " at scale " << scale;
        }
    }
}

TEST_F(HeadlessWindow, PixelsAreWholeSquaresOfTheScreensPixelsAfterEveryStep) {
    Graphics g;
    start(g);
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    for (int i = 469; i >= 460; --i) g.putimage(0, i, image_.data(), copy_put);
    expect_window_shows(g.screen());
    // A window grown to a little more than twice the screen: the picture stands
    // centred at twice its size.
    SDL_SetWindowSize(window, 2 * screen_width + 10, 2 * screen_height + 6);
    for (int i = 459; i >= 440; --i) g.putimage(0, i, image_.data(), copy_put);
    g.delay(1);  // any step not yet sent goes now
    ASSERT_EQ(SDL_GetWindowSurface(window)->w, 2 * screen_width + 10);
    expect_window_shows(g.screen());
    int lit = 0;
    for (int y = 440; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) lit += g.screen().at(x, y) == white;
    EXPECT_GT(lit, 0) << "the page's first rows are on the screen";
    g.closegraph();
}

// A chapter-end scroll's 20 ms waits and the opening scroll's one step per refresh
// (60 a second with the dummy driver) keep their time in a window too, and a step drawn
// late pushes nothing back: the window catches up, and shows the last step.
TEST_F(HeadlessWindow, ScrollsLastTheirNominalTime) {
    Graphics g;
    start(g);
    struct Case {
        int steps;
        int wait_ms;
        int slow_step;  // drawn 150 ms late
        double nominal_ms;
    };
    const Case cases[] = {{100, 20, -1, 100 * 20.0}, {100, 20, 30, 100 * 20.0}, {61, 0, -1, 60 * 1000.0 / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wait_ms << " ms waits, slow step " << c.slow_step);
        g.getimage(0, 0, 630, 20, image_.data());  // a new page: a new schedule
        const auto start = steady_clock::now();
        for (int k = 0; k < c.steps; ++k) {
            g.putimage(0, 469 - k, image_.data(), copy_put);
            if (k == c.slow_step) std::this_thread::sleep_for(150ms);
            if (c.wait_ms) g.delay(c.wait_ms);
        }
        const double took = duration<double, std::milli>(steady_clock::now() - start).count();
        EXPECT_GE(took, c.nominal_ms - 0.5);
        EXPECT_LE(took, c.nominal_ms * 1.03);
        expect_window_shows(g.screen());
    }
    g.closegraph();
}

}  // namespace
