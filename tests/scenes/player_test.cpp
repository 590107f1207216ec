// The scene player: its steps and scrolls, the key left waiting, the failure paths.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using namespace kest::scenes;
using kest::gfx::Graphics;
using scene_test::Exited;
using scene_test::FakeHost;
using scene_test::InDirectory;
using scene_test::Log;
using scene_test::recording;

// The fixture's members are built in declaration order and destroyed in reverse. log_ has to stay
// above g_ and host_, which are both constructed on it, and dir_ comes first so that the directory
// outlives them all.
class PlayerTest : public ::testing::Test {
protected:
    InDirectory dir_{true};
    Log log_;
    Graphics g_{recording(log_)};
    FakeHost host_{log_};

    // Runs the scene; the exit status it ended with (0 for a normal end).
    int run(const Scene& scene) {
        // The player lives only for this call, so the buffer counts the tests read afterwards are
        // taken with the player already destroyed. A status returned by main() and one thrown as
        // Exited look the same to the caller.
        Player player(scene, g_, host_);
        try {
            return player.main();
        } catch (const Exited& e) {
            return e.status;
        }
    }
    // The events of one page's scroll: from its capture (S) up to the release (F).
    std::vector<std::string> scroll_events(int page) const {
        std::vector<std::string> out;
        // Starting at -1 makes the first S page 0. The S and the F themselves are left out, so a
        // page stopped before its first step gives just {"K"}, and a page never captured gives an
        // empty list.
        int seen = -1;
        bool in = false;
        for (const auto& e : log_.events) {
            if (e == "S" && ++seen == page) { in = true; continue; }
            if (in && e == "F") break;
            if (in) out.push_back(e);
        }
        return out;
    }
    static std::vector<std::string> repeat(std::vector<std::string> step, int times) {
        std::vector<std::string> out;
        for (int k = 0; k < times; ++k) out.insert(out.end(), step.begin(), step.end());
        return out;
    }
};

// A one-page scene of each variant, with a page whose first line stands at row 10.
Scene one_page(Scroll scroll) {
    return Scene{{Page{{{0, 10, "A page that rises"}, {0, 20, "to the top"}}, 35}}, scroll, Missed::pendulum};
}

TEST_F(PlayerTest, EachScrollVariantFollowsItsStepTable) {
    struct Case {
        Scroll scroll;
        std::vector<std::string> step;
        int steps;
    };
    // The whole event list is compared, so order counts as well: the key test comes before the
    // drawing and the wait after it. Opening gives 470 x 2 = 940 events, chapter_end 470 x 3 =
    // 1410. The final scroll has no K because it never tests for a key.
    const Case cases[] = {
        {Scroll::opening, {"K", "D"}, 470},
        {Scroll::chapter_end, {"K", "D", "W20"}, 470},
        {Scroll::final, {"D", "W20"}, 570},
    };
    for (const Case& c : cases) {
        // Cleared in place, since g_ and host_ were set up with this same object. Without it
        // scroll_events(0) would find the first case's page again. host_ is not reset, so its live
        // buffers must come back to 0 after every case.
        log_ = Log{};
        const Scene scene = one_page(c.scroll);
        EXPECT_EQ(run(scene), 0);
        EXPECT_EQ(scroll_events(0), repeat(c.step, c.steps)) << static_cast<int>(c.scroll);
        EXPECT_EQ(log_.steps, c.steps);
        EXPECT_EQ(host_.live_buffers, 0);
        EXPECT_EQ(log_.events.back(), "C") << "graphics closed at the end";
    }
}

// The page comes to rest where it was drawn: its captured rows back at rows 0..bot,
// nothing left below it.
TEST_F(PlayerTest, AScrollThatIsNotStoppedEndsWithThePageAtTheTop) {
    for (Scroll scroll : {Scroll::opening, Scroll::chapter_end, Scroll::final}) {
        const Scene scene = one_page(scroll);
        // The reference draws the same lines once, without scrolling, and its screen is the
        // expected picture. It records into log_ too, so this test compares pixels only and no
        // event counts.
        Graphics reference{recording(log_)};
        int d = 0, m = 0;
        reference.initgraph(&d, &m, "");
        for (const Line& line : scene.pages[0].lines) reference.outtextxy(line.x, line.y, line.text);

        // Stop just before closing: run the page by hand.
        Player player(scene, g_, host_);
        player.graph();
        g_.cleardevice();
        player.show_page(scene.pages[0], true);
        for (int y = 0; y < kest::gfx::screen_height; ++y)
            ASSERT_TRUE(scene_test::rows_equal(g_.screen(), y, reference.screen(), y)) << "row " << y;
        // Closed by hand because main() is not used here; the next variant opens g_ again through
        // graph().
        g_.closegraph();
    }
}

TEST_F(PlayerTest, AKeyWaitingBeforeTheFirstStepDrawsNothingOnAnyPageAndIsNotRead) {
    host_.key_after_tests = 0;
    EXPECT_EQ(run(intro2), 0);
    EXPECT_EQ(log_.steps, 0) << "nothing of a page is shown before its first step";
    EXPECT_EQ(log_.still, 7) << "each page is drawn and captured";
    EXPECT_EQ(host_.keys_read, 0);
    EXPECT_EQ(host_.allocations, 7);
    EXPECT_EQ(host_.live_buffers, 0);
}

TEST_F(PlayerTest, AKeyDuringPageTwoStopsItThereAndTheLaterPagesOnlyFlash) {
    // The count of key tests runs on across pages: page 1 uses 470, page 2 another 123 that find
    // nothing, and test 594 sees the key. That last test has no drawing after it, hence the single
    // K at the end of page 2's events. The key is never read, so each later page stops at its
    // first test.
    host_.key_after_tests = 470 + 123;  // page 1 runs its 470 steps, page 2 stops after 123
    EXPECT_EQ(run(intro2), 0);
    EXPECT_EQ(log_.steps, 470 + 123);
    EXPECT_EQ(scroll_events(1), [] {
        auto v = repeat({"K", "D"}, 123);
        v.push_back("K");
        return v;
    }());
    for (int page = 2; page < 7; ++page) EXPECT_EQ(scroll_events(page), std::vector<std::string>{"K"});
    EXPECT_EQ(host_.keys_read, 0);
}

TEST_F(PlayerTest, AChapterEndSceneStoppedByAKeyEndsWhereThePageStood) {
    host_.key_after_tests = 40;
    const Scene scene = one_page(Scroll::chapter_end);
    Player player(scene, g_, host_);
    player.graph();
    g_.cleardevice();
    Graphics reference{recording(log_)};
    int d = 0, m = 0;
    reference.initgraph(&d, &m, "");
    for (const Line& line : scene.pages[0].lines) reference.outtextxy(line.x, line.y, line.text);
    player.show_page(scene.pages[0], true);
    // 40 steps: the image's top edge on row 470 - 40.
    for (int r = 0; r <= scene.pages[0].bot; ++r)
        ASSERT_TRUE(scene_test::rows_equal(g_.screen(), 430 + r, reference.screen(), r)) << r;
    // The page covers rows 430 to 465 (430 + bot). The rows above must still be blank, since the
    // scroll has not reached them.
    for (int y = 0; y < 430; ++y) ASSERT_TRUE(scene_test::row_blank(g_.screen(), y)) << y;
}

TEST_F(PlayerTest, KeysChangeNothingInTheFinalScroll) {
    // The key is there from the start, yet all 570 steps run, because this scroll has no key test.
    host_.key_after_tests = 0;
    EXPECT_EQ(run(cut4), 0);
    EXPECT_EQ(log_.steps, 570);
    EXPECT_EQ(host_.keys_read, 0);
}

TEST_F(PlayerTest, JadesPictureRunsFromKest1AfterTheScrollWithGraphicsStillOn) {
    EXPECT_EQ(run(cut4), 0);
    const auto& e = log_.events;
    const auto freed = std::find(e.begin(), e.end(), "F");
    ASSERT_NE(freed, e.end());
    // The check above keeps freed + 1 inside the list. Comparing everything after the release also
    // proves that nothing else happens between the picture and the closing of graphics.
    const std::vector<std::string> after(freed + 1, e.end());
    EXPECT_EQ(after, (std::vector<std::string>{"cd:kest1", "run:amazon.exe", "cd:..", "C"}));
}

TEST_F(PlayerTest, WithoutKest1ThePictureIsTriedHereAndWeStayWhereWeStarted) {
    // The failed change of directory is still logged, and the picture is tried all the same. There
    // must be no "cd:.." after it, as that would leave the starting directory for its parent.
    host_.dirs_present.clear();
    EXPECT_EQ(run(cut4), 0);
    const auto& e = log_.events;
    const std::vector<std::string> tail(e.end() - 3, e.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"cd:kest1", "run:amazon.exe", "C"}));
}

TEST(PlayerStart, WithoutTheDriverFileItReportsWaitsForAKeyAndEndsWithStatus1) {
    InDirectory dir(false);
    Log log;
    Graphics g{recording(log)};
    FakeHost host(log);
    Player player(cut2, g, host);
    // Stays -1 if main() returns instead of exiting, so a normal return cannot pass for status 1.
    int status = -1;
    try {
        player.main();
    } catch (const Exited& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 1);
    const std::string prefix = "Graphics error: Device driver file not found (";
    EXPECT_EQ(host.printed.rfind(prefix, 0), 0u) << host.printed;
    const std::string halt = "Press any key to halt:";
    // Needed before the substr below: with shorter output the unsigned subtraction would wrap and
    // substr would throw.
    ASSERT_GE(host.printed.size(), halt.size());
    EXPECT_EQ(host.printed.substr(host.printed.size() - halt.size()), halt);
    // The first newline is the one right before the halt text, so the error message takes exactly
    // one line.
    EXPECT_EQ(host.printed.find('\n'), host.printed.size() - halt.size() - 1);
    EXPECT_EQ(host.keys_read, 1);
    EXPECT_FALSE(log.open);
    EXPECT_EQ(log.steps + log.still, 0);
}

// These texts are compared character for character, line breaks included. This one ends in a
// newline so that a summary can follow directly; pendulum has no final newline while eye has one.
const std::string memory_texts =
    "There's a problem...\n"
    "You're out of memory. BUY SOME MORE..\n"
    "The chances are though that it wouldn't make much difference.\n";
const std::string pendulum =
    "So what am I missing???\nA scroller telling you that the pendulum\n"
    "is showing Jade in jail (with picture). Once you look up from the\n"
    "you find yourself on the doorstep of a large castle...";
const std::string eye =
    "So what am I missing???\nA scroller telling you that now the\n"
    "eye of the thulger is destroyed Vorgalix can now be killed.\n";

TEST_F(PlayerTest, OutOfMemoryBackInTextModeWithTheSceneSummary) {
    struct Case {
        const char* name;
        const Scene* scene;
        // Counted from 1, one allocation per page: when the fifth fails, four pages have scrolled,
        // which makes 4 x 470 = 1880 steps.
        int failing;        // which allocation fails
        int pages_shown;    // pages scrolled before it
        const std::string* summary;
    };
    const Case cases[] = {
        {"INTRO3 page 5", &intro3, 5, 4, &pendulum},
        {"INTRO1 page 1", &intro1, 1, 0, &pendulum},
        {"CUT1", &cut1, 1, 0, &pendulum},
        {"CUT4", &cut4, 1, 0, &pendulum},
        {"CUT31", &cut31, 1, 0, &pendulum},
        {"CUT32", &cut32, 1, 0, &eye},
        {"CUT34", &cut34, 1, 0, &eye},
    };
    for (const Case& c : cases) {
        log_ = Log{};
        // A fresh host for each case, because the printed text is compared whole and the failing
        // allocation is counted from the start of the run.
        host_ = FakeHost(log_);
        host_.fail_allocation = c.failing;
        EXPECT_EQ(run(*c.scene), 1) << c.name;
        EXPECT_EQ(host_.printed, memory_texts + *c.summary) << c.name;
        EXPECT_EQ(log_.still, c.pages_shown) << c.name << ": the failing page is not captured";
        EXPECT_EQ(log_.steps, 470 * c.pages_shown) << c.name;
        // Text mode is back before the first text is printed; nothing is started.
        const auto& e = log_.events;
        const auto first_print = std::find(e.begin(), e.end(), "P");
        ASSERT_NE(first_print, e.end());
        EXPECT_EQ(*(first_print - 1), "C") << c.name;
        // CUT4 is among the cases, so this also shows that its picture is not started after a
        // failure.
        EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const std::string& s) { return s.rfind("run:", 0) == 0; }), 0);
        EXPECT_EQ(host_.live_buffers, 0);
    }
}

}  // namespace
