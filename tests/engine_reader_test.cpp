// The command reader and word splitter, and the description frame's exit line.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_console.h"
#include "recording_world.h"

using kest::Engine;
using kest::test::FakeConsole;
using kest::test::RecordingWorld;

namespace {

// con stands before g because members are built in the order they are declared, and g is
// constructed with con.
struct Game {
    FakeConsole con;
    RecordingWorld g{kest::part_one_profile(), con};

    // Reads `line` as the player's command and splits it (no dispatch).
    void read(const std::string& line) {
        // The line must be waiting in the console before userinput reads it; findspaces comes last
        // because it works on the input that userinput leaves.
        con.type(line);
        g.userinput();
        g.findspaces();
    }
    // Words count from 1. The buffer is emptied first because cropping appends to it, and the word
    // before would otherwise stay in front.
    std::string word(int k) {
        g.empty_word();
        g.crop_word(k);
        return g.word;
    }
};

// One typed line with the buffer expected after reading, lower-cased and with a blank put before
// and after it, and the first four words. A word keeps its leading blank; "" means there is no
// such word.
struct SplitCase {
    const char* typed;
    const char* input;
    const char* words[4];
};

TEST(CommandReader, SplitsLinesIntoBlankLedWords) {
    // A word runs from one blank up to the next. " take  rope " has blanks at 0, 5, 6 and 11, so
    // the words are " take" (0 to 5), a lone " " (5 to 6) and " rope" (6 to 11). A doubled blank
    // therefore uses up a word number.
    const SplitCase cases[] = {
        {"", "  ", {" ", "", "", ""}},
        {"TAKE ROPE", " take rope ", {" take", " rope", "", ""}},
        {"take rope", " take rope ", {" take", " rope", "", ""}},
        {"take", " take ", {" take", "", "", ""}},
        {"take  rope", " take  rope ", {" take", " ", " rope", ""}},
        {" take", "  take ", {" ", " take", "", ""}},
        {"take rope ", " take rope  ", {" take", " rope", " ", ""}},
        {"talk to lady", " talk to lady ", {" talk", " to", " lady", ""}},
        {"use key on door", " use key on door ", {" use", " key", " on", " door"}},
        {"Use Key With DOOR now", " use key with door now ", {" use", " key", " with", " door"}},
        // Only letters change case.
        {"X 42!", " x 42! ", {" x", " 42!", "", ""}},
        // A word longer than any of the game's is cut to the buffer and matches nothing.
        {"take abcdefghijklmnopqrstuvwxyz", " take abcdefghijklmnopqrstuvwxyz ",
         {" take", " abcdefghijklm", "", ""}},
        // Blanks past the sixth are not recorded; words up to the fourth still split.
        {"a b c d e f g h i", " a b c d e f g h i ", {" a", " b", " c", " d"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Game t;
        t.read(c.typed);
        EXPECT_STREQ(t.g.input, c.input);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(t.word(k + 1), c.words[k]) << "word " << k + 1;
    }
}

TEST(CommandReader, RecordsAtMostSixBlanksAndStartsAtZero) {
    Game t;
    t.read("a b c d e f g h i");
    // Nine letters give ten blanks, at 0, 2, 4 up to 18; the first six are kept and loc ends as
    // their count.
    EXPECT_EQ(t.g.loc, 6);
    const int expected[6] = {0, 2, 4, 6, 8, 10};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.g.space[k], expected[k]);
}

TEST(CommandReader, ShorterLineNeverReusesAnEarlierLinesWords) {
    Game t;
    // This line leaves blanks at 0, 4, 8, 11 and 16, while "take" has them at 0 and 5 only. Were
    // the old positions kept, space[2] = 8 and space[3] = 11 would still span a piece of the
    // buffer.
    t.read("use key on door");
    t.read("take");
    // As the handlers crop: from one blank position to the next.
    for (int k = 1; k < 4; ++k) {
        t.g.empty_word();
        t.g.cropstring(t.g.space[k], t.g.space[k + 1]);
        EXPECT_STREQ(t.g.word, "") << "word " << k + 1;
    }
}

TEST(CommandReader, LineIsCutAtFortySevenCharactersAndNothingOverflows) {
    Game t;
    std::string longest(60, 'a');
    t.read(longest);
    EXPECT_EQ(std::strlen(t.g.input), 49u);  // blank, 47 characters, blank
    // The word buffer takes the leading blank and 13 letters, a tighter limit than that of the
    // line.
    EXPECT_EQ(t.word(1), std::string(" ") + std::string(13, 'a'));
    EXPECT_EQ(t.word(2), "");
}

TEST(CommandReader, CropstringAppendsAndNeverEmpties) {
    Game t;
    t.read("take rope");
    t.g.empty_word();
    // The blanks are at 0, 5 and 10, so the two calls add " take" and then " rope".
    t.g.cropstring(t.g.space[0], t.g.space[1]);
    t.g.cropstring(t.g.space[1], t.g.space[2]);
    EXPECT_STREQ(t.g.word, " take rope");
    t.g.cropstring(5, 5);  // right not above left: nothing
    t.g.cropstring(6, 2);
    EXPECT_STREQ(t.g.word, " take rope");
}

TEST(CommandReader, PromptIsCyanThenTypingIsWhite) {
    Game t;
    t.read("look");
    ASSERT_FALSE(t.con.coloured.empty());
    // The prompt is the last coloured text, while the console's colour has already moved on to
    // that of the typing.
    EXPECT_EQ(t.con.coloured.back().text, "Enter a command: ");
    EXPECT_EQ(t.con.coloured.back().colour, 3);
    EXPECT_EQ(t.con.colour, 15);
    EXPECT_EQ(t.con.out, "\nEnter a command: look\n");
}

// The flags stand in the order in which the names are printed, and the heading before the names
// differs from part to part.
struct ExitCase {
    int part;
    int mask;
    const char* line;
    int flags[6];  // up down west south east north
};

TEST(ExitLine, ListsTheMaskInFixedOrderAndSetsTheFlags) {
    // 33 is 32 + 1 and gives Up and North; 26 is 16 + 8 + 2 and gives Down, West and East, which
    // leaves 4 for South. The printed order is thus not the order of the bits: South has the third
    // lowest bit but is printed fourth.
    const ExitCase cases[] = {
        {1, 33, "\n(1):Exits:  Up North ", {1, 0, 0, 0, 0, 1}},
        {1, 0, "\n(1):Exits:  ", {0, 0, 0, 0, 0, 0}},
        {2, 63, "\n(1)Exits:  Up Down West South East North ", {1, 1, 1, 1, 1, 1}},
        {3, 0, "\nExits:  ", {0, 0, 0, 0, 0, 0}},
        {3, 26, "\nExits:  Down West East ", {0, 1, 1, 0, 1, 0}},
    };
    // Indexed by part number, so slot 0 is a filler that no case uses.
    const kest::Profile* profiles[] = {nullptr, &kest::part_one_profile(), &kest::part_two_profile(),
                                       &kest::part_three_profile()};
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.line);
        FakeConsole con;
        RecordingWorld g(*profiles[c.part], con);
        g.current_location = g.l = 1;
        g.location_array[1] = static_cast<int16_t>(c.mask);
        // Every flag starts at 1, so a 0 afterwards shows that exits() cleared it and did not
        // merely leave it alone.
        g.up = g.down = g.west = g.south = g.east = g.north = 1;
        g.exits();
        EXPECT_EQ(con.out, c.line);
        const int16_t got[6] = {g.up, g.down, g.west, g.south, g.east, g.north};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.flags[k]) << "direction " << k;
    }
}

TEST(Chapters, RangesOfLocationNumbers) {
    FakeConsole con;
    RecordingWorld one(kest::part_one_profile(), con);
    RecordingWorld two(kest::part_two_profile(), con);
    RecordingWorld three(kest::part_three_profile(), con);
    const struct {
        RecordingWorld* g;
        int location;
        int chapter;
    } cases[] = {
        {&one, -3, 1}, {&one, 0, 1},   {&one, 7, 1},   {&one, 8, 2},   {&one, 21, 2},
        {&one, 22, 3}, {&one, 39, 3},  {&one, 40, 4},  {&one, 49, 4},  {&one, 50, 5},
        {&one, 62, 5}, {&one, 900, 5}, {&two, 1, 1},   {&two, 41, 1},  {&three, 10, 1},
        {&three, 11, 2}, {&three, 33, 2}, {&three, 34, 3}, {&three, 54, 3}, {&three, 55, 4},
        {&three, 61, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.g->chapter_of(c.location), c.chapter) << "location " << c.location;
}

TEST(MainLoop, DescribesThenPromptsUntilTheLocationChanges) {
    FakeConsole con({"look", "quit"});
    RecordingWorld g(kest::part_one_profile(), con);
    std::vector<std::string> started;
    g.spawner = [&](const std::string&, const std::string& name) {
        started.push_back(name);
        return 0;
    };
    EXPECT_EQ(g.main(), 0);
    EXPECT_EQ(started, std::vector<std::string>{"INTRO1"});
    const std::string frame = "<CLS><CLS>Location 1\n\n\nYou can see : \n\n(1):Exits:  Up North ";
    EXPECT_EQ(con.out, "<CLS>" + frame + "\nEnter a command: look\n" + frame +
                           "\nEnter a command: quit\n<CLS>");
    EXPECT_EQ(g.finished, 1);
}

TEST(MainLoop, EndOfInputEndsTheGameAsQuitDoes) {
    FakeConsole con({"jump"});
    RecordingWorld g(kest::part_three_profile(), con);
    g.spawner = [](const std::string&, const std::string&) { return -1; };
    long now = 1000;
    g.clock_seconds = [&now] { return now; };
    g.wait_next_second = [&now] { ++now; };
    EXPECT_EQ(g.main(), 0);
    EXPECT_EQ(g.finished, 1);
    EXPECT_NE(con.out.rfind("<CLS>"), std::string::npos);
    EXPECT_EQ(con.out.substr(con.out.size() - 5), "<CLS>");
}

TEST(MainLoop, StartUpOrderOfEachPart) {
    // Part one sets up its flags; part two never runs its flag set-up.
    for (const kest::Profile* p : {&kest::part_one_profile(), &kest::part_two_profile(), &kest::part_three_profile()}) {
        FakeConsole con;
        RecordingWorld g(*p, con);
        g.spawner = [](const std::string&, const std::string&) { return 0; };
        EXPECT_EQ(g.main(), 0);  // no input: ends at once
        EXPECT_EQ(g.status_setups, p->part == 2 ? 0 : 1) << "part " << p->part;
        EXPECT_EQ(g.current_location, 1);
    }
}

}  // namespace
