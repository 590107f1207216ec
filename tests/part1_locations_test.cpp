// Part one's places: titles, starting exits, the shape of the prose on an 80-column
// screen, the chapter routines and the starting flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_console.h"
#include "screen_text.h"
#include "part1.h"

namespace kest {
namespace {

using test::FakeConsole;

using test::screen_lines;

// One expected row per location, compared with what set_up_locations stores and what
// describe_location and the chapter routines print.
struct Place {
    int number;
    // Chapters cover unbroken runs of numbers: 1 to 7, 8 to 21, 22 to 39, 40 to 49 and 50 to 62.
    int chapter;
    // Ends with its newline, so a prefix match also proves that the printed title stops there.
    const char* title;
    // Starting exits as bits: 32 up, 16 down, 8 west, 4 south, 2 east, 1 north. Location 6 has 56
    // = 32 + 16 + 8, which exits() prints as Up Down West. Gated moves may be absent: location 11
    // starts with 4, south only, although the tied rope lets the player climb.
    int mask;
    // Screen rows taken by the prose alone, without the title. A row wider than the screen counts
    // more than once.
    int lines;
};

const std::vector<Place> places = {
    {1, 1, "Kallamehr Tower\n", 33, 6},
    {2, 1, "1st Floor\n", 36, 4},
    {3, 1, "2nd Floor\n", 48, 3},
    {4, 1, "3rd Floor\n", 48, 4},
    {5, 1, "Atop Kallamehr Tower\n", 16, 4},
    {6, 1, "Climbing The Tower...\n", 56, 2},
    {7, 1, "Thinning Ivy...\n", 24, 3},
    {8, 2, "Kallamehr Tower\n", 11, 3},
    {9, 2, "About In The City\n", 13, 3},
    {10, 2, "Square of Patriarchs\n", 15, 4},
    {11, 2, "Statue of Justice\n", 4, 4},
    {12, 2, "Brion's Gate\n", 14, 3},
    {13, 2, "Brion's Bluff\n", 2, 3},
    {14, 2, "Inside The Black Lobster Tavern\n", 4, 3},
    {15, 2, "Atop The Statue of Justice\n", 16, 2},
    {16, 2, "Inside the Baths\n", 8, 2},
    {17, 2, "Hanging Around\n", 7, 3},
    {18, 2, "The Docks\n", 1, 3},
    {19, 2, "Kallamehr Nautical Academy\n", 33, 6},
    {20, 2, "On The Roof of the KNA\n", 16, 3},
    {21, 2, "Kallamehr Prisons\n", 0, 3},
    {22, 3, "Brion's Bluff\n", 16, 4},
    {23, 3, "Aboard the Twice Shy\n", 42, 4},
    {24, 3, "For'ard Deck\n", 42, 2},
    {25, 3, "Fo'c'sle\n", 16, 4},
    {26, 3, "Aft Deck\n", 42, 2},
    {27, 3, "Poop Deck\n", 16, 1},
    {28, 3, "For'ard Passage\n", 23, 2},
    {29, 3, "Cubby Hole\n", 1, 1},
    {30, 3, "Empty Room\n", 4, 3},
    {31, 3, "Aft Passage\n", 26, 1},
    {32, 3, "Navigator's Quarters\n", 8, 3},
    {33, 3, "Lower Aft Passage\n", 32, 3},
    {34, 3, "Abdul's Bedroom\n", 1, 4},
    {35, 3, "Ghostly Goings On\n", 4, 4},
    {36, 3, "Hold\n", 32, 6},
    {37, 3, "Lower For'ard Passage\n", 33, 2},
    {38, 3, "Abdul's Sanctum\n", 8, 4},
    {39, 3, "Crow's Nest\n", 16, 4},
    {40, 4, "The Beach\n", 7, 3},
    {41, 4, "More Beach\n", 6, 2},
    {42, 4, "Jungle Clearing\n", 8, 2},
    {43, 4, "Even More Beach\n", 1, 3},
    {44, 4, "The TrollBridge\n", 8, 4},
    {45, 4, "On The Bridge\n", 26, 3},
    {46, 4, "Outside A Mysterious Shrine\n", 8, 3},
    {47, 4, "In The Dark, Dark, Chasm\n", 32, 3},
    {48, 4, "Inside The Shrine Of Destiny\n", 2, 5},
    {49, 4, "Innermost Sanctum\n", 0, 4},
    {50, 5, "On The DoorStep\n", 0, 3},
    {51, 5, "Inside Iqthaqua's Castle\n", 13, 3},
    {52, 5, "The Kitchens\n", 6, 2},
    {53, 5, "Library\n", 8, 4},
    {54, 5, "Secret Store-room\n", 8, 4},
    {55, 5, "Skeleton Crew?\n", 4, 4},
    {56, 5, "Wines, Wines and More Wines\n", 3, 4},
    {57, 5, "A Nameless Chamber\n", 10, 2},
    {58, 5, "Stores of Magic\n", 1, 5},
    {59, 5, "Antechamber\n", 9, 4},
    {60, 5, "Stairwell\n", 48, 2},
    {61, 5, "Iqthaqua's Dungeons\n", 32, 3},
    {62, 5, "Iqthaqua's Chambers\n", 16, 5},
};

struct Part1Locations : ::testing::Test {
    // Must stay above game, which is constructed from it: members are initialised in the order
    // they are declared.
    FakeConsole con;
    Part1 game{con};

    // What describing location n prints.
    std::string describe(int n) {
        // Drops output left by an earlier call, so the second take returns this description alone.
        con.take();
        // The description is chosen by l, so current_location can stay as it is here.
        game.l = static_cast<int16_t>(n);
        game.describe_location();
        return con.take();
    }
    // The prose of location n (the description after its title line).
    std::string prose(int n) {
        std::string text = describe(n);
        // If nothing was printed, find gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string and not an exception.
        return text.substr(text.find('\n') + 1);
    }
};

TEST_F(Part1Locations, EveryLocationHasItsTitleMaskAndScreenLines) {
    ASSERT_EQ(places.size(), 62u);
    // Needed only for the masks; the descriptions are also tested elsewhere without this call.
    game.set_up_locations();
    for (const Place& p : places) {
        SCOPED_TRACE("location " + std::to_string(p.number));
        EXPECT_EQ(game.location_array[static_cast<size_t>(p.number)], p.mask);

        std::string text = describe(p.number);
        std::string title = p.title;
        // Has to stop the test on failure: the substr below throws if the text is shorter than the
        // title.
        ASSERT_EQ(text.substr(0, title.size()), title);
        std::string body = text.substr(title.size());
        // Also an assertion, because back() on an empty string is undefined.
        ASSERT_FALSE(body.empty());
        EXPECT_NE(body.back(), '\n') << "the object list brings its own line breaks";
        EXPECT_EQ(screen_lines(body), p.lines) << body;
    }
}

TEST_F(Part1Locations, TowerSquareFillsItsFifthLineAndWrapsIntoTheSixth) {
    std::string body = prose(1);
    std::vector<std::string> rows;
    size_t start = 0, nl;
    // Collects the rows that end in a newline. The prose has no newline at its end, so the last
    // row is added after the loop.
    while ((nl = body.find('\n', start)) != std::string::npos) {
        rows.push_back(body.substr(start, nl - start));
        start = nl + 1;
    }
    rows.push_back(body.substr(start));
    // Four broken lines, then the fifth and sixth run together: 80 characters, then more.
    ASSERT_EQ(rows.size(), 5u) << body;
    // Exactly 80 characters would still fit on the fifth screen row; the 81st is what starts the
    // sixth. That is how five rows here agree with the 6 in the table for location 1.
    EXPECT_GT(rows[4].size(), 80u);
}

TEST_F(Part1Locations, SharedTitlesHaveTheirOwnProse) {
    // The titles of 1 and 8 are the same, as are those of 13 and 22, so only the text after the
    // title can show that the right place was described.
    EXPECT_NE(prose(1), prose(8));
    EXPECT_NE(prose(13), prose(22));
}

TEST_F(Part1Locations, EachChapterRoutinePrintsOnlyItsOwnLocations) {
    // Kept in chapter order, since the loop picks the routine for chapter c at index c - 1.
    void (Part1::*const chapter_routines[])() = {&Part1::part_i, &Part1::part_ii, &Part1::part_iii,
                                                 &Part1::part_iv, &Part1::part_v};
    for (const Place& p : places) {
        // Each location goes through all five routines. Four of them must stay silent, so a
        // location claimed by two chapters fails here even if describe_location happens to pick
        // the right one.
        for (int c = 1; c <= 5; ++c) {
            SCOPED_TRACE("location " + std::to_string(p.number) + ", chapter " + std::to_string(c));
            con.take();
            game.l = static_cast<int16_t>(p.number);
            (game.*chapter_routines[c - 1])();
            std::string text = con.take();
            if (c == p.chapter)
                EXPECT_EQ(text.substr(0, std::string(p.title).size()), p.title);
            else
                EXPECT_EQ(text, "");
        }
    }
}

TEST_F(Part1Locations, NumbersOutsideTheMapDescribeNothing) {
    // Below 1 falls to chapter I and above 62 to chapter V; neither has such a place.
    for (int n : {0, -1, -32768, 63, 64, 1000, 32767}) EXPECT_EQ(describe(n), "") << n;
}

TEST_F(Part1Locations, StartingExitLines) {
    struct Case {
        int location;
        const char* line;
    };
    // Every direction is followed by a space and the line has no final newline. With a mask of 0,
    // as at 21, 49 and 50, only the heading with its two spaces is left.
    const std::vector<Case> cases = {
        {1, "\n(1):Exits:  Up North "},
        {3, "\n(3):Exits:  Up Down "},  // the window to the east is no exit
        {6, "\n(6):Exits:  Up Down West "},
        {10, "\n(10):Exits:  West South East North "},
        {21, "\n(21):Exits:  "},
        {28, "\n(28):Exits:  Down South East North "},
        {49, "\n(49):Exits:  "},
        {50, "\n(50):Exits:  "},
    };
    game.set_up_locations();
    for (const Case& c : cases) {
        con.take();
        // Both fields get the location, as they would agree once a place has been shown.
        game.current_location = game.l = static_cast<int16_t>(c.location);
        game.exits();
        EXPECT_EQ(con.take(), c.line);
    }
}

TEST_F(Part1Locations, SetUpStartsAtTheTowerAndLeavesTheLeprechaunAlone) {
    // Slot 0 is no location: it holds the leprechaun flag. The 4 differs from the starting flag of
    // 5, so a set-up that wrote to the slot would be noticed.
    game.location_array[0] = 4;
    // Any value but 1 will do; it proves that set-up really moves the player to the tower.
    game.current_location = 33;
    game.set_up_locations();
    EXPECT_EQ(game.current_location, 1);
    EXPECT_EQ(game.location_array[0], 4);
}

TEST_F(Part1Locations, StatusSetUpGivesTheStartingFlags) {
    // Fills the six entries of status and also slot 0 of location_array, which is where
    // leprechaun_flag() is kept.
    game.status_setup();
    EXPECT_EQ(game.status, (std::vector<int16_t>{3, 2, 3, 2, 2, 5}));
    EXPECT_EQ(game.leprechaun_flag(), 5);
    // Neither set-up undoes the other, in the start-up order.
    game.set_up_locations();
    // Still 5 after set_up_locations, while slot 1 has received the mask of the tower.
    EXPECT_EQ(game.location_array[0], 5);
    EXPECT_EQ(game.location_array[1], 33);
}

}  // namespace
}  // namespace kest
