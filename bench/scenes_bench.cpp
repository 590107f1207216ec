// What a scroll step costs on the tallest page (INTRO3, page 5: 181 rows) with each
// display, and how long each kind of scroll really takes against its nominal time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "graphics.h"
#include "player.h"
#include "terminal.h"
#include "quiet_stdout.h"

namespace {

using namespace kest;
using namespace std::chrono_literals;

// Shows nothing; waits really wait, on the scroll's schedule.
class TimedBlank final : public gfx::Presenter {
public:
    const char* name() const override { return "blank"; }
    bool open() override { return true; }
    void close() override {}
    void captured() override { pacer_.restart(); }
    void show(const gfx::Screen&) override { pacer_.pace(); }
    bool key_waiting() override { return false; }
    void delay(int ms) override { pacer_.wait_ms(ms); }

private:
    gfx::terminal::Pacer pacer_{0ns};
};

using Quiet = kest::test::QuietStdout;

void in_data() {
    if (chdir(KEST_DATA_DIR) != 0) std::abort();
}

// A window on the display there is, else SDL's headless driver, asked for by name.
void window_somewhere() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
}

// One step of the tallest page: redraw of the whole image one row higher, then show.
void step_of_tallest_page(benchmark::State& state, gfx::Detector detector) {
    in_data();
    gfx::Graphics g(std::move(detector));
    int driver = gfx::detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    const int code = g.graphresult();
    if (code != gfx::gr_ok) {
        state.SkipWithError(("graphics did not start: " + g.grapherrormsg(code)).c_str());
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

// Every step converted and sent to the window (no pacing, so no step is skipped).
void BM_StepWindow(benchmark::State& state) {
    window_somewhere();
    step_of_tallest_page(state, [] { return gfx::make_window_presenter(0ns); });
}
BENCHMARK(BM_StepWindow);

// When the scroll began: at its first key test or wait.
class QuietHost final : public scenes::Host {
public:
    using Clock = std::chrono::steady_clock;
    explicit QuietHost(gfx::Graphics& g) : g_(g) {}
    bool key_waiting() override {
        mark();
        return g_.key_waiting();
    }
    void delay(int ms) override {
        mark();
        g_.delay(ms);
    }
    Clock::time_point scroll_start() const { return first_; }
    void read_key() override {}
    void print(std::string_view) override {}
    void* allocate(std::size_t bytes) override { return std::malloc(bytes); }
    void release(void* buffer) override { std::free(buffer); }
    int change_dir(const char*) override { return -1; }
    int start_program(const char*) override { return -1; }
    [[noreturn]] void exit(int status) override { std::exit(status); }

private:
    void mark() {
        if (first_ == Clock::time_point{}) first_ = Clock::now();
    }
    gfx::Graphics& g_;
    Clock::time_point first_{};
};

double cpu_seconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A whole scene, from graphics start to close; the counters say how far its scroll's
// real time (to the scene's end) is from the nominal, and how much of a core the
// scene took. The opening scroll's nominal time runs from its first step to its last.
void whole_scroll(benchmark::State& state, const scenes::Scene& scene, gfx::Detector detector,
                  double nominal_seconds) {
    in_data();
    for (auto _ : state) {
        gfx::Graphics g(detector);
        QuietHost host(g);
        scenes::Player player(scene, g, host);
        const double cpu_start = cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        player.main();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        const double scroll = std::chrono::duration<double>(end - host.scroll_start()).count();
        state.counters["nominal_s"] = nominal_seconds;
        state.counters["scroll_s"] = scroll;
        state.counters["over_nominal_%"] = 100.0 * (scroll - nominal_seconds) / nominal_seconds;
        state.counters["scene_s"] = seconds;
        state.counters["cpu_%"] = 100.0 * (cpu_seconds() - cpu_start) / seconds;
    }
}

// The tallest page as an opening scene of its own (made on first use: the scene
// tables are other units' statics).
const scenes::Scene& one_opening_page() {
    static const scenes::Scene scene{{scenes::intro3.pages[4]}, scenes::Scroll::opening, scenes::Missed::pendulum};
    return scene;
}

void BM_ChapterEndScroll(benchmark::State& state) {
    whole_scroll(state, scenes::cut2, [] { return std::make_unique<TimedBlank>(); }, 470 * 0.020);
}
BENCHMARK(BM_ChapterEndScroll)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FinalScroll(benchmark::State& state) {
    whole_scroll(state, scenes::cut4, [] { return std::make_unique<TimedBlank>(); }, 570 * 0.020);
}
BENCHMARK(BM_FinalScroll)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ChapterEndScrollInATerminal(benchmark::State& state) {
    Quiet quiet;
    whole_scroll(state, scenes::cut2, [] { return gfx::make_terminal_presenter(); }, 470 * 0.020);
}
BENCHMARK(BM_ChapterEndScrollInATerminal)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The opening scroll has no wait of its own: a terminal shows it at 60 steps a second.
void BM_OpeningScrollInATerminal(benchmark::State& state) {
    Quiet quiet;
    whole_scroll(state, one_opening_page(), [] { return gfx::make_terminal_presenter(); }, 469 / 60.0);
}
BENCHMARK(BM_OpeningScrollInATerminal)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ChapterEndScrollInAWindow(benchmark::State& state) {
    window_somewhere();
    whole_scroll(state, scenes::cut2, [] { return gfx::make_window_presenter(); }, 470 * 0.020);
}
BENCHMARK(BM_ChapterEndScrollInAWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FinalScrollInAWindow(benchmark::State& state) {
    window_somewhere();
    whole_scroll(state, scenes::cut4, [] { return gfx::make_window_presenter(); }, 570 * 0.020);
}
BENCHMARK(BM_FinalScrollInAWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// In a window the opening scroll goes at the display's refresh (60 Hz assumed here).
void BM_OpeningScrollInAWindow(benchmark::State& state) {
    window_somewhere();
    whole_scroll(state, one_opening_page(), [] { return gfx::make_window_presenter(1'000'000'000ns / 60); },
                 469 / 60.0);
}
BENCHMARK(BM_OpeningScrollInAWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
