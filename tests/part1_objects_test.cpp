// Part one's objects: list lines, starting places, the location list and the inventory.
#include <gtest/gtest.h>

#include <string>

#include "fake_console.h"
#include "part1.h"

using kest::Part1;
using kest::test::FakeConsole;
namespace obj = kest::obj;

namespace {

struct ObjectCase {
    // Always the position in object_cases plus one; the inventory test relies on this when it
    // looks up a line by k - 1.
    int number;
    // Printed as it stands by both the location list and the inventory, with its leading tab and
    // closing newline.
    const char* line;
    // A location, or a code: 0 is carried, -1 out of play, and -3 the ring inside the minotaur.
    int start;
};

// The game's object table: number, list line, starting place.
const ObjectCase object_cases[] = {
    {1, "\tLADY Caroline\n", 2},
    {2, "\tTARANCHULAS\n", 2},
    {3, "\tA dead WIZARD\n", 3},
    {4, "\tA coil Of ROPE\n", 3},
    {5, "\tSome spider REPELLANT\n", 4},
    {6, "\tIQTHAQUA the Wind Lord\n", -1},
    {7, "\ta BOX\n", -1},
    {8, "\ta SCROLL\n", -1},
    {9, "\tBARON Bluestone (RIP)\n", 5},
    {10, "\ta CASK of fine ale\n", 14},
    {11, "\ta jolly INNKEEPER\n", 14},
    {12, "\ta regal SWORD\n", 15},
    {13, "\ta golden COIN\n", 16},
    {14, "\ta rampaging MINOTAUR\n", 18},
    {15, "\ta nice RING\n", -3},
    {16, "\ta sleeping LECTURER\n", 19},
    {17, "\ta poisoned APPLE\n", 19},
    {18, "\ta toy SHIP\n", 20},
    {19, "\tjailer's KEYS\n", 21},
    {20, "\ta MAST\n", 23},
    {21, "\ta ship's WHEEL\n", 25},
    {22, "\ta smart HELMET\n", 29},
    {23, "\ta MESSAGE, written in blood\n", 30},
    {24, "\ta MAP\n", 32},
    {25, "\ta magically locked DOOR\n", 33},
    {26, "\tsome holy WATER\n", 34},
    {27, "\ta GHOST\n", 35},
    {28, "\ta magic SPELL\n", 35},
    {29, "\tsome BREAD\n", 36},
    {30, "\tan iron KEY\n", -1},
    {31, "\ta DOOR\n", 37},
    {32, "\tABDUL the butcher - ghost pirate!\n", 38},
    {33, "\ta rusty DAGGER\n", 42},
    {34, "\ta BOTTLE\n", 43},
    {35, "\ta nasty TROLL\n", 44},
    {36, "\tan old GOAT\n", 44},
    {37, "\tsome TWINE\n", 44},
    {38, "\ta LIANA\n", 45},
    {39, "\ta DOOR\n", 46},
    {40, "\ta GENIE\n", -1},
    {41, "\ta GOATSKULL\n", 47},
    {42, "\ta magic BARRIER\n", 48},
    {43, "\tthe PENDULUM of fate\n", 49},
    {44, "\ta sturdy HAMMER\n", 50},
    {45, "\ta GONG\n", 50},
    {46, "\ta DRAWBRIDGE\n", 50},
    {47, "\ta bored COOK\n", 52},
    {48, "\ta red KEY\n", -1},
    {49, "\ta Secret DOOR\n", -1},
    {50, "\ta BOOKCASE\n", 53},
    {51, "\ta DIAMOND\n", 54},
    {52, "\ta horned SKELETON\n", 55},
    {53, "\ta mischievous LEPRECHAUN\n", 56},
    {54, "\ta set of LOCKPICKS\n", -1},
    {55, "\tanother DOOR\n", 57},
    {56, "\ta ROD of cancellation\n", 58},
    {57, "\tsome HERBS\n", 59},
    {58, "\ta sturdy LOCK\n", 61},
    {59, "\tthe beautiful princess JADE\n", 61},
    {60, "\ta mysterious PENDANT\n", 0},
    {61, "\ta prison GUARD\n", 21},
    {62, "\tSTATUE of justice\n", 11},
    {63, "\tcell LOCK\n", 21},
    {64, "\tBONES\n", 35},
};

// The inventory's fixed order: the 29 objects that can be carried.
const int inventory_order[] = {4,  5,  7,  8,  10, 12, 13, 15, 17, 18, 19, 22, 24, 26, 28,
                               29, 30, 33, 34, 41, 43, 44, 48, 60, 57, 56, 54, 51, 64};

// Printed even when nothing is carried, so an empty inventory is exactly this text.
const char* const inventory_header = "\nYou are Carrying :\n";

class Part1Objects : public ::testing::Test {
protected:
    FakeConsole con;
    Part1 g{con};

    // Every object out of play, then the listed ones at `code`.
    void only(std::initializer_list<int> objects, int code) {
        // Clears all 66 slots, including the two that belong to no object.
        for (auto& p : g.objects_array) p = -1;
        // The two end slots go back to 0. As 0 is also the code for carried, this checks in
        // passing that the inventory does not treat them as objects.
        g.objects_array[0] = g.objects_array[65] = 0;
        // All listed objects get the same code, so a single case cannot mix carried and worn
        // objects.
        for (int k : objects) g.place(k) = static_cast<int16_t>(code);
    }
};

TEST_F(Part1Objects, EveryObjectHasItsLineAndStartingPlace) {
    // 64 objects numbered from 1, plus a slot at each end. The assertion comes first because the
    // test goes on to index slots 0 and 65.
    ASSERT_EQ(g.objects_array.size(), 66u);
    g.objects_array[0] = 7;  // not an object: set-up leaves it alone
    g.set_up_objects();
    for (const ObjectCase& c : object_cases) {
        SCOPED_TRACE("object " + std::to_string(c.number));
        // Stops at a missing line, so that the comparison below deals with real text.
        ASSERT_NE(g.object_line(c.number), nullptr);
        EXPECT_STREQ(g.object_line(c.number), c.line);
        EXPECT_EQ(g.place(c.number), c.start);
    }
    EXPECT_EQ(g.objects_array[0], 7);
    // Set-up gives this slot no value, so it still holds the 0 it had when the game was
    // constructed.
    EXPECT_EQ(g.objects_array[65], 0);
    // Numbers just outside 1 to 64 have no line and give a null pointer, which callers have to
    // expect.
    EXPECT_EQ(g.object_line(0), nullptr);
    EXPECT_EQ(g.object_line(65), nullptr);
}

TEST_F(Part1Objects, InventoryListsTheCarryableObjectsInItsFixedOrder) {
    // Everything carried, fixtures and people included: only the 29 are listed.
    for (size_t k = 1; k <= 64; ++k) g.objects_array[k] = 0;
    g.inventory();
    std::string expected = inventory_header;
    // Follows inventory_order and not the object numbers: 48 is followed by 60, 57, 56, 54, 51 and
    // 64. Object 4 takes its line from index 3, the rope.
    for (int k : inventory_order) expected += object_cases[k - 1].line;
    EXPECT_EQ(con.take(), expected);
}

TEST_F(Part1Objects, InventoryCases) {
    struct Case {
        const char* name;
        // Only refers to its elements, which live as long as the cases array. A Case copied out of
        // the array and kept longer would point at storage that is gone.
        std::initializer_list<int> objects;
        int code;
        std::string expected;
    };
    // The worn code counts for the helmet alone; rope and ring at -2 stay unlisted. The last case
    // names its objects in another order than the one expected, to show that the order of placing
    // them has no effect.
    const Case cases[] = {
        {"nothing carried", {}, 0, inventory_header},
        {"worn helmet listed as carried", {obj::helmet}, -2, std::string(inventory_header) + "\ta smart HELMET\n"},
        {"helmet lying here is not", {obj::helmet}, 29, inventory_header},
        {"other worn codes are not", {obj::rope, obj::ring}, -2, inventory_header},
        {"ring in the minotaur is not", {obj::ring}, -3, inventory_header},
        {"last six in their own order",
         {obj::bones, obj::diamond, obj::lockpicks, obj::rod, obj::herbs, obj::pendant, obj::red_key},
         0,
         std::string(inventory_header) +
             "\ta red KEY\n\ta mysterious PENDANT\n\tsome HERBS\n\ta ROD of cancellation\n"
             "\ta set of LOCKPICKS\n\ta DIAMOND\n\tBONES\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        only(c.objects, c.code);
        // Location 29 is where the third case puts the helmet, so that case proves that an object
        // lying at the player's feet is not taken for a carried one.
        g.current_location = g.l = 29;
        g.inventory();
        EXPECT_EQ(con.take(), c.expected);
        EXPECT_EQ(g.l, 29);  // no new description
    }
}

TEST_F(Part1Objects, NewGameCarriesOnlyThePendant) {
    // The pendant is the one object whose starting place is 0, hence a single line below the
    // header.
    g.set_up_objects();
    g.inventory();
    EXPECT_EQ(con.take(), std::string(inventory_header) + "\ta mysterious PENDANT\n");
}

// objects() goes through the numbers upwards and prints those placed at current_location. At 21
// these are 19, 61 and 63: keys, guard and cell lock.
TEST_F(Part1Objects, LocationListsItsObjectsInObjectOrder) {
    struct Case {
        int location;
        const char* expected;
    };
    const Case cases[] = {
        {3, "\tA dead WIZARD\n\tA coil Of ROPE\n"},
        {21, "\tjailer's KEYS\n\ta prison GUARD\n\tcell LOCK\n"},
        {35, "\ta GHOST\n\ta magic SPELL\n\tBONES\n"},
        {44, "\ta nasty TROLL\n\tan old GOAT\n\tsome TWINE\n"},
        {50, "\ta sturdy HAMMER\n\ta GONG\n\ta DRAWBRIDGE\n"},
        {61, "\ta sturdy LOCK\n\tthe beautiful princess JADE\n"},
        {49, "\tthe PENDULUM of fate\n"},
        {6, ""},
    };
    g.set_up_objects();
    for (const Case& c : cases) {
        SCOPED_TRACE("location " + std::to_string(c.location));
        // Sets only current_location, so the check of l below proves that objects() itself brings
        // l into step, even at 6 where it prints nothing.
        g.current_location = static_cast<int16_t>(c.location);
        g.objects();
        EXPECT_EQ(con.take(), c.expected);
        EXPECT_EQ(g.l, c.location);
    }
}

TEST_F(Part1Objects, DroppedObjectsStillListInObjectOrder) {
    g.set_up_objects();
    // Dropped at 2 in reverse order: bones, then keys, then the rope.
    g.place(obj::bones) = 2;
    // No drop order is stored: an object's place is a single number, so the list can only follow
    // object numbers, here 2, 4, 19 and 64.
    g.place(obj::keys) = 2;
    g.place(obj::rope) = 2;
    // The lady starts at 2, so moving her away also shows that an object which has left is no
    // longer listed.
    g.place(obj::lady) = 8;  // gone to the city
    g.current_location = 2;
    g.objects();
    EXPECT_EQ(con.take(), "\tTARANCHULAS\n\tA coil Of ROPE\n\tjailer's KEYS\n\tBONES\n");
}

}  // namespace
