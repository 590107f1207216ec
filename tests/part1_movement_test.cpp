// Part one's movement: every location in every direction, and each gate closed and open.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part1.h"

using kest::Part1;
using kest::test::FakeConsole;
namespace obj = kest::obj;

namespace {

// The game's map, as it was drawn up: a number is where the move leads, "-" is refused,
// G1 to G12 are the gated moves.
const char* const movement_table = R"(
| 1 | 6 | - | - | - | - | 2 |
| 2 | 3 | - | - | 1 | - | - |
| 3 | 4 | 2 | - | - | - | - |
| 4 | 5 | 3 | - | - | - | - |
| 5 | - | 4 | - | - | - | - |
| 6 | 7 | 1 | 3 | - | - | - |
| 7 | - | 6 | 4 | - | - | - |
| 8 | - | - | 12 | - | 9 | 17 |
| 9 | - | - | 8 | 18 | - | 10 |
| 10 | - | - | 17 | 9 | 16 | 11 |
| 11 | G1 | - | - | 10 | - | - |
| 12 | - | - | 13 | 19 | 8 | - |
| 13 | - | - | - | - | 12 | - |
| 14 | - | - | - | 17 | - | - |
| 15 | - | G2 | - | - | - | - |
| 16 | - | - | 10 | - | - | - |
| 17 | - | - | - | 8 | 10 | 14 |
| 18 | - | - | - | - | - | 9 |
| 19 | 20 | - | - | - | - | 12 |
| 20 | - | 19 | - | - | - | - |
| 21 | - | - | - | G4 | - | - |
| 22 | - | 23 | - | - | - | - |
| 23 | 39 | G3 | 24 | - | 26 | - |
| 24 | 25 | - | 28 | - | 23 | - |
| 25 | - | 24 | - | - | - | - |
| 26 | 27 | - | 23 | - | 31 | - |
| 27 | - | 26 | - | - | - | - |
| 28 | - | 37 | - | 29 | 24 | 30 |
| 29 | - | - | - | - | - | 28 |
| 30 | - | - | - | 28 | - | - |
| 31 | - | 33 | 26 | - | 32 | - |
| 32 | - | - | 31 | - | - | - |
| 33 | 31 | - | - | - | G7 | - |
| 34 | - | - | - | - | - | 37 |
| 35 | - | - | - | 37 | - | - |
| 36 | 23 | - | - | - | - | - |
| 37 | 28 | - | - | G5 | - | 35 |
| 38 | - | - | 33 | - | - | - |
| 39 | - | 23 | - | - | - | - |
| 40 | - | - | - | 43 | 44 | 41 |
| 41 | - | - | - | 40 | 42 | - |
| 42 | - | - | 41 | - | - | - |
| 43 | - | - | - | - | - | 40 |
| 44 | - | - | 40 | - | G8 | - |
| 45 | - | 47 | 44 | - | 46 | - |
| 46 | - | - | 45 | - | - | - |
| 47 | 45 | - | - | - | - | - |
| 48 | - | - | - | - | G9 | - |
| 49 | - | - | - | - | - | - |
| 50 | - | - | - | - | G10 | - |
| 51 | - | - | 50 | 56 | - | 52 |
| 52 | - | - | - | 51 | 53 | - |
| 53 | - | - | 52 | - | G11 | - |
| 54 | - | - | 53 | - | - | - |
| 55 | - | - | - | 59 | G12 | - |
| 56 | - | - | - | - | 57 | 51 |
| 57 | - | - | 56 | G6 | 59 | - |
| 58 | - | - | - | - | - | 57 |
| 59 | - | - | 57 | - | - | 55 |
| 60 | 62 | 61 | 55 | - | - | - |
| 61 | 60 | - | - | - | - | - |
| 62 | - | 60 | - | - | - | - |
)";

// The order matches the columns of movement_table and the rows of directions. The values index
// both, and the loops run from up to north, so all three must change together.
enum Dir { up, down, west, south, east, north };

struct Direction {
    const char* name;
    // A pointer to a member function, so one loop can drive all six moves on the same game object.
    void (Part1::*go)();
    // Compared character for character, including the small s of south. Gated moves may refuse
    // with other words, which is why their text is held in gate_cases.
    const char* refusal;
};

// Indexed by Dir, so a row in the wrong position would call one move and expect the text of
// another.
const Direction directions[] = {
    {"up", &Part1::going_up, "You cannot go Up.\n"},
    {"down", &Part1::going_down, "You cannot go Down.\n"},
    {"west", &Part1::going_west, "You cannot go West.\n"},
    {"south", &Part1::going_south, "You cannot go south.\n"},
    {"east", &Part1::going_east, "You cannot go East.\n"},
    {"north", &Part1::going_north, "You cannot go North.\n"},
};

// cells[location][direction]: "-", a number or a gate name.
std::map<int, std::vector<std::string>> parse_table() {
    // Keyed by location. A number listed twice would replace its earlier row and leave the map
    // short, which the check for 62 entries reveals.
    std::map<int, std::vector<std::string>> cells;
    std::istringstream in(movement_table);
    std::string line;
    while (std::getline(in, line)) {
        // The raw string begins with a line break, so the first line read is empty; without this
        // skip, fields[0] would be read from an empty vector.
        if (line.empty()) continue;
        std::istringstream row(line);
        std::vector<std::string> fields;
        std::string field;
        // Splits on white space, so the bars must stand apart from the cells. The row for 8 gives
        // the fields 8, -, -, 12, -, 9, 17: the first becomes the key and the other six the cells
        // from up to north.
        while (row >> field)
            if (field != "|") fields.push_back(field);
        cells[std::stoi(fields[0])] = std::vector<std::string>(fields.begin() + 1, fields.end());
    }
    return cells;
}

class Part1Movement : public ::testing::Test {
protected:
    // Declared before g because g is constructed from it.
    FakeConsole con;
    Part1 g{con};

    // Runs before each test, and the gate test calls it again for every case. It resets objects
    // and door flags but not location_array, apart from the leprechaun flag kept in its slot 0.
    void SetUp() override {
        g.set_up_objects();
        // The flags as a new game has them.
        g.magic_door_flag() = 3;
        // The gate cases show the codes of the ship door: 2 is locked, 0 unlocked but closed, 1
        // open. The castle door uses the same three.
        g.ship_door_flag() = 2;
        // Here 3 means not yet found, 0 found but closed, and 1 open. The first two give different
        // refusals at G11.
        g.secret_door_flag() = 3;
        g.castle_door_flag() = 2;
        // The drawbridge is up at 2 and can be crossed at 0, so 0 does not mean closed for every
        // flag.
        g.drawbridge_flag() = 2;
        g.cook_flag() = 5;
        g.leprechaun_flag() = 5;
    }

    void go(int from, Dir d) {
        // Both fields start at the same place, so a test can afterwards tell that the move changed
        // current_location and left l alone.
        g.current_location = g.l = static_cast<int16_t>(from);
        // Leaves the console empty, so the next take holds the output of the move alone.
        con.take();
        // Through a local copy: the sanitizer misreads a member-pointer call made
        // straight out of an array element.
        void (Part1::*move)() = directions[d].go;
        (g.*move)();
    }
};

TEST_F(Part1Movement, EveryLocationAndDirectionFollowsTheMap) {
    auto cells = parse_table();
    ASSERT_EQ(cells.size(), 62u);
    // The cases share one game. That works because go() sets the position afresh each time and
    // plain moves do not depend on where the previous one ended.
    for (auto& [location, row] : cells) {
        // Stops before the indexing below could run past a short row.
        ASSERT_EQ(row.size(), 6u);
        for (int d = up; d <= north; ++d) {
            const std::string& cell = row[static_cast<size_t>(d)];
            if (cell[0] == 'G') continue;  // the gates have their own cases
            SCOPED_TRACE(std::to_string(location) + " " + directions[d].name);
            go(location, static_cast<Dir>(d));
            // A refused move stays put and prints its refusal. A move that succeeds is silent:
            // going up from 1 sets current_location to 6, prints nothing and leaves l at 1.
            if (cell == "-") {
                EXPECT_EQ(g.current_location, location);
                EXPECT_EQ(con.take(), directions[d].refusal);
            } else {
                EXPECT_EQ(g.current_location, std::stoi(cell));
                EXPECT_EQ(con.take(), "");
            }
            EXPECT_EQ(g.l, location);  // the main loop redraws, not the move
        }
    }
}

struct GateCase {
    // Must begin with the gate's name and a space, as the last test compares that prefix with the
    // map.
    const char* name;
    int from;
    Dir dir;
    // Changes the new-game state just before the move. An empty function means that the gate is
    // tried as the game starts.
    std::function<void(Part1&)> set;
    // Equal to from when the gate refuses.
    int to;
    // The whole output, so an empty string demands that the move prints nothing.
    std::string text;
    // How many keys the test queues and the move must read. It comes last with a default, so rows
    // without a pause can leave it out.
    int keys = 0;  // key waits
};

// Must be defined above gate_cases, which copies it while being built: objects at namespace scope
// in one file are initialised from top to bottom. The same holds for barrier_refusal.
const std::string press_key = "\n\t\t\t[PRESS ANY KEY]";
const std::string barrier_refusal =
    "It is to dangerous to try and pass through the barrier with out\nsufficent protection\n.";

// An object's place is 0 when carried, -1 when out of play, -2 when worn, and otherwise a
// location. For the rope, -1 stands for tied, and for the keys, used. At G2 the carried apple is
// what counts: with the sword it leads to the cell at 21, alone it lets the player down freely,
// and without it the guard steps in wherever the sword is.
const std::vector<GateCase> gate_cases = {
    // G1: up the statue, by the rope tied to it, while the apple is still about.
    {"G1 rope not tied", 11, up, [](Part1&) {}, 11, "You cannot get a foothold to climb the statue.\n"},
    {"G1 rope carried, apple gone", 11, up, [](Part1& g) { g.place(obj::rope) = 0; g.place(obj::apple) = -1; },
     11, "You cannot get a foothold to climb the statue.\n"},
    {"G1 rope tied", 11, up, [](Part1& g) { g.place(obj::rope) = -1; }, 15, ""},
    {"G1 rope tied, apple carried", 11, up, [](Part1& g) { g.place(obj::rope) = -1; g.place(obj::apple) = 0; },
     15, ""},
    {"G1 rope tied, apple gone", 11, up, [](Part1& g) { g.place(obj::rope) = -1; g.place(obj::apple) = -1; },
     11, "You see no reason to climb the statue again.\n"},
    // G2: down from the statue.
    {"G2 apple and sword", 15, down, [](Part1& g) { g.place(obj::apple) = 0; g.place(obj::sword) = 0; }, 21,
     "A guard arrests you and locks you in a cell.\n" + press_key, 1},
    {"G2 apple alone", 15, down, [](Part1& g) { g.place(obj::apple) = 0; }, 11, ""},
    {"G2 sword without apple", 15, down, [](Part1& g) { g.place(obj::sword) = 0; }, 11,
     "A guard takes the sword off you and places it back on the statue.\n" + press_key, 1},
    {"G2 neither", 15, down, [](Part1& g) { g.place(obj::apple) = -1; }, 11,
     "A guard takes the sword off you and places it back on the statue.\n" + press_key, 1},
    {"G2 sword left elsewhere", 15, down, [](Part1& g) { g.place(obj::sword) = 13; }, 11,
     "A guard takes the sword off you and places it back on the statue.\n" + press_key, 1},
    // G3: into the hold by the rope on the mast.
    {"G3 closed", 23, down, [](Part1& g) { g.place(obj::rope) = 0; }, 23, "You cannot go Down.\n"},
    {"G3 open", 23, down, [](Part1& g) { g.place(obj::rope) = -1; }, 36, ""},
    // G4: the cell door, once the keys are used.
    {"G4 keys here", 21, south, [](Part1&) {}, 21, "You cannot go south.\n"},
    {"G4 keys carried", 21, south, [](Part1& g) { g.place(obj::keys) = 0; }, 21, "You cannot go south.\n"},
    {"G4 open", 21, south, [](Part1& g) { g.place(obj::keys) = -1; }, 11, ""},
    // G5: the ship door.
    {"G5 locked", 37, south, [](Part1&) {}, 37, "You cannot go south.\n"},
    {"G5 unlocked, closed", 37, south, [](Part1& g) { g.ship_door_flag() = 0; }, 37, "You cannot go south.\n"},
    {"G5 open", 37, south, [](Part1& g) { g.ship_door_flag() = 1; }, 34, ""},
    // G6: the castle door (its refusal has no line break).
    {"G6 locked", 57, south, [](Part1&) {}, 57, "You cannot go south."},
    {"G6 unlocked, closed", 57, south, [](Part1& g) { g.castle_door_flag() = 0; }, 57, "You cannot go south."},
    {"G6 open", 57, south, [](Part1& g) { g.castle_door_flag() = 1; }, 58, ""},
    // G7: the magic door.
    {"G7 sealed", 33, east, [](Part1&) {}, 33, "The magic Barrier is stopping you to go east.\n"},
    {"G7 dispelled", 33, east, [](Part1& g) { g.place(obj::magic_door) = -1; }, 38, ""},
    // G8: the troll bridge.
    {"G8 troll there", 44, east, [](Part1&) {}, 44, "The Troll will not let you pass."},
    {"G8 troll gone", 44, east, [](Part1& g) { g.place(obj::troll) = -1; }, 45, ""},
    // G9: the barrier, only with the helmet worn.
    {"G9 helmet elsewhere", 48, east, [](Part1&) {}, 48, barrier_refusal},
    {"G9 helmet carried", 48, east, [](Part1& g) { g.place(obj::helmet) = 0; }, 48, barrier_refusal},
    {"G9 helmet worn", 48, east, [](Part1& g) { g.place(obj::helmet) = -2; }, 49,
     "The Magic helmet protects you from the barrier as you pass through it.\n"},
    // G10: the drawbridge.
    {"G10 up", 50, east, [](Part1&) {}, 50, "You cannot go East.\n"},
    {"G10 down", 50, east, [](Part1& g) { g.drawbridge_flag() = 0; }, 51, ""},
    // G11: the secret door.
    {"G11 not found", 53, east, [](Part1&) {}, 53, "There is no exit east.\n"},
    {"G11 found, closed", 53, east, [](Part1& g) { g.secret_door_flag() = 0; }, 53, "You walk into a door.\n"},
    {"G11 open", 53, east, [](Part1& g) { g.secret_door_flag() = 1; }, 54, ""},
    // G12: past the skeleton with the rod.
    {"G12 rod in the stores", 55, east, [](Part1&) {}, 55, "You cannot go East.\n"},
    {"G12 rod lying here", 55, east, [](Part1& g) { g.place(obj::rod) = 55; }, 55, "You cannot go East.\n"},
    {"G12 rod carried", 55, east, [](Part1& g) { g.place(obj::rod) = 0; }, 60, ""},
};

TEST_F(Part1Movement, GatesInTheirTestOrder) {
    for (const GateCase& c : gate_cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case; otherwise a rope tied for G1 would still be tied at G3.
        SetUp();
        // Fills every slot with the same made-up mask, so a gate that wrote one of the real
        // starting masks would show up. Slot 0, the leprechaun flag, is filled as well.
        g.location_array.assign(g.location_array.size(), 9);
        c.set(g);
        // The copies are taken after c.set, so the changes of the case itself are not blamed on
        // the move.
        auto objects_before = g.objects_array;
        auto masks_before = g.location_array;
        auto flags_before = g.status;
        // keys_read is a running total over all cases, so only the difference belongs to this
        // move.
        int keys_before = con.keys_read;
        // Queued before the move, because the guard's scene waits for a key while the move is
        // still running.
        for (int k = 0; k < c.keys; ++k) con.press('x');
        go(c.from, c.dir);
        EXPECT_EQ(g.current_location, c.to);
        EXPECT_EQ(con.take(), c.text);
        EXPECT_EQ(con.keys_read - keys_before, c.keys);
        // Gates change no mask and no flag; only the guard on the statue moves an object.
        EXPECT_EQ(g.location_array, masks_before);
        EXPECT_EQ(g.status, flags_before);
        // These three conditions pick out the guard returning the sword. Arrest ends at 21, and
        // coming down with the apple alone reads no key. With the sword left at 13, the copy holds
        // 13 and is corrected to 15 before the comparison.
        if (c.from == 15 && c.to == 11 && c.keys == 1) objects_before[obj::sword] = 15;
        EXPECT_EQ(g.objects_array, objects_before);
    }
}

TEST_F(Part1Movement, EveryGateOfTheMapHasItsCases) {
    auto cells = parse_table();
    int gates = 0;
    for (auto& [location, row] : cells) {
        for (int d = up; d <= north; ++d) {
            // A gated cell starts with G; numbers and dashes are covered by the test of the whole
            // map.
            if (row[static_cast<size_t>(d)][0] != 'G') continue;
            ++gates;
            int cases = 0;
            for (const GateCase& c : gate_cases) {
                // Cases are matched by position and direction, not by name, so a misnamed case is
                // still found and then fails the prefix check.
                if (c.from != location || c.dir != d) continue;
                // The added space keeps G1 from matching G10, G11 or G12: for G1 the first three
                // characters must be G, 1 and a space.
                EXPECT_EQ(std::string(c.name).substr(0, row[static_cast<size_t>(d)].size() + 1),
                          row[static_cast<size_t>(d)] + " ");
                ++cases;
            }
            // Only the number of cases is counted, so whoever adds a gate must make sure that one
            // case passes and another is refused.
            EXPECT_GE(cases, 2) << location << " " << directions[d].name;  // passed and not
        }
    }
    // Catches a gate that was dropped from the map, which the loop above would pass over without
    // complaint.
    EXPECT_EQ(gates, 12);
}

}  // namespace
