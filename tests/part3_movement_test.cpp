// Part three's movement: every location in every direction, each gate closed and open,
// and the Wayreth Forest's maze with its exits drawn from a clock the test controls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part3.h"

using kest::Part3;
using kest::test::FakeConsole;
using obj = kest::Part3::obj;

namespace {

// The map as it was drawn up: a number is where the move leads, "-" is refused, G1 to
// G5 are the gated moves; 35 to 53 are the maze, whose level ways need the exit line.
const char* const movement_table = R"(
| 1 | - | - | - | - | - | 2 |
| 2 | - | - | 4 | 1 | 3 | 5 |
| 3 | - | - | 2 | - | - | - |
| 4 | - | - | - | - | 2 | - |
| 5 | - | - | 10 | 2 | - | 6 |
| 6 | - | G1 | - | 5 | - | 8 |
| 7 | 6 | - | - | - | - | - |
| 8 | - | - | - | 6 | - | G2 |
| 9 | - | - | - | 8 | - | - |
| 10 | - | - | - | - | 5 | - |
| 11 | - | - | - | - | 12 | - |
| 12 | - | - | 11 | 14 | 19 | 13 |
| 13 | - | - | - | 12 | - | - |
| 14 | - | - | - | - | 15 | 12 |
| 15 | - | - | 14 | 16 | 17 | - |
| 16 | - | - | - | - | 26 | 15 |
| 17 | - | - | 15 | - | 24 | 20 |
| 18 | - | - | - | 19 | 21 | - |
| 19 | - | 28 | 12 | - | 20 | 18 |
| 20 | - | - | 19 | 17 | 25 | - |
| 21 | - | - | 18 | - | - | 22 |
| 22 | - | - | 23 | 21 | 27 | - |
| 23 | - | - | - | - | 22 | - |
| 24 | - | - | 17 | - | - | - |
| 25 | - | - | 20 | - | - | - |
| 26 | - | - | 16 | - | - | - |
| 27 | - | - | 22 | - | - | - |
| 28 | 19 | - | - | 30 | - | 29 |
| 29 | - | - | - | 28 | - | - |
| 30 | - | - | 32 | - | 31 | 28 |
| 31 | - | - | 30 | - | - | - |
| 32 | 33 | - | - | - | 30 | - |
| 33 | - | 32 | - | - | - | - |
| 34 | - | - | - | - | G3 | - |
| 35 | - | - | 39 | 40 | 36 | 50 |
| 36 | - | - | 35 | 41 | 37 | 51 |
| 37 | - | - | 36 | 42 | 38 | 52 |
| 38 | - | - | 37 | 43 | 39 | 53 |
| 39 | - | - | 38 | 44 | 35 | 54 |
| 40 | - | - | 44 | 45 | 41 | 35 |
| 41 | - | - | 40 | 46 | 42 | 36 |
| 42 | - | - | 41 | 47 | 43 | 37 |
| 43 | - | - | 42 | 48 | 44 | 38 |
| 44 | - | - | 43 | 49 | 40 | 39 |
| 45 | - | - | 44 | 50 | 46 | 40 |
| 46 | - | - | 49 | 51 | 47 | 41 |
| 47 | - | - | 46 | 52 | 48 | 42 |
| 48 | - | - | 47 | 53 | 49 | 43 |
| 49 | - | - | 48 | 54 | 45 | 44 |
| 50 | - | - | 54 | 35 | 51 | 45 |
| 51 | - | - | 50 | 36 | 52 | 46 |
| 52 | - | - | 51 | 37 | 53 | 47 |
| 53 | - | - | 52 | 38 | 54 | 48 |
| 54 | - | - | - | 39 | G4 | - |
| 55 | 57 | 56 | - | - | - | - |
| 56 | 55 | - | - | - | - | - |
| 57 | G5 | 55 | - | - | - | - |
| 58 | 59 | 57 | - | - | - | - |
| 59 | - | 58 | - | - | - | - |
| 60 | - | - | - | - | - | - |
)";

enum Dir { up, down, west, south, east, north };

struct Direction {
    const char* name;
    void (Part3::*go)();
    const char* refusal;
    int16_t Part3::*flag;  // the exit line's flag of a level direction
};

const Direction directions[] = {
    {"up", &Part3::going_up, "I cannot see an exit Up.\n", &Part3::up},
    {"down", &Part3::going_down, "I cannot see an exit Down.\n", &Part3::down},
    {"west", &Part3::going_west, "I cannot see an exit to the West.\n", &Part3::west},
    {"south", &Part3::going_south, "I cannot see an exit to the South.\n", &Part3::south},
    {"east", &Part3::going_east, "I cannot see an exit to the East.\n", &Part3::east},
    {"north", &Part3::going_north, "I cannot see an exit to the North.\n", &Part3::north},
};

// cells[location][direction]: "-", a number or a gate name.
std::map<int, std::vector<std::string>> parse_table() {
    std::map<int, std::vector<std::string>> cells;
    std::istringstream in(movement_table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream row(line);
        std::vector<std::string> fields;
        std::string field;
        while (row >> field)
            if (field != "|") fields.push_back(field);
        cells[std::stoi(fields[0])] = std::vector<std::string>(fields.begin() + 1, fields.end());
    }
    return cells;
}

// A clock that stands still until the game waits for the next second.
struct FakeClock {
    long now = 1000;
    int waits = 0;
    void attach(Part3& g) {
        g.clock_seconds = [this] { return now; };
        g.wait_next_second = [this] {
            ++waits;
            ++now;
        };
    }
};

class Part3Movement : public ::testing::Test {
protected:
    FakeConsole con;
    Part3 g{con};
    FakeClock clock;

    void SetUp() override {
        g.set_up_locations();
        g.set_up_objects();
        g.status_setup();
        clock.attach(g);
    }

    void show_exits(bool w, bool s, bool e, bool n) {
        g.west = w;
        g.south = s;
        g.east = e;
        g.north = n;
    }

    // The direction flag the exit line sets for d.
    int16_t& flag_of(Dir d) {
        int16_t Part3::*flag = directions[d].flag;
        return g.*flag;
    }

    void go(int from, Dir d) {
        g.current_location = g.l = static_cast<int16_t>(from);
        con.take();
        // Through a local copy: the sanitizer misreads a member-pointer call made
        // straight out of an array element.
        void (Part3::*move)() = directions[d].go;
        (g.*move)();
    }

    // What the description shows after the object list: the exit line, with the
    // forest's fresh draw before it.
    std::string describe_exits(int location) {
        g.current_location = g.l = static_cast<int16_t>(location);
        con.take();
        g.u_can_c();
        g.exits();
        return con.take();
    }
};

TEST_F(Part3Movement, EveryLocationAndDirectionFollowsTheMap) {
    auto cells = parse_table();
    ASSERT_EQ(cells.size(), 60u);
    for (auto& [location, row] : cells) {
        ASSERT_EQ(row.size(), 6u);
        for (int d = up; d <= north; ++d) {
            const std::string& cell = row[static_cast<size_t>(d)];
            if (cell[0] == 'G') continue;  // the gates have their own cases
            SCOPED_TRACE(std::to_string(location) + " " + directions[d].name);
            show_exits(true, true, true, true);  // every maze way shown
            go(location, static_cast<Dir>(d));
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

TEST_F(Part3Movement, OutsideTheMazeTheExitLineDoesNotDecide) {
    // No direction shown at all: the roads of town and tower still lead where they lead.
    show_exits(false, false, false, false);
    go(12, east);
    EXPECT_EQ(g.current_location, 19);
    go(54, south);
    EXPECT_EQ(g.current_location, 39);
}

TEST_F(Part3Movement, InTheMazeOnlyTheWaysJustShownLeadOn) {
    auto cells = parse_table();
    for (int location = 35; location <= 53; ++location) {
        for (int d = west; d <= north; ++d) {
            SCOPED_TRACE(std::to_string(location) + " " + directions[d].name);
            // Every other level way shown, this one not: the player stays.
            show_exits(true, true, true, true);
            flag_of(static_cast<Dir>(d)) = 0;
            auto masks = g.location_array;
            go(location, static_cast<Dir>(d));
            EXPECT_EQ(g.current_location, location);
            EXPECT_EQ(con.take(), directions[d].refusal);
            EXPECT_EQ(g.location_array, masks);
            // Only this one shown: it leads to its neighbour.
            show_exits(false, false, false, false);
            flag_of(static_cast<Dir>(d)) = 1;
            go(location, static_cast<Dir>(d));
            EXPECT_EQ(g.current_location, std::stoi(cells[location][static_cast<size_t>(d)]));
            EXPECT_EQ(con.take(), "");
        }
    }
}

TEST_F(Part3Movement, RowThreeWrapsWestItsOwnWay) {
    show_exits(true, false, false, false);
    go(45, west);
    EXPECT_EQ(g.current_location, 44);
    go(46, west);
    EXPECT_EQ(g.current_location, 49);
}

struct GateCase {
    const char* name;
    int from;
    Dir dir;
    std::function<void(Part3&)> set;
    int to;
    const char* text;
};

const std::vector<GateCase> gate_cases = {
    // G1: down to the lower library, once the underling has told of it.
    {"G1 untold", 6, down, [](Part3&) {}, 6, "I cannot see an exit Down.\n"},
    {"G1 told", 6, down, [](Part3& g) { g.location_array[6] = 21; }, 7, ""},
    // G2: past the priest in the passageway.
    {"G2 priest awake", 8, north, [](Part3&) {}, 8, "The priest is blocking the way."},
    {"G2 priest asleep", 8, north,
     [](Part3& g) {
         g.place(obj::priest) = -1;
         g.place(obj::sleeping_priest) = 8;
     },
     9, ""},
    // G3: over the bridge, once the troll and goat have gone.
    {"G3 troll there", 34, east, [](Part3&) {}, 34, "The Troll is blocking the exit."},
    {"G3 troll gone", 34, east,
     [](Part3& g) {
         g.location_array[34] = 2;
         g.place(obj::troll) = g.place(obj::goat) = g.place(obj::twine) = -1;
     },
     35, ""},
    // G4: into the tower, through the open door only; no scene on the way.
    {"G4 locked", 54, east, [](Part3&) {}, 54, "I cannot see an exit to the East.\n"},
    {"G4 unlocked, closed", 54, east, [](Part3& g) { g.status[3] = 2; }, 54,
     "I cannot see an exit to the East.\n"},
    {"G4 open", 54, east,
     [](Part3& g) {
         g.status[3] = 3;
         g.location_array[54] = 6;
     },
     55, ""},
    // G5: up through the trapdoor the wand has opened.
    {"G5 sealed", 57, up, [](Part3&) {}, 57, "I cannot see an exit Up.\n"},
    {"G5 sealed, flag set", 57, up, [](Part3& g) { g.status[1] = 1; }, 57, "I cannot see an exit Up.\n"},
    {"G5 open", 57, up, [](Part3& g) { g.location_array[57] = 48; }, 58, ""},
};

TEST_F(Part3Movement, GatesClosedAndOpen) {
    for (const GateCase& c : gate_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.set(g);
        auto objects_before = g.objects_array;
        auto masks_before = g.location_array;
        auto flags_before = g.status;
        int programs = 0;
        g.spawner = [&programs](const std::string&, const std::string&) { return ++programs, 0; };
        go(c.from, c.dir);
        EXPECT_EQ(g.current_location, c.to);
        EXPECT_EQ(con.take(), c.text);
        EXPECT_EQ(programs, 0);
        // A gate opens or refuses; it changes nothing else.
        EXPECT_EQ(g.location_array, masks_before);
        EXPECT_EQ(g.status, flags_before);
        EXPECT_EQ(g.objects_array, objects_before);
    }
}

TEST_F(Part3Movement, EveryGateOfTheMapHasItsCases) {
    auto cells = parse_table();
    int gates = 0;
    for (auto& [location, row] : cells) {
        for (int d = up; d <= north; ++d) {
            const std::string& cell = row[static_cast<size_t>(d)];
            if (cell[0] != 'G') continue;
            ++gates;
            int cases = 0;
            for (const GateCase& c : gate_cases) {
                if (c.from != location || c.dir != d) continue;
                EXPECT_EQ(std::string(c.name).substr(0, cell.size() + 1), cell + " ");
                ++cases;
            }
            EXPECT_GE(cases, 2) << location << " " << directions[d].name;  // passed and not
        }
    }
    EXPECT_EQ(gates, 5);
}

// ---------------------------------------------------------------- the forest's draw

TEST_F(Part3Movement, EachForestDescriptionDrawsALevelMaskUnlikeTheLast) {
    std::set<int> masks_seen;
    int16_t previous = 0;
    for (int step = 0; step < 400; ++step) {
        int location = 35 + step % 19;
        clock.now += step % 3;  // sometimes the same second, sometimes later
        describe_exits(location);
        int16_t mask = g.location_array[static_cast<size_t>(location)];
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_GE(mask, 1);
        EXPECT_LE(mask, 14);  // never none, never all four, never up or down
        EXPECT_NE(mask, previous);
        EXPECT_EQ(g.rx_tmp_ii, mask);
        previous = mask;
        masks_seen.insert(mask);
    }
    EXPECT_EQ(masks_seen.size(), 14u);
}

TEST_F(Part3Movement, TheExitLineShowsTheDrawAndTheMovesAgreeWithIt) {
    const char* const names[] = {"West ", "South ", "East ", "North "};
    for (int step = 0; step < 60; ++step) {
        int location = 35 + (step * 7) % 19;
        clock.now += 1;
        std::string shown = describe_exits(location);
        int mask = g.location_array[static_cast<size_t>(location)];
        // What lies here comes first; the exit line closes the description.
        std::string exits = "\nExits:  ";
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (8 >> bit)) exits += names[bit];
        ASSERT_GE(shown.size(), exits.size());
        EXPECT_EQ(shown.substr(shown.size() - exits.size()), exits) << location;
        EXPECT_EQ(shown.find("\nExits:  "), shown.size() - exits.size());

        for (int d = west; d <= north; ++d) {
            int bit = 8 >> (d - west);
            int16_t w = g.west, s = g.south, e = g.east, n = g.north;
            go(location, static_cast<Dir>(d));
            EXPECT_EQ(g.current_location != location, (mask & bit) != 0)
                << location << " " << directions[d].name << " mask " << mask;
            show_exits(w, s, e, n);  // as the exit line left them
        }
    }
}

TEST_F(Part3Movement, ARepeatedDrawWaitsForTheClockToMoveOn) {
    // Within one second every draw is the same: the second look at the forest has to
    // wait for the next second to get a different mask.
    describe_exits(40);
    int16_t first = g.location_array[40];
    EXPECT_EQ(clock.waits, 0);
    describe_exits(41);
    int16_t second = g.location_array[41];
    EXPECT_GE(clock.waits, 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(g.location_array[40], first);  // the last place keeps its mask
}

TEST_F(Part3Movement, AScriptsForestNeverWaitsAndStillChangesEveryTime) {
    // A script takes the next second's mask at once, and goes on from that second.
    con.terminal = false;
    std::set<int16_t> seen;
    int16_t last = 0;
    for (int k = 0; k < 60; ++k) {
        describe_exits(35 + k % 19);
        const int16_t mask = g.location_array[static_cast<size_t>(35 + k % 19)];
        EXPECT_NE(mask, last) << k;
        last = mask;
        seen.insert(mask);
    }
    EXPECT_EQ(clock.waits, 0);
    EXPECT_EQ(clock.now, 1000);
    EXPECT_GT(seen.size(), 6u) << "only a few masks turn about";
}

TEST_F(Part3Movement, TheDrawDependsOnTheClocksSecondAlone) {
    struct Case {
        long second;
        long same_as;
    };
    // The seed is the low sixteen bits of the second.
    const std::vector<Case> cases = {{5, 5 + 65536}, {1234, 1234 + 3 * 65536}, {65535, 131071}};
    for (const Case& c : cases) {
        FakeConsole con_a, con_b;
        Part3 a{con_a}, b{con_b};
        FakeClock clock_a{c.second}, clock_b{c.same_as};
        clock_a.attach(a);
        clock_b.attach(b);
        a.current_location = b.current_location = 37;
        a.random_exits();
        b.random_exits();
        EXPECT_EQ(a.location_array[37], b.location_array[37]) << c.second;
        EXPECT_EQ(clock_a.waits, 0);  // the first draw of a game differs from 0
    }
}

TEST_F(Part3Movement, OnlyTheMazeDrawsAnewOnEachDescription) {
    for (int location : {1, 33, 34, 54, 55, 60}) {
        auto masks = g.location_array;
        int16_t last = g.rx_tmp_ii;
        describe_exits(location);
        EXPECT_EQ(g.location_array, masks) << location;
        EXPECT_EQ(g.rx_tmp_ii, last) << location;
    }
    std::string end_of_forest = describe_exits(54);
    EXPECT_EQ(end_of_forest.substr(end_of_forest.find("\nExits:")), "\nExits:  South ");
    for (int location : {35, 53}) {
        clock.now += 1;
        g.location_array[static_cast<size_t>(location)] = 0;
        describe_exits(location);
        EXPECT_NE(g.location_array[static_cast<size_t>(location)], 0) << location;
    }
}

TEST_F(Part3Movement, UpAndDownNeverLeadOutOfTheMaze) {
    for (int location = 35; location <= 53; ++location) {
        for (Dir d : {up, down}) {
            g.up = g.down = 1;
            go(location, d);
            EXPECT_EQ(g.current_location, location);
            EXPECT_EQ(con.take(), directions[d].refusal);
        }
    }
}

}  // namespace
