// What a scroll step costs on the tallest page (INTRO3, page 5: 181 rows), and how long
// each kind of scroll really takes against its nominal time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "graphics.h"
#include "player.h"
#include "terminal.h"

namespace {

using namespace kest;
using namespace std::chrono_literals;

// Shows nothing; waits really wait, on the system timer.
class TimedBlank final : public gfx::Presenter {
public:
    const char* name() const override { return "blank"; }
    bool open() override { return true; }
    void close() override {}
    void show(const gfx::Screen&, gfx::Show) override {}
    bool key_waiting() override { return false; }
    void delay(int ms) override { gfx::terminal::sleep_ms(ms); }
};

// stdout goes to /dev/null while a terminal display is measured.
class Quiet {
public:
    Quiet() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

void in_data() {
    if (chdir(KEST_DATA_DIR) != 0) std::abort();
}

// One step of the tallest page: redraw of the whole image one row higher, then show.
void step_of_tallest_page(benchmark::State& state, gfx::Detector detector) {
    in_data();
    gfx::Graphics g(std::move(detector));
    int driver = gfx::detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    if (g.graphresult() != gfx::gr_ok) {
        state.SkipWithError("graphics did not start");
        return;
    }
    const scenes::Page& page = scenes::intro3.pages[4];
    for (const auto& line : page.lines) g.outtextxy(line.x, line.y, line.text);
    std::vector<std::uint8_t> image(g.imagesize(0, 0, 630, page.bot));
    g.getimage(0, 0, 630, page.bot, image.data());
    g.cleardevice();
    int i = 470;
    for (auto _ : state) {
        if (--i < 0) i = 469;
        g.putimage(0, i, image.data(), gfx::copy_put);
    }
    g.closegraph();
}

void BM_StepBlank(benchmark::State& state) {
    step_of_tallest_page(state, [] { return std::make_unique<TimedBlank>(); });
}
BENCHMARK(BM_StepBlank);

void BM_StepTerminal(benchmark::State& state) {
    Quiet quiet;
    step_of_tallest_page(state, [] { return gfx::make_terminal_presenter(0ns); });
}
BENCHMARK(BM_StepTerminal);

void BM_StepWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    step_of_tallest_page(state, [] { return gfx::make_window_presenter(0ns); });
}
BENCHMARK(BM_StepWindow);

class QuietHost final : public scenes::Host {
public:
    explicit QuietHost(gfx::Graphics& g) : g_(g) {}
    bool key_waiting() override { return g_.key_waiting(); }
    void delay(int ms) override { g_.delay(ms); }
    void read_key() override {}
    void print(std::string_view) override {}
    void* allocate(std::size_t bytes) override { return std::malloc(bytes); }
    void release(void* buffer) override { std::free(buffer); }
    int change_dir(const char*) override { return -1; }
    int start_program(const char*) override { return -1; }
    [[noreturn]] void exit(int status) override { std::exit(status); }

private:
    gfx::Graphics& g_;
};

// A whole one-page scene; the counters say how far the real time is from the nominal.
void whole_scroll(benchmark::State& state, const scenes::Scene& scene, gfx::Detector detector,
                  double nominal_seconds) {
    in_data();
    for (auto _ : state) {
        gfx::Graphics g(detector);
        QuietHost host(g);
        scenes::Player player(scene, g, host);
        const auto start = std::chrono::steady_clock::now();
        player.main();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["nominal_s"] = nominal_seconds;
        state.counters["over_nominal_%"] = 100.0 * (seconds - nominal_seconds) / nominal_seconds;
    }
}

void BM_ChapterEndScroll(benchmark::State& state) {
    whole_scroll(state, scenes::cut2, [] { return std::make_unique<TimedBlank>(); }, 470 * 0.020);
}
BENCHMARK(BM_ChapterEndScroll)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FinalScroll(benchmark::State& state) {
    whole_scroll(state, scenes::cut4, [] { return std::make_unique<TimedBlank>(); }, 570 * 0.020);
}
BENCHMARK(BM_FinalScroll)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The opening scroll has no wait of its own: a terminal shows it at 60 steps a second.
void BM_OpeningScrollInATerminal(benchmark::State& state) {
    static const scenes::Scene one_opening_page{
        {scenes::intro3.pages[4]}, scenes::Scroll::opening, scenes::Missed::pendulum};
    Quiet quiet;
    whole_scroll(state, one_opening_page, [] { return gfx::make_terminal_presenter(); }, 470 / 60.0);
}
BENCHMARK(BM_OpeningScrollInATerminal)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
