// Every page of every scene program against its table: number of lines, their tops
// and x, bot, image bytes, the quoted first lines, and every line inside the capture.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using namespace kest::scenes;

// Both ends are included when to lies a multiple of 10 above from: 10 to 120 gives 12 tops. If
// from is greater than to, the result is empty.
std::vector<int> steps_of_10(int from, int to) {
    std::vector<int> v;
    for (int y = from; y <= to; y += 10) v.push_back(y);
    return v;
}
// a is taken by value, so the caller's vector is untouched, and b follows it without sorting.
// Joining 0..50 with 70..110 gives 11 tops with a blank line's gap at 60.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The length of tops is the number of lines the page must have. xs, when not empty, needs one
// entry for each top, since the test reads both with the same index and checks only the length of
// tops.
struct PageRow {
    std::vector<int> tops;
    std::vector<int> xs;  // empty: every line at x = 0
    int bot;
    // Written out as a number instead of computed from bot, so that a wrong bot or a changed size
    // formula shows up against it.
    unsigned bytes;
    const char* first_line;  // nullptr where the page's first line is not quoted
};

// What one scene must be. scene points to the real data under test and the other fields are the
// expectation, with pages in playing order because they are matched by index.
struct Program {
    const char* name;
    const Scene* scene;
    Scroll scroll;
    Missed missed;
    // 78 or 79 characters. At 8 columns each, 79 from x = 0 end at column 631.
    int max_chars;
    std::vector<PageRow> pages;
};

// The table is built on the first call and lives until the program ends, so the reference returned
// stays valid.
const std::vector<Program>& programs() {
    static const std::vector<Program> table = {
        {"INTRO1", &intro1, Scroll::opening, Missed::pendulum, 78, {
            {{0, 10, 20, 40, 50, 60}, {}, 75, 24022,
             "Kestrin stows away on a ship as he is enamoured with with queen Jade of the"},
            {steps_of_10(10, 120), {}, 140, 44562,
             "Gradually, day dawned, red sunlight creeping across the horizon.  Queen Jade"},
            {steps_of_10(0, 100), {}, 110, 35082, nullptr},
        }},
        {"INTRO2", &intro2, Scroll::opening, Missed::pendulum, 78, {
            {join(steps_of_10(0, 50), steps_of_10(70, 110)), {}, 120, 38242,
             "Kestrin has just defeated Iqthaqua, the Wind Lord. Tired and"},
            {steps_of_10(10, 60), {}, 70, 22442,
             "After many days travelling through the mountains, feeding on the"},
            {steps_of_10(10, 60), {}, 70, 22442,
             "Suddenly, he was awake. It was dawn, the cool breeze caressing him"},
            {steps_of_10(10, 100), {}, 110, 35082,
             "A shadowy figure stepped out into the light, and Kestrin got his first"},
            {{10, 20, 35, 50, 65}, {}, 76, 24338,
             "'Zharradan Marr, Lord of the Undead, Iqthaqua, your hated opponent is"},
            {steps_of_10(10, 100), {}, 110, 35082,
             "Vorgalix's form disappeared and the ghostly presence of Vorgalix began"},
            {steps_of_10(0, 120), {}, 130, 41402,
             "Kesrin looked up and saw for the first time what had ripped the roof"},
        }},
        {"INTRO3", &intro3, Scroll::opening, Missed::pendulum, 78, {
            {steps_of_10(0, 70), {}, 80, 25602,
             "Zharradan Marr lay dead on the cold flagstones of the uppermost chamber of"},
            {steps_of_10(0, 100), {}, 110, 35082,
             "Looking for the first time at the fables gem known as The Eye of the"},
            {steps_of_10(0, 110), {}, 120, 38242,
             "It was one moonless night when the constellations came together that"},
            {steps_of_10(0, 100), {}, 110, 35082,
             "But he was not prepared for his new visage. The ruggedly handsome features"},
            {steps_of_10(0, 170), {}, 180, 57202,
             "It is not told how he met Iqthaqua and Zharradan Marr, Sorcerer's of some"},
            {steps_of_10(0, 110), {}, 120, 38242,
             "Kestrin finally understood also why Vorgalix had kidnapped Jade. In his"},
        }},
        {"CUT1", &cut1, Scroll::chapter_end, Missed::pendulum, 79, {
            {{0, 15, 35, 50, 65, 85}, {0, 0, 140, 140, 140, 0}, 100, 31922, "The scroll reads:"},
        }},
        {"CUT2", &cut2, Scroll::chapter_end, Missed::pendulum, 79, {
            {{0, 10}, {}, 25, 8222,
             "As you throw the final item into the sea a ship appears on the horizon"},
        }},
        {"CUT3", &cut3, Scroll::chapter_end, Missed::pendulum, 79, {
            {{0, 10, 20}, {}, 35, 11382, nullptr},
        }},
        {"CUT4", &cut4, Scroll::final, Missed::pendulum, 79, {
            {{0, 15, 35, 50, 65, 80}, {}, 95, 30342,
             "         The Pendulum of Fate has a clear ring of glass in its center."},
        }},
        {"CUT31", &cut31, Scroll::chapter_end, Missed::pendulum, 79, {
            {{0, 10}, {}, 20, 6642,
             "Knowing that he would be able to get more help Kestrin set off for"},
        }},
        {"CUT32", &cut32, Scroll::chapter_end, Missed::eye, 79, {
            {{0, 10}, {}, 20, 6642,
             "With the eye of the thulgar now destoryed, it is now possible for Vorgalix"},
        }},
        {"CUT34", &cut34, Scroll::chapter_end, Missed::eye, 79, {
            {{0, 10, 20}, {}, 30, 9802,
             "You raise your sword to Vorgalix and strike. Vorgalix, already weakened"},
        }},
    };
    return table;
}

TEST(ScenePages, EveryPageMatchesItsTable) {
    // No display is needed: only imagesize is called, and it works from the rectangle without
    // initgraph having run.
    kest::gfx::Graphics g{nullptr};
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.scene->scroll, p.scroll);
        EXPECT_EQ(p.scene->missed, p.missed);
        // Comparing addresses makes the expected value true for cut4 and false for the other
        // scenes, so the table needs no column for it.
        EXPECT_EQ(p.scene->picture, p.scene == &cut4);
        // Fatal, because the loop below indexes the scene's pages by the table's count; going on
        // after a mismatch could read past the end.
        ASSERT_EQ(p.scene->pages.size(), p.pages.size());
        for (std::size_t k = 0; k < p.pages.size(); ++k) {
            SCOPED_TRACE("page " + std::to_string(k + 1));
            const Page& page = p.scene->pages[k];
            const PageRow& row = p.pages[k];
            // Fatal for the same reason: the loop over the lines reads row.tops by the page's own
            // line count.
            ASSERT_EQ(page.lines.size(), row.tops.size());
            EXPECT_EQ(page.bot, row.bot);
            // 630 is the last column captured, so the width is 631. For bot 75 the size is 6 + 316
            // * 76 = 24022 bytes.
            EXPECT_EQ(g.imagesize(0, 0, 630, page.bot), row.bytes);
            if (row.first_line) {
                EXPECT_EQ(page.lines.front().text, row.first_line);
            }
            for (std::size_t n = 0; n < page.lines.size(); ++n) {
                const Line& line = page.lines[n];
                SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + std::string(line.text));
                // The tops in each row of the table ascend, so passing this also means the last
                // line is the lowest one, which the check after the loop relies on.
                EXPECT_EQ(line.y, row.tops[n]);
                // CUT1 is the one scene with an indent: its third to fifth lines start at 140 and
                // the others at 0.
                EXPECT_EQ(line.x, row.xs.empty() ? 0 : row.xs[n]);
                EXPECT_FALSE(line.text.empty());
                // This limits the text alone; the next check adds the indent. At x = 140 a line
                // may have 61 characters, ending at column 627, while 62 would end at 635.
                EXPECT_LE(static_cast<int>(line.text.size()), p.max_chars);
                // the whole line rises with the page: at most the 79th cell from x = 0
                // (columns 624..631), the capture ending at column 630 inside it
                EXPECT_LE(line.x + 8 * static_cast<int>(line.text.size()) - 1, 631);
            }
            // A glyph covers rows y to y + 7, so bot must lie at least one row lower. The blank
            // rows overwrite the old bottom of the page as it rises, which keeps it from leaving a
            // trail. INTRO1's first page has its last top at 60, so its text ends at row 67 and
            // rows 68 to 75 are blank.
            EXPECT_GT(page.bot, page.lines.back().y + 7) << "the lowest rows of the image are blank";
        }
    }
}

TEST(ScenePages, ContentTheyMustTell) {
    // The search goes line by line, so a phrase that runs over a line break is not found. Words
    // passed here must stand within a single line, with the same case and spacing.
    auto contains = [](const Scene& scene, std::string_view words) {
        for (const Page& page : scene.pages)
            for (const Line& line : page.lines)
                if (line.text.find(words) != std::string_view::npos) return true;
        return false;
    };
    EXPECT_TRUE(contains(intro1, "the pride of the Amazons"));
    // CUT4's lines are centred by leading blanks.
    for (const Line& line : cut4.pages[0].lines) EXPECT_EQ(line.text.front(), ' ') << line.text;
}

}  // namespace
