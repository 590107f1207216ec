// The scroll's schedule against the real clock: waits that keep deadlines, a late step
// that does not push the later ones back, time spent stopped left out, and the display's
// own pace where there are no waits; and the time a scene is counted as stopped.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "scene_fixture.h"
#include "terminal.h"
#include "quiet_stdout.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using kest::gfx::terminal::Pacer;
using scene_test::InDirectory;

double ms(steady_clock::duration d) { return duration<double, std::milli>(d).count(); }

// A scroll of `steps` steps: each step is paced, "drawn" (the drawing of step
// slow_step takes extra, of which stopped_time is spent stopped), then waited for.
struct ScheduleCase {
    const char* what;
    nanoseconds period;
    milliseconds wait;  // after each step; none: the display's pace alone
    int slow_step;
    milliseconds slow_by;
    milliseconds stopped_time;
    milliseconds step_length;  // when step k is due
};

TEST(ScrollSchedule, EveryStepKeepsItsDeadlineFromTheScrollsStart) {
    constexpr int steps = 100;
    const nanoseconds sixtieth = nanoseconds(1'000'000'000 / 60);
    const ScheduleCase cases[] = {
        {"20 ms waits, no time added by the display's pace", sixtieth, 20ms, -1, 0ms, 0ms, 20ms},
        {"one step drawn 150 ms late, the rest on time", sixtieth, 20ms, 30, 150ms, 0ms, 20ms},
        {"150 ms spent stopped moves the later steps 150 ms", sixtieth, 20ms, 30, 150ms, 150ms, 20ms},
        {"no waits: one step per period of the display", 10ms, 0ms, -1, 0ms, 0ms, 10ms},
        {"no waits: one step drawn 100 ms late, the rest on time", 10ms, 0ms, 30, 100ms, 0ms, 10ms},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.what);
        steady_clock::duration stopped{};
        Pacer pacer(c.period, [&] { return steady_clock::now() - stopped; });
        std::vector<steady_clock::time_point> shown;
        const auto start = steady_clock::now();
        for (int k = 0; k < steps; ++k) {
            pacer.pace();
            shown.push_back(steady_clock::now());
            if (k == c.slow_step) {
                std::this_thread::sleep_for(c.slow_by);
                stopped += c.stopped_time;
            }
            if (c.wait > 0ms) pacer.wait(c.wait);
        }
        const auto end = steady_clock::now();
        // Where the schedule is: step k is due k steps after the start, later by the time
        // spent stopped once that has happened; with waits the scroll ends one step after
        // its last step.
        auto due = [&](int k) {
            return k * c.step_length + (c.slow_step >= 0 && k > c.slow_step ? c.stopped_time : 0ms);
        };
        const auto nominal = c.wait > 0ms ? due(steps) : due(steps - 1);
        const auto took = (c.wait > 0ms ? end : shown.back()) - start;
        EXPECT_GE(ms(took), ms(nominal) - 0.5);
        EXPECT_LE(ms(took), ms(nominal) * 1.01) << "the scroll runs long";
        for (int k = 0; k < steps; ++k) {
            const double at = ms(shown[k] - start);
            ASSERT_GE(at, ms(due(k)) - 0.5) << "step " << k << " shown early";
            // A late step is shown late; ten steps later the scroll is back on time.
            if (c.slow_step < 0 || k > c.slow_step + 10) {
                ASSERT_LE(at, ms(due(k)) + 50.0) << "step " << k << " pushed back";
            }
        }
    }
}

TEST(ScrollSchedule, ARestartAnchorsTheNextStepAtOnce) {
    Pacer pacer(50ms);
    pacer.pace();
    pacer.pace();  // one period after the first
    std::this_thread::sleep_for(120ms);  // a page is drawn and captured meanwhile
    pacer.restart();
    const auto before = steady_clock::now();
    pacer.pace();
    EXPECT_LT(ms(steady_clock::now() - before), 5.0) << "a new scroll's first step waits for nothing";
    pacer.wait(30ms);
    EXPECT_GE(ms(steady_clock::now() - before), 30.0 - 0.5);
    EXPECT_LT(ms(steady_clock::now() - before), 40.0);
}

using Quiet = kest::test::QuietStdout;

// Through the graphics layer and a real terminal display: a page's steps, each redrawn
// and shown, with the scroll's own wait after each or none.
TEST(ScrollSchedule, InATerminalScrollsLastTheirNominalTime) {
    InDirectory dir(true);
    Quiet quiet;
    kest::gfx::Graphics g([] { return kest::gfx::make_terminal_presenter(); });
    int driver = kest::gfx::detect, mode = 0;
    g.initgraph(&driver, &mode, "");
    ASSERT_EQ(g.graphresult(), kest::gfx::gr_ok);
    struct Case {
        int steps;
        int wait_ms;
        double nominal_ms;
    };
    // 60 steps a second for a scroll without waits.
    const Case cases[] = {{100, 20, 100 * 20.0}, {61, 0, 60 * 1000.0 / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait_ms);
        g.cleardevice();
        g.outtextxy(0, 0, "A line of a page");
        std::vector<std::uint8_t> image(g.imagesize(0, 0, 630, 20));
        g.getimage(0, 0, 630, 20, image.data());
        g.cleardevice();
        const auto start = steady_clock::now();
        for (int k = 0; k < c.steps; ++k) {
            g.putimage(0, 469 - k, image.data(), kest::gfx::copy_put);
            if (c.wait_ms) g.delay(c.wait_ms);
        }
        const double took = ms(steady_clock::now() - start);
        EXPECT_GE(took, c.nominal_ms - 0.5);
        EXPECT_LE(took, c.nominal_ms * 1.01);
    }
    g.closegraph();
}

// A scene that notes a step every 5 ms for 1.2 s, stopped and continued from another
// process: it counts as stopped only the time it really was, however it was stopped,
// and a continue that follows no stop counts nothing.
TEST(TimeStopped, OnlyAStopThatReallyHappenedCounts) {
    struct Case {
        const char* what;
        int stop;    // the signal that stops it, 0 for none
        int strays;  // continues with no stop before them, 20 ms apart
    };
    const Case cases[] = {
        {"continues that follow no stop", 0, 40},
        {"Ctrl-Z for 300 ms", SIGTSTP, 0},
        {"SIGSTOP from outside for 300 ms", SIGSTOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result[2];
        ASSERT_EQ(pipe(result), 0);
        const pid_t scene = fork();
        if (scene == 0) {
            setpgid(0, 0);  // a job of its own (not orphaned), so that Ctrl-Z stops it
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);  // a terminal holder with no terminal to change
            kest::gfx::terminal::enter(false);
            for (const auto end = steady_clock::now() + 1200ms; steady_clock::now() < end;) {
                kest::gfx::terminal::note_progress();
                std::this_thread::sleep_for(5ms);
            }
            const double stopped = ms(kest::gfx::terminal::stopped_total());
            (void)!write(result[1], &stopped, sizeof stopped);
            _exit(0);
        }
        close(result[1]);
        std::this_thread::sleep_for(200ms);
        for (int k = 0; k < c.strays; ++k) {
            kill(scene, SIGCONT);
            std::this_thread::sleep_for(20ms);
        }
        if (c.stop) {
            kill(scene, c.stop);
            int status = 0;
            ASSERT_EQ(waitpid(scene, &status, WUNTRACED), scene);
            EXPECT_TRUE(WIFSTOPPED(status)) << status;
            std::this_thread::sleep_for(300ms);
            kill(scene, SIGCONT);
        }
        double stopped = -1;
        EXPECT_EQ(read(result[0], &stopped, sizeof stopped), static_cast<ssize_t>(sizeof stopped));
        close(result[0]);
        waitpid(scene, nullptr, 0);
        if (c.stop) {
            EXPECT_GE(stopped, 300.0);
            EXPECT_LT(stopped, 600.0);
        } else {
            EXPECT_EQ(stopped, 0.0);
        }
    }
}

}  // namespace
