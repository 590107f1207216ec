// Part two's places and things: titles, starting exits, the shape of the prose, the
// object lines and starting places, the location list and the inventory.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fake_console.h"
#include "screen_text.h"
#include "part2.h"

namespace kest {
namespace {

using test::FakeConsole;
using obj = Part2::obj;

using test::screen_lines;

// Length of the longest line in characters, newlines not counted. A last line without a newline
// counts too, and empty text gives 0. For "ab\ncdef" the first pass measures 2 and moves `start`
// to 3; the second finds no newline, measures 7 - 3 = 4 and stops.
size_t longest_line(const std::string& text) {
    size_t longest = 0, start = 0;
    // `<=` lets text that ends in a newline have one more, empty line, which cannot raise the
    // maximum.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        longest = std::max(longest, end - start);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return longest;
}

// One row of the expected map. Rows carry their own number, which serves as the index into
// `location_array`.
struct Place {
    int number;
    const char* title;
    // Sum of the open exits: North 1, East 2, South 4, West 8, Down 16, Up 32. Location 3 has 42 =
    // 32 + 8 + 2, so Up, West and East; 0 means no exit.
    int mask;
    // Screen lines of the prose alone, as `screen_lines` counts them; the title is cut off first.
    int lines;
};

// The game's map: number, title, starting exits, lines of prose (29 with its egg).
const std::vector<Place> places = {
    {1, "Rok's Nest\n", 16, 7},
    {2, "A High Ledge\n", 48, 4},
    {3, "North of a Vast Ice Lake\n", 42, 6},
    {4, "Musk Oxen\n", 8, 3},
    {5, "Freezing Cold Mountains\n", 6, 2},
    {6, "Abandoned Shack\n", 1, 3},
    {7, "Aboard The Ice Raft\n", 5, 3},
    {8, "Sheet Ice\n", 11, 4},
    {9, "Entrance To A Dark Cave\n", 18, 3},
    {10, "Cavern's Old...\n", 48, 4},
    {11, "Lonely Ice Floes\n", 8, 4},
    {12, "A Mysterious Cave\n", 37, 4},
    {13, "A Boiling Geyser\n", 5, 4},
    {14, "The Trollbridge\n", 4, 4},
    {15, "A Forgotten Stairway\n", 48, 4},
    {16, "Bleak Heathlands\n", 12, 3},
    {17, "A Rocky Ledge\n", 19, 3},
    {18, "Desolate Moorland\n", 44, 3},
    {19, "A Precarious Perch\n", 12, 2},
    {20, "Atop A Shale Cliff\n", 17, 3},
    {21, "At The Bottom of a Shale Cliff\n", 44, 3},
    {22, "A Narrow Ledge\n", 17, 2},
    {23, "Eaves Of The Forest\n", 35, 4},
    {24, "Grafenvolk Dale\n", 14, 3},
    {25, "North Of A Vast Weedy Lake\n", 11, 4},
    {26, "Swampy Area South of a Waterfall\n", 2, 5},
    {27, "Mephit's Home\n", 2, 3},
    {28, "Grafenvolk Wood\n", 10, 4},
    {29, "A Rokh's Lair\n", 2, 4},
    {30, "The Weed Lake\n", 9, 4},
    {31, "A Strange Hut\n", 14, 3},
    {32, "A Smashed-Up Living Room\n", 9, 4},
    {33, "A Food Storeroom\n", 2, 3},
    {34, "Swilbosh's Residence\n", 2, 2},
    {35, "Stone Steps\n", 40, 3},
    {36, "An Eyrie\n", 16, 4},
    {37, "Under The Ice Lake\n", 32, 4},
    {38, "A Black Tower\n", 8, 3},
    {39, "Inside The Tower Of The Damned\n", 40, 2},
    {40, "Marr's Sanctum\n", 0, 3},
    {41, "A Strange Tumbledown Cottage\n", 16, 2},
};

// One row of the expected object table. `line` is what a location's list prints, which may be
// worded differently from the inventory lines. Rows stand in number order without gaps, because
// `line_of` finds object n at index n - 1.
struct ObjectCase {
    int number;
    const char* line;
    const char* carried;  // inventory line, or null
    const char* worn;     // inventory line when worn, or null
    // A location number, 0 for carried from the start, or -1 for not yet in play.
    int start;
};

// The game's object table.
const std::vector<ObjectCase> object_cases = {
    {1, "\ta giant ROK\n", nullptr, nullptr, 2},
    {2, "\ta mysterious PENDANT\n", "\tA Mysterious PENDANT\n", nullptr, 0},
    {3, "\ta magic HELMET\n", "\tA Trendy HELMET\n", "\tA Trendy HELMET (worn)\n", 0},
    {4, "\ta magic SWORD\n", "\tA Sharp SWORD\n", nullptr, 0},
    {5, "\ta RING inset with an iridiscent jewel\n", "\tA Pretty RING Inset With Amythiests\n",
     "\tA Pretty RING Inset With Amythiests (worn)\n", 32},
    {6, "\ta bone FLUTE\n", "\tA Finely Crafted Bone FLUTE\n", nullptr, 21},
    {7, "\tan old GOAT\n", nullptr, nullptr, 14},
    {8, "\tsome TWINE\n", nullptr, nullptr, 14},
    {9, "\tMordraneth the TROLL Lord\n", nullptr, nullptr, 14},
    {10, "\ta rusty DAGGER\n", "\tA Rusty DAGGER\n", nullptr, 12},
    {11, "\ta box of CHOCOLATE\n", "\tSome Tasty CHOCOLATE\n", nullptr, 33},
    {12, "\tsome viscious RATS\n", nullptr, nullptr, 26},
    {13, "\ta CLOAK\n", "\tAn Old CLOAK\n", "\tAn Old CLOAK (worn)\n", 1},
    {14, "\tan ice RAFT\n", nullptr, nullptr, 3},
    {15, "\ta COIN\n", "\tA Bronze COIN\n", nullptr, -1},
    {16, "\ta POTION\n", "\tA Cloudy POTION\n", nullptr, 37},
    {17, "\tan ice OAR\n", "\tAn OAR Shaped Icicle\n", nullptr, 6},
    {18, "\tweevil WOMAN\n", nullptr, nullptr, 41},
    {19, "\ta MEPHIT\n", nullptr, nullptr, 27},
    {20, "\ta STATUETTE\n", "\tA Chameleon STATUETTE\n", nullptr, 27},
    {21, "\tsome musk OXEN\n", nullptr, nullptr, 4},
    {22, "\ta beautiful LYRE\n", "\tA Musical LYRE\n", nullptr, -1},
    {23, "\ta PLAQUE\n", nullptr, nullptr, 35},
    {24, "\tsome STRING\n", "\tSome Tight STRING\n", nullptr, -1},
    {25, "\tan EGG\n", "\tAn EGG Of Some Description\n", nullptr, 29},
    {26, "\ta BUCKET\n", "\tA Metal BUCKET\n", nullptr, 36},
    {27, "\tSWILBOSH - the lizardman\n", nullptr, nullptr, 34},
    {28, "\toxtail SOUP\n", "\tA large bowl of oxtail SOUP\n", nullptr, 34},
    {29, "\ta gushing GEYSER\n", nullptr, nullptr, 13},
    {30, "\ta coin SLOT\n", nullptr, nullptr, 38},
    {31, "\tZharrandan MARR\n", nullptr, nullptr, 40},
};

// The inventory's tests, in their order: the object and whether it is the worn test.
struct InventoryTest {
    int object;
    bool worn;
};
// Twenty tests for seventeen objects: the helmet, ring and cloak come twice, carried first and
// then worn. An object listed here needs a non-null text in `object_cases` for that state, since
// `line_of` builds a string from it.
const std::vector<InventoryTest> inventory_tests = {
    {2, false},  {3, false},  {3, true},   {4, false},  {5, false},  {5, true},   {6, false},
    {10, false}, {11, false}, {13, false}, {13, true},  {15, false}, {16, false}, {17, false},
    {20, false}, {22, false}, {24, false}, {25, false}, {26, false}, {28, false},
};

// Printed even when nothing is carried, so an empty inventory is this text alone.
const std::string inventory_header = "\n\nYou are Carrying :\n";

struct Part2Locations : ::testing::Test {
    FakeConsole con;
    Part2 game{con};

    // What describing location n prints.
    std::string describe(int n) {
        // Clears what earlier calls printed, so the return value holds this description only.
        con.take();
        game.l = static_cast<int16_t>(n);
        game.describe_location();
        return con.take();
    }
    // The description without its title, which relies on the title being exactly one line. Text
    // with no newline comes back whole, because npos + 1 wraps round to 0.
    std::string prose(int n) {
        std::string text = describe(n);
        return text.substr(text.find('\n') + 1);
    }
    // The exits come from the map, so `set_up_locations` has to run before this is used.
    std::string exit_line(int n) {
        con.take();
        game.current_location = game.l = static_cast<int16_t>(n);
        game.exits();
        return con.take();
    }
    // Every object out of play, then the listed ones at `code`.
    void only(std::initializer_list<int> objects, int code) {
        // Starts at 1 because slot 0 stands for no object. With an empty list every object ends at
        // -1 and `code` is not used.
        for (size_t k = 1; k < game.objects_array.size(); ++k) game.objects_array[k] = -1;
        for (int k : objects) game.place(k) = static_cast<int16_t>(code);
    }
};

TEST_F(Part2Locations, EveryLocationHasItsTitleMaskAndScreenLines) {
    // Both sizes are checked before anything is indexed. The array has one slot more than the map
    // has places, since locations count from 1 and slot 0 stays 0.
    ASSERT_EQ(places.size(), 41u);
    ASSERT_EQ(game.location_array.size(), 42u);
    game.set_up_locations();
    // Needed for the line count of 29, whose prose is longer while the egg lies there.
    game.set_up_objects();
    EXPECT_EQ(game.location_array[0], 0);
    for (const Place& p : places) {
        SCOPED_TRACE("location " + std::to_string(p.number));
        EXPECT_EQ(game.location_array[static_cast<size_t>(p.number)], p.mask);

        std::string text = describe(p.number);
        std::string title = p.title;
        // Fatal, because the next line cuts the title off and would throw if the text were
        // shorter.
        ASSERT_EQ(text.substr(0, title.size()), title);
        std::string body = text.substr(title.size());
        // Fatal as well: `back()` on an empty string is undefined.
        ASSERT_FALSE(body.empty());
        EXPECT_NE(body.back(), '\n') << "the object list brings its own line breaks";
        EXPECT_EQ(screen_lines(body), p.lines) << body;
        EXPECT_LE(longest_line(body), 79u) << "no line of part two runs into the wrap";
    }
}

TEST_F(Part2Locations, NumbersOutsideTheMapDescribeNothing) {
    // Takes the numbers just outside each end of the map, 0 and 42, and both limits of the 16-bit
    // type that `describe` casts to.
    for (int n : {0, -1, -32768, 42, 43, 1000, 32767}) EXPECT_EQ(describe(n), "") << n;
}

TEST_F(Part2Locations, TheLairLosesItsTwoEggLinesOnceTheEggIsGone) {
    game.set_up_objects();
    std::string with_egg = prose(29);
    EXPECT_EQ(screen_lines(with_egg), 4);
    // The egg out of play, carried, and lying in the neighbouring number 28: any place but 29 must
    // drop the two lines.
    for (int code : {-1, 0, 28}) {
        SCOPED_TRACE(code);
        game.place(obj::egg) = static_cast<int16_t>(code);
        std::string without = prose(29);
        EXPECT_EQ(screen_lines(without), 2) << without;
        // The egg lines come last, so the shorter text must not keep the line break that led into
        // them.
        EXPECT_NE(without.back(), '\n');
        // The same two fixed lines, and nothing else.
        EXPECT_EQ(with_egg.substr(0, without.size()), without);
    }
    // The egg is the only thing that matters: no other prose changes with the objects.
    for (const Place& p : places) {
        if (p.number == 29) continue;
        // Puts the objects back each time round, because the comparison below leaves them all at
        // -1.
        game.set_up_objects();
        std::string before = prose(p.number);
        only({}, -1);
        EXPECT_EQ(prose(p.number), before) << p.number;
    }
}

// Checks how the mask becomes words. Location 12 has 37 = 32 + 4 + 1 and must print Up, South,
// North, from the highest bit down. Each word brings its own trailing space, so location 40, with
// mask 0, shows the bare label.
TEST_F(Part2Locations, ExitLines) {
    struct Case {
        int location;
        const char* line;
    };
    const std::vector<Case> cases = {
        {1, "\n(1)Exits:  Down "},
        {3, "\n(3)Exits:  Up West East "},
        {12, "\n(12)Exits:  Up South North "},
        {14, "\n(14)Exits:  South "},
        {17, "\n(17)Exits:  Down East North "},
        {23, "\n(23)Exits:  Up East North "},
        {40, "\n(40)Exits:  "},
    };
    game.set_up_locations();
    for (const Case& c : cases) EXPECT_EQ(exit_line(c.location), c.line) << c.location;
}

TEST_F(Part2Locations, SetUpStartsAtTheNestAndLeavesTheBucketEmpty) {
    // Location and flag are first set to values a new game does not have, so a set-up that did
    // nothing would be noticed.
    game.current_location = 33;
    game.bucket_flag() = 1;
    game.set_up_locations();
    game.set_up_objects();
    EXPECT_EQ(game.current_location, 1);
    EXPECT_EQ(game.bucket_flag(), 1) << "the set-up of the map and things leaves the flag alone";
    // The flag is cleared here and not by the two calls above, so a new game needs all three.
    game.status_setup();
    EXPECT_EQ(game.status, std::vector<int16_t>{0});
}

TEST_F(Part2Locations, EveryObjectHasItsLineAndStartingPlace) {
    ASSERT_EQ(object_cases.size(), 31u);
    ASSERT_EQ(game.objects_array.size(), 32u);
    game.set_up_objects();
    for (const ObjectCase& c : object_cases) {
        SCOPED_TRACE("object " + std::to_string(c.number));
        ASSERT_NE(game.object_line(c.number), nullptr);
        EXPECT_STREQ(game.object_line(c.number), c.line);
        EXPECT_EQ(game.place(c.number), c.start);
    }
    EXPECT_EQ(game.objects_array[0], 0);
    // The numbers next to both ends of the table, and one far beyond it, must give null and not a
    // neighbour's line.
    for (int k : {0, -1, 32, 100}) EXPECT_EQ(game.object_line(k), nullptr) << k;
}

// Location 14 shows the order: objects 7, 8 and 9 appear by number. Location 39 holds nothing and
// must print nothing, not even a heading.
TEST_F(Part2Locations, LocationListsItsObjectsInObjectOrder) {
    struct Case {
        int location;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {1, "\ta CLOAK\n"},
        {2, "\ta giant ROK\n"},
        {14, "\tan old GOAT\n\tsome TWINE\n\tMordraneth the TROLL Lord\n"},
        {27, "\ta MEPHIT\n\ta STATUETTE\n"},
        {34, "\tSWILBOSH - the lizardman\n\toxtail SOUP\n"},
        {29, "\tan EGG\n"},
        {40, "\tZharrandan MARR\n"},
        {39, ""},
    };
    game.set_up_objects();
    for (const Case& c : cases) {
        SCOPED_TRACE("location " + std::to_string(c.location));
        // Only `current_location` is set; `objects()` itself has to bring `l` into line, which the
        // last check in the loop confirms.
        game.current_location = static_cast<int16_t>(c.location);
        game.objects();
        EXPECT_EQ(con.take(), c.expected);
        EXPECT_EQ(game.l, c.location);
    }
}

// Exactly the objects whose starting place is 0, numbers 2, 3 and 4, and the helmet as carried,
// not worn.
TEST_F(Part2Locations, InventoryOfANewGame) {
    game.set_up_objects();
    game.inventory();
    EXPECT_EQ(con.take(), inventory_header + "\tA Mysterious PENDANT\n\tA Trendy HELMET\n\tA Sharp SWORD\n");
}

TEST_F(Part2Locations, InventoryFollowsItsFixedOrder) {
    // Object numbers start at 1 and the table at 0, so object 5 is read from index 4.
    auto line_of = [](const InventoryTest& t) {
        const ObjectCase& c = object_cases[static_cast<size_t>(t.object - 1)];
        return std::string(t.worn ? c.worn : c.carried);
    };
    std::string all_carried = inventory_header, all_worn = inventory_header;
    // Sorts each line into one of the two expected texts while keeping the fixed order. `all_worn`
    // gets just three lines, so code -2 on a thing that cannot be worn must print nothing.
    for (const InventoryTest& t : inventory_tests) (t.worn ? all_worn : all_carried) += line_of(t);

    struct Case {
        const char* name;
        int code;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // People, features and the raft have no line even when their code is 0.
        {"everything carried", 0, all_carried},
        {"everything worn", -2, all_worn},
        {"everything used up", -3, inventory_header},
        {"everything out of play", -1, inventory_header},
        {"everything lying here", 7, inventory_header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t k = 1; k < game.objects_array.size(); ++k) game.objects_array[k] = static_cast<int16_t>(c.code);
        // The player stands at 7, so in the last case every object lies at his feet, and still
        // none may count as carried.
        game.current_location = game.l = 7;
        game.inventory();
        EXPECT_EQ(con.take(), c.expected);
        EXPECT_EQ(game.l, 7);  // no new description
    }
}

TEST_F(Part2Locations, InventoryCases) {
    struct Case {
        const char* name;
        // Pairs of object number and place code. Some cases name the objects out of order on
        // purpose: the ring is placed before the sword, yet the sword's line must come first.
        std::vector<std::pair<int, int>> places;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the worn helmet in the helmet's place",
         {{obj::pendant, 0}, {obj::helmet, -2}, {obj::sword, 0}},
         inventory_header + "\tA Mysterious PENDANT\n\tA Trendy HELMET (worn)\n\tA Sharp SWORD\n"},
        {"worn and carried between their neighbours",
         {{obj::ring, -2}, {obj::sword, 0}, {obj::cloak, -2}, {obj::flute, 0}, {obj::coin, 0}},
         inventory_header +
             "\tA Sharp SWORD\n\tA Pretty RING Inset With Amythiests (worn)\n\tA Finely Crafted Bone FLUTE\n"
             "\tAn Old CLOAK (worn)\n\tA Bronze COIN\n"},
        {"the egg has a line", {{obj::egg, 0}}, inventory_header + "\tAn EGG Of Some Description\n"},
        {"the last ones in their own order",
         {{obj::soup, 0}, {obj::bucket, 0}, {obj::string, 0}, {obj::lyre, 0}, {obj::statuette, 0}},
         inventory_header +
             "\tA Chameleon STATUETTE\n\tA Musical LYRE\n\tSome Tight STRING\n\tA Metal BUCKET\n"
             "\tA large bowl of oxtail SOUP\n"},
        {"the drunk potion and the tied string are gone",
         {{obj::potion, -3}, {obj::string, -3}, {obj::lyre, -3}},
         inventory_header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the objects left by the case before, so only the listed ones can show up in the
        // inventory.
        only({}, -1);
        for (auto [k, code] : c.places) game.place(k) = static_cast<int16_t>(code);
        game.inventory();
        EXPECT_EQ(con.take(), c.expected);
    }
}

}  // namespace
}  // namespace kest
