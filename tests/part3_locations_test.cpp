// Part three's places and things: titles, starting exits, the shape of the prose on
// an 80-column screen, the chapter routines, the starting flags, the object lines and
// starting places, and the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_console.h"
#include "screen_text.h"
#include "part3.h"

namespace kest {
namespace {

using test::FakeConsole;
using obj = Part3::obj;

using test::screen_lines;

// One expected row per location, covering its exit mask at the start of the game and the shape of
// its text.
struct Place {
    int number;
    // Picks which of part_i to part_iv must print the location: 1 to 10 belong to the first, 11 to
    // 33 to the second, 34 to 54 to the third and 55 to 60 to the fourth.
    int chapter;
    // Includes the line break, so removing title.size() characters leaves exactly the prose.
    const char* title;
    // A sum of exit bits: 1 north, 2 east, 4 south, 8 west, 16 down, 32 up. Location 19 has 27,
    // which is 16 + 8 + 2 + 1, and its exits line reads Down West East North.
    int mask;
    // Counts the prose alone, without the title line.
    int lines;
};

// Shared by the 21 locations from 34 to 54, which are told apart by their prose.
const char* const forest = "The Wayreth Forest\n";

// The forest masks are 0 apart from location 54, whose 4 is an exit south.
const std::vector<Place> places = {
    {1, 1, "Outside a Strange Monastery\n", 1, 4},
    {2, 1, "The Monastery Of Lost Souls\n", 15, 6},
    {3, 1, "The Chapel\n", 8, 3},
    {4, 1, "Quarters Of The Brethren\n", 2, 3},
    {5, 1, "Courtyard\n", 13, 4},
    {6, 1, "Library\n", 5, 5},
    {7, 1, "Lower Library\n", 32, 5},
    {8, 1, "Passageway\n", 4, 5},
    {9, 1, "Abbot's Quarters\n", 4, 3},
    {10, 1, "Hall of Necessity\n", 2, 4},
    {11, 2, "West Of Waterdeep\n", 2, 4},
    {12, 2, "West Gate Of Waterdeep\n", 15, 5},
    {13, 2, "Guartdpost\n", 4, 4},
    {14, 2, "Executioner's Sqaure\n", 3, 5},
    {15, 2, "Straight Street\n", 14, 4},
    {16, 2, "Vorgalix Square\n", 3, 3},
    {17, 2, "South Trade District\n", 11, 2},
    {18, 2, "City Wall Street\n", 6, 4},
    {19, 2, "Silver Street\n", 27, 3},
    {20, 2, "North Trade District\n", 14, 4},
    {21, 2, "Way Of The Tiger\n", 9, 3},
    {22, 2, "Spider Street\n", 14, 3},
    {23, 2, "The Temple Of Old Gods\n", 2, 4},
    {24, 2, "The Smithy\n", 8, 3},
    {25, 2, "The Merchant\n", 8, 2},
    {26, 2, "Black Magic Square\n", 8, 4},
    {27, 2, "Jewellwer's Corner\n", 8, 3},
    {28, 2, "A Smelly Sewer\n", 37, 3},
    {29, 2, "Hag's Lair\n", 4, 2},
    {30, 2, "Waterdeep Sewers\n", 11, 4},
    {31, 2, "A Maze of Sewers\n", 8, 3},
    {32, 2, "The Sewers\n", 34, 4},
    {33, 2, "The Palace Gardens\n", 16, 4},
    {34, 3, forest, 0, 3},
    {35, 3, forest, 0, 4},
    {36, 3, forest, 0, 3},
    {37, 3, forest, 0, 4},
    {38, 3, forest, 0, 5},
    {39, 3, forest, 0, 4},
    {40, 3, forest, 0, 3},
    {41, 3, forest, 0, 4},
    {42, 3, forest, 0, 5},
    {43, 3, forest, 0, 4},
    {44, 3, forest, 0, 4},
    {45, 3, forest, 0, 4},
    {46, 3, forest, 0, 4},
    {47, 3, forest, 0, 4},
    {48, 3, forest, 0, 5},
    {49, 3, forest, 0, 4},
    {50, 3, forest, 0, 4},
    {51, 3, forest, 0, 4},
    {52, 3, forest, 0, 4},
    {53, 3, forest, 0, 4},
    {54, 3, forest, 4, 5},
    {55, 4, "Ground Floor\n", 48, 3},
    {56, 4, "Cellar\n", 32, 4},
    {57, 4, "First Floor\n", 16, 3},
    {58, 4, "Second Floor\n", 48, 3},
    {59, 4, "Third Floor\n", 16, 5},
    {60, 4, "The Observatory\n", 0, 5},
};

// Googletest builds a new fixture for each test, so changes to the game do not carry over. The
// console is declared first because the game is constructed with it.
struct Part3Locations : ::testing::Test {
    FakeConsole con;
    Part3 game{con};

    // What describing location n prints.
    std::string describe(int n) {
        // Drops text left by earlier calls, so the string returned below is this location's alone.
        con.take();
        // The description is chosen by l, not by current_location, so l is what has to be set
        // here.
        game.l = static_cast<int16_t>(n);
        game.describe_location();
        return con.take();
    }
    std::string prose(int n) {
        std::string text = describe(n);
        // Cuts after the first line break, which ends the title. If there were none, find would
        // return npos, npos + 1 wraps to 0, and the whole text would come back.
        return text.substr(text.find('\n') + 1);
    }
};

TEST_F(Part3Locations, EveryLocationHasItsTitleMaskAndScreenLines) {
    ASSERT_EQ(places.size(), 60u);
    // Needed for the masks; the descriptions depend on l and are read without any set-up in other
    // tests here.
    game.set_up_locations();
    for (const Place& p : places) {
        SCOPED_TRACE("location " + std::to_string(p.number));
        EXPECT_EQ(game.location_array[static_cast<size_t>(p.number)], p.mask);

        std::string text = describe(p.number);
        std::string title = p.title;
        // Has to stop the test on failure: if the text were shorter than the title, the substr
        // that follows would throw.
        ASSERT_EQ(text.substr(0, title.size()), title);
        std::string body = text.substr(title.size());
        // Guards the next check, since back() on an empty string is undefined.
        ASSERT_FALSE(body.empty());
        EXPECT_NE(body.back(), '\n') << "the object list brings its own line breaks";
        // Every line is broken by hand, none by the screen's wrap.
        EXPECT_EQ(screen_lines(body), p.lines) << body;
        // Together with the screen line count this detects wrapping. Location 2 must have 6 screen
        // lines and 5 line breaks; a line too wide for the screen would raise the first number and
        // leave the second alone.
        EXPECT_EQ(static_cast<int>(std::count(body.begin(), body.end(), '\n')), p.lines - 1) << body;
    }
}

TEST_F(Part3Locations, TheObservatoryEndsWithTheQuestion) {
    std::string body = prose(60);
    const std::string question = "Will you stop him?";
    // The sizes are unsigned, so with a shorter body the subtraction below would wrap to a huge
    // position and substr would throw.
    ASSERT_GE(body.size(), question.size());
    EXPECT_EQ(body.substr(body.size() - question.size()), question);
}

TEST_F(Part3Locations, TheForestSharesATitleButNotItsProse) {
    std::vector<std::string> seen;
    for (int n = 34; n <= 54; ++n) {
        std::string body = prose(n);
        // Compares with every earlier forest text, not just the previous one, so two equal texts
        // are found however far apart they are. The body is added to seen afterwards and so is not
        // compared with itself.
        for (const std::string& other : seen) EXPECT_NE(body, other) << n;
        seen.push_back(body);
    }
}

TEST_F(Part3Locations, EachChapterRoutinePrintsOnlyItsOwnLocations) {
    // Pointers to member functions in chapter order, so chapter c is at index c - 1.
    void (Part3::*const chapter_routines[])() = {&Part3::part_i, &Part3::part_ii, &Part3::part_iii,
                                                 &Part3::part_iv};
    for (const Place& p : places) {
        // All four routines are tried on every location. A location printed by two chapters, or by
        // the wrong one, fails here even if describe_location as a whole still looks right.
        for (int c = 1; c <= 4; ++c) {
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

TEST_F(Part3Locations, NumbersOutsideTheMapDescribeNothing) {
    // Takes the neighbours of the valid range 1 to 60 and both ends of int16_t, so each number
    // survives the cast in describe unchanged.
    for (int n : {0, -1, -32768, 61, 62, 1000, 32767}) EXPECT_EQ(describe(n), "") << n;
}

TEST_F(Part3Locations, SetUpsGiveTheStartingTablesAndLeaveTheRestAlone) {
    // Marker values in entries the set-up routines must not write. They differ from 0, so a
    // routine that cleared the whole array would be noticed.
    game.location_array[0] = 7;
    game.location_array[61] = 9;
    game.objects_array[0] = 5;
    // Any value other than 1 would do; it proves that the set-ups put the player back at location
    // 1 instead of finding them there already.
    game.current_location = 33;
    game.set_up_locations();
    game.set_up_objects();
    game.status_setup();
    EXPECT_EQ(game.current_location, 1);
    EXPECT_EQ(game.location_array[0], 7);
    EXPECT_EQ(game.location_array[61], 9);
    EXPECT_EQ(game.objects_array[0], 5);
    // Compares the whole vector, so its length of five is checked along with the values.
    EXPECT_EQ(game.status, (std::vector<int16_t>{0, 2, 0, 0, 0}));
    EXPECT_EQ(game.coins, 0);
}

TEST_F(Part3Locations, StartingExitLines) {
    struct Case {
        int location;
        const char* line;
    };
    // Directions are printed from the highest bit to the lowest, whatever the location. Location
    // 28 has 37, which is 32 + 4 + 1, and so reads Up South North. A mask of 0 still prints the
    // heading.
    const std::vector<Case> cases = {
        {1, "\nExits:  North "},
        {2, "\nExits:  West South East North "},
        {19, "\nExits:  Down West East North "},
        {28, "\nExits:  Up South North "},
        {32, "\nExits:  Up East "},
        {34, "\nExits:  "},  // the troll stands in the way
        {54, "\nExits:  South "},
        {55, "\nExits:  Up Down "},
        {57, "\nExits:  Down "},  // the trapdoor is sealed
        {60, "\nExits:  "},
    };
    game.set_up_locations();
    for (const Case& c : cases) {
        con.take();
        // Sets both location variables to the same number, so the line is right whichever of them
        // exits reads.
        game.current_location = game.l = static_cast<int16_t>(c.location);
        game.exits();
        EXPECT_EQ(con.take(), c.line) << c.location;
    }
}

// ---------------------------------------------------------------- objects

struct Thing {
    int number;
    // The line shown when the object lies at a location. It is kept apart from the inventory line
    // because the two can differ, as with the parchment, which is "Faded" only when carried.
    const char* line;
    const char* carried_line;  // null: the inventory never shows it
    // A location number, 0 for carried, -1 for out of play or -2. The meaning of -2 depends on the
    // object: the books start hidden with it, while a helmet at -2 is being worn.
    int start;
};

// Must stay in object number order without gaps, because the inventory order test finds object k
// at index k - 1.
const std::vector<Thing> things = {
    {obj::plaque, "\ta PLAQUE\n", nullptr, 1},
    {obj::underling, "\tan UNDERLING\n", nullptr, 4},
    {obj::writings, "\tsome Holy WRITINGS\n", nullptr, 3},
    {obj::wine, "\tsome Buckfast WINE\n", "\tSome Buckfast WINE\n", 10},
    {obj::priest, "\ta pedantic PRIEST\n", nullptr, 8},
    {obj::abbot, "\tthe Father ABBOT\n", nullptr, 9},
    {obj::librum, "\ta LIBRUM\n", "\ta LIBRUM\n", -2},
    {obj::tome, "\ta TOME\n", "\ta TOME\n", -2},
    {obj::volume, "\ta VOLUME\n", "\ta VOLUME\n", -2},
    {obj::manual, "\ta MANUAL\n", "\ta MANUAL\n", -2},
    {obj::diary, "\ta DIARY\n", "\ta DIARY\n", -2},
    {obj::scroll, "\ta SCROLL\n", "\ta SCROLL\n", -2},
    {obj::parchment, "\ta PARCHMENT\n", "\ta Faded PARCHMENT\n", -2},
    {obj::jottings, "\tsome JOTTINGS\n", "\tsome JOTTINGS\n", -2},
    {obj::sleeping_priest, "\ta sleeping PRIEST\n", nullptr, -1},
    {obj::silver, "\tsome SILVER\n", "\tsome Holy SILVER\n", -1},
    {obj::goat, "\ta stubborn GOAT\n", nullptr, 34},
    {obj::troll, "\ta TROLL\n", nullptr, 34},
    {obj::boulder, "\tBOULDER\n", nullptr, 11},
    {obj::pass, "\ta merchant's PASS\n", "\ta Merchant's PASS\n", 13},
    {obj::candle, "\ta black CANDLE\n", "\ta Black CANDLE\n", 26},
    {obj::hammer, "\ta HAMMER\n", "\ta HAMMER\n", 31},
    {obj::flower, "\ta Lotus FLOWER\n", "\ta Lotus FLOWER\n", 33},
    {obj::hair, "\tsome Hag's HAIR\n", "\tsome Hag's HAIR\n", 29},
    {obj::necklace, "\ta NECKLACE\n", "\ta NECKLACE\n", 27},
    {obj::coins, "\tsome Gold COINS\n", "\tsome Golden COINS\n", -1},
    {obj::silver_hammer, "\ta Silver HAMMER\n", "\ta Silver HAMMER\n", -1},
    {obj::merchant, "\ta MERCHANT\n", nullptr, 25},
    {obj::blacksmith, "\ta BLACKSMITH\n", nullptr, 24},
    {obj::key, "\ta silver KEY\n", "\ta Silver KEY\n", 42},
    {obj::door, "\ta DOOR\n", nullptr, 54},
    {obj::trapdoor, "\ta TRAPDOOR\n", nullptr, 57},
    {obj::wand, "\ta WAND\n", "\ta WAND\n", 56},
    {obj::staff, "\tan oaken STAFF\n", "\tan Oaken STAFF\n", 59},
    {obj::machine, "\ta strange MACHINE\n", nullptr, 58},
    {obj::vorgalix, "\tVORGALIX the Beast Lord\n", nullptr, 60},
    {obj::jade, "\tthe lovely Queen JADE\n", nullptr, 60},
    {obj::lever, "\ta LEVER\n", nullptr, -1},
    {obj::archcleric, "\tthe ARCHCLERIC\n", nullptr, 23},
    {obj::twine, "\tsome TWINE\n", nullptr, 34},
    {obj::sword, "\ta Magic SWORD of Wizard Slaying\n", "\ta Magic SWORD of Wizard Slaying\n", 0},
    {obj::pendant, "\ta Mysterious PENDANT\n", "\ta Mysterious PENDANT\n", 0},
    {obj::helmet, "\tyour Magic HELMET\n", "\tyour Magic HELMET\n", 0},
    {obj::letter, "\ta LETTER\n", "\ta LETTER\n", -1},
    {obj::eye, "\tthe EYE of the Thulgar\n", "\tThe EYE of the Thulgar\n", 0},
};

// The order in which the inventory lists what is carried.
const std::vector<int> inventory_order = {
    obj::wine,   obj::librum,  obj::tome,   obj::volume,   obj::manual,        obj::diary,  obj::scroll,
    obj::parchment, obj::jottings, obj::silver, obj::pass, obj::candle,      obj::hammer, obj::flower,
    obj::hair,   obj::necklace, obj::coins, obj::silver_hammer, obj::key,      obj::wand,   obj::staff,
    obj::sword,  obj::pendant, obj::helmet, obj::letter,   obj::eye,
};

// Printed even when nothing is carried, so expected inventories begin with it.
const char* const carrying = "\n\nYou are Carrying :\n";

// Adds the full starting state to the location fixture, which leaves set-up to the individual
// tests.
struct Part3Objects : Part3Locations {
    void SetUp() override {
        game.set_up_locations();
        game.set_up_objects();
        game.status_setup();
    }
    std::string list_at(int location) {
        con.take();
        // The object list goes by current_location, unlike the description, which goes by l.
        game.current_location = static_cast<int16_t>(location);
        game.objects();
        return con.take();
    }
    std::string inventory() {
        con.take();
        game.inventory();
        return con.take();
    }
    // Moves whatever is at 0 out of play, which after a fresh set-up means the sword, pendant,
    // helmet and eye. Element 0 is skipped because it stands for no object.
    void nothing_carried() {
        for (size_t k = 1; k < game.objects_array.size(); ++k)
            if (game.objects_array[k] == 0) game.objects_array[k] = -1;
    }
};

TEST_F(Part3Objects, EveryObjectStartsInItsPlaceAndShowsItsLines) {
    ASSERT_EQ(things.size(), 45u);
    // One more than the 45 objects, since element 0 is not used for any of them.
    EXPECT_EQ(game.objects_array.size(), 46u);
    for (const Thing& t : things) {
        SCOPED_TRACE("object " + std::to_string(t.number));
        // Checked in a loop of its own, because the next loop overwrites the starting places.
        EXPECT_EQ(game.place(t.number), t.start);

    }
    for (const Thing& t : things) {
        SCOPED_TRACE("object " + std::to_string(t.number));
        // Clears the table for each object, so the line printed can come from no other object.
        std::fill(game.objects_array.begin() + 1, game.objects_array.end(), int16_t{-1});
        // Lying alone at a location, it shows its list line.
        game.place(t.number) = 12;
        EXPECT_EQ(list_at(12), t.line);
        // Carried alone, it shows its inventory line, or nothing.
        game.place(t.number) = 0;
        // A null carried_line becomes an empty string, so the bare heading is expected for things
        // such as the goat.
        EXPECT_EQ(inventory(), std::string(carrying) + (t.carried_line ? t.carried_line : ""));
    }
}

TEST_F(Part3Objects, AFreshStartCarriesTheSwordPendantHelmetAndEye) {
    EXPECT_EQ(inventory(), std::string(carrying) + "\ta Magic SWORD of Wizard Slaying\n" +
                               "\ta Mysterious PENDANT\n" + "\tyour Magic HELMET\n" +
                               "\tThe EYE of the Thulgar\n");
    // The count of coins is separate from the place of the coins object, which starts at -1.
    EXPECT_EQ(game.coins, 0);
}

TEST_F(Part3Objects, InventoryOrderIsItsOwnNotTheObjectOrder) {
    // Everything carried at once, the twine too, which never shows.
    for (size_t k = 1; k < game.objects_array.size(); ++k) game.objects_array[k] = 0;
    std::string expected = carrying;
    for (int k : inventory_order) {
        // Object numbers start at 1 and vector indexes at 0, hence k - 1.
        const Thing& t = things[static_cast<size_t>(k - 1)];
        // Must stop the test, because appending a null pointer to a std::string is undefined.
        ASSERT_NE(t.carried_line, nullptr) << k;
        expected += t.carried_line;
    }
    EXPECT_EQ(inventory(), expected);
}

TEST_F(Part3Objects, InventoryEdgeCases) {
    struct Case {
        const char* name;
        int object;
        int16_t place;
        std::string shows;
    };
    // The value -2 is tried on three objects because it does not act alike on them: the helmet is
    // still listed, while the librum and the eye are not.
    const std::vector<Case> cases = {
        {"empty", 0, 0, ""},
        {"worn helmet", obj::helmet, -2, "\tyour Magic HELMET\n"},
        {"hidden book", obj::librum, -2, ""},
        {"taken twine", obj::twine, 0, ""},
        {"the eye destroyed", obj::eye, -2, ""},
        {"coins out of play", obj::coins, -1, ""},
        {"sword lying here", obj::sword, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again by hand because googletest runs it once per test, not once per row;
        // otherwise the object placed by one row would still be there in the next.
        SetUp();
        nothing_carried();
        // Object 0 marks the row that places nothing and leaves the inventory empty.
        if (c.object) game.place(c.object) = c.place;
        EXPECT_EQ(inventory(), std::string(carrying) + c.shows);
    }
}

TEST_F(Part3Objects, ObjectsAreListedInNumberOrderWhateverTheirArrival) {
    // These three objects are at 34 from the starting table, so no placing is needed first.
    EXPECT_EQ(list_at(34), "\ta stubborn GOAT\n\ta TROLL\n\tsome TWINE\n");
    EXPECT_EQ(list_at(60), "\tVORGALIX the Beast Lord\n\tthe lovely Queen JADE\n");
    EXPECT_EQ(list_at(2), "");

    // Dropped at the gardens, last first: the list still goes by number.
    for (int k : {obj::eye, obj::letter, obj::sword, obj::wine}) game.place(k) = 33;
    EXPECT_EQ(list_at(33), "\tsome Buckfast WINE\n\ta Lotus FLOWER\n\ta Magic SWORD of Wizard Slaying\n"
                           "\ta LETTER\n\tthe EYE of the Thulgar\n");
}

TEST_F(Part3Objects, TakingTheTwineEmptiesItFromTheBridgeButNotIntoTheInventory) {
    nothing_carried();
    // With the twine at 0 it counts as taken, yet neither list shows it: the location list wants
    // 34, and the inventory has no line for it.
    game.place(obj::twine) = 0;
    EXPECT_EQ(list_at(34), "\ta stubborn GOAT\n\ta TROLL\n");
    EXPECT_EQ(inventory(), carrying);
}

TEST_F(Part3Objects, NumbersThatAreNoObjectHaveNoLine) {
    // Tries both sides of the valid range 1 to 45. The result must be a null pointer, not an empty
    // string, so a caller can tell that there is no such object.
    for (int k : {0, -1, 46, 100}) EXPECT_EQ(game.object_line(k), nullptr) << k;
}

}  // namespace
}  // namespace kest
