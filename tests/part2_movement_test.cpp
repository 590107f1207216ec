// Part two's movement: every location in every direction with each gate closed and
// open, the raft that travels along, and the troll who guards his bridge.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part2.h"
#include "run_program.h"

namespace kest {
namespace {

using test::FakeConsole;
using obj = Part2::obj;

// The game's map, as it was drawn up: a number is where the move leads, "-" is refused
// with the direction's line, a bracket names the gate or what travels along.
const char* const movement_table = R"(
| 1 | - | 2 | - | - | - | - |
| 2 | 1 | 3 | - | - | - | - |
| 3 | 2 | - | 5 [cloak] | 7 [oar; raft] | 4 | - |
| 4 | - | - | 3 | - | - | - |
| 5 | - | - | - | 6 | 3 | - |
| 6 | - | - | - | - | - | 5 [cloak] |
| 7 | - | 37 [ring] | - | 8 [raft] | - | 3 [raft] |
| 8 | - | - | 9 | - | 11 | 7 [raft] |
| 9 | - | 10 | - | - | 8 | - |
| 10 | 9 | 15 | - | - | - | - |
| 11 | - | - | 8 | - | - | - |
| 12 | 15 | - | 13 | 22 | - | 13 |
| 13 | - | - | - | 12 | - | 14 [troll mask] |
| 14 | - | - | - | 13 [south flag] | 16 [east flag] | - |
| 15 | 10 | 12 | - | - | - | - |
| 16 | - | - | 14 [troll mask] | 17 | - | - |
| 17 | - | 18 | - | - | 19 | 16 |
| 18 | 17 | - | 26 | 25 | - | - |
| 19 | - | - | 17 | 20 | - | - |
| 20 | - | 21 | - | - | - | 19 |
| 21 | 20 | - | 25 | 30 | - | - |
| 22 | - | 23 | - | - | - | 12 |
| 23 | 22 | 36 | - | - | 28 | 24 |
| 24 | - | - | 29 | 23 | 25 | - |
| 25 | - | - | 24 | - | 21 | 18 |
| 26 | - | - | 27 [rats] | - | 18 | - |
| 27 | - | - | - | - | 26 | - |
| 28 | - | - | 23 | - | 35 | - |
| 29 | - | - | - | - | 24 | - |
| 30 | - | - | 31 | - | - | 21 |
| 31 | - | - | 33 | 32 | 30 | - |
| 32 | - | - | 34 | - | - | 31 |
| 33 | - | - | - | - | 31 | - |
| 34 | - | - | - | - | 32 | - |
| 35 | 36 | - | 28 | - | 38 [lyre] | - |
| 36 | 41 [potion] | 35 | - | - | - | - |
| 37 | 7 | - | - | - | - | - |
| 38 | - | - | 35 | - | 39 [coin] | - |
| 39 | 40 | - | 38 | - | - | - |
| 40 | - | - | - | - | - | - |
| 41 | - | 36 | - | - | - | - |
)";

// The values index `directions` and the columns of `movement_table`, so this order is shared by
// three places and must change in all of them together.
enum Dir { up, down, west, south, east, north };

// One row of `directions`: the handler under test and the complete line it prints when the way is
// shut. The text is compared whole, so its leading line feed counts.
struct Direction {
    const char* name;
    void (Part2::*go)();
    const char* refusal;
};

// Rows stand in the order of Dir, because the tests look them up as `directions[d]`. A swapped row
// would pair a handler with another way's column of the map.
const Direction directions[] = {
    {"up", &Part2::going_up, "\nYou cannot go Up."},
    {"down", &Part2::going_down, "\nYou cannot go Down."},
    {"west", &Part2::going_west, "\nYou cannot go West."},
    {"south", &Part2::going_south, "\nYou cannot go South."},
    {"east", &Part2::going_east, "\nYou cannot go East."},
    {"north", &Part2::going_north, "\nYou cannot go North."},
};

// One way out of a location. `gate` holds the text between the brackets; it stays empty for a
// plain number and for "-".
struct Cell {
    int to = 0;  // 0: refused
    std::string gate;
};

// cells[location][direction]
std::map<int, std::vector<Cell>> parse_table() {
    // Each line is cut at the bars, trimmed and turned into six Cells under the location's number.
    // A number given twice would overwrite its earlier row, which the count of 41 in the map test
    // then shows.
    std::map<int, std::vector<Cell>> cells;
    std::istringstream in(movement_table);
    std::string line;
    while (std::getline(in, line)) {
        // The raw string starts with a line feed, so its first line is empty and has no field 0 to
        // convert.
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, '|')) {
            size_t a = field.find_first_not_of(' '), b = field.find_last_not_of(' ');
            // The piece before the first bar has nothing in it and is dropped here, which makes
            // the location number field 0. Closed ways are written "-" and not left blank, since a
            // blank would vanish too and shift the later columns.
            if (a != std::string::npos) fields.push_back(field.substr(a, b - a + 1));
        }
        std::vector<Cell> ways;
        // Field 0 is the location itself, so the ways start at 1 and field i lands in column i -
        // 1.
        for (size_t i = 1; i < fields.size(); ++i) {
            Cell c;
            if (fields[i] != "-") {
                // stoi stops at the first character that is not a digit, so "7 [oar; raft]" gives
                // 7.
                c.to = std::stoi(fields[i]);
                size_t open = fields[i].find('[');
                // In "5 [cloak]" the brackets sit at 2 and 8, so 8 - 2 - 1 = 5 characters are
                // taken from position 3: "cloak".
                if (open != std::string::npos) c.gate = fields[i].substr(open + 1, fields[i].find(']') - open - 1);
            }
            ways.push_back(c);
        }
        cells[std::stoi(fields[0])] = ways;
    }
    return cells;
}

using Arrange = std::function<void(Part2&)>;

// Returns an Arrange that puts object k at the given place. Both numbers are captured by value
// because the lambda is kept in `gates` long after this call has returned.
auto set_place(int k, int code) {
    return [k, code](Part2& g) { g.place(k) = static_cast<int16_t>(code); };
}

// A gate: the states in which it is closed, one in which it is open, and its answer.
struct Gate {
    // Each closed state has a name for the failure trace and is tried separately, so an object
    // that is merely carried is tested apart from one lying elsewhere.
    std::vector<std::pair<const char*, Arrange>> closed;
    Arrange open;
    const char* refusal;  // null: the direction's own line
};

// Expected output, compared character by character, so the spelling has to match what the game
// prints. The walk through the real program uses it as well.
const char* const too_cold =
    "The Moutains are too cold for you to travel through them, you need something\nto keep you warm.";
const char* const troll_refuses = "The Troll with not let you pass.";

// Keys must equal the bracket text of the map exactly. A bracket without an entry counts as
// ungated: "raft" and "troll mask" name side effects and are left out on purpose of the lookup. A
// misspelt key would also pass for ungated, but would lower the count of gated cells.
const std::map<std::string, Gate> gates = {
    {"cloak", {{{"cloak lying at the nest", set_place(obj::cloak, 1)}, {"cloak carried", set_place(obj::cloak, 0)}},
               set_place(obj::cloak, -2),
               too_cold}},
    {"ring", {{{"ring carried", set_place(obj::ring, 0)}, {"ring in the kitchen", set_place(obj::ring, 32)}},
              set_place(obj::ring, -2),
              "It is to cold for you to dive in these icy waters."}},
    {"oar; raft", {{{"oar carried", set_place(obj::oar, 0)}, {"oar in the shack", set_place(obj::oar, 6)}},
                   set_place(obj::oar, -1),
                   "\nYou cannot to south."}},
    {"south flag", {{{"south not shown", [](Part2& g) { g.south = 0; g.east = 1; }}},
                    [](Part2& g) { g.south = 1; g.east = 0; },
                    troll_refuses}},
    {"east flag", {{{"east not shown", [](Part2& g) { g.east = 0; g.south = 1; }}},
                   [](Part2& g) { g.east = 1; g.south = 0; },
                   troll_refuses}},
    {"rats", {{{"rats in the marsh", set_place(obj::rats, 26)}}, set_place(obj::rats, -1), nullptr}},
    {"lyre", {{{"lyre not yet found", set_place(obj::lyre, -1)}, {"lyre carried", set_place(obj::lyre, 0)}},
              set_place(obj::lyre, -3),
              nullptr}},
    // The coin opens the door only once it is in the slot: out of play after the troll
    // dropped it, not out of play before.
    {"coin",
     {{{"coin not yet dropped by the troll", set_place(obj::coin, -1)},
       {"coin carried", [](Part2& g) { g.place(obj::troll) = -1; g.place(obj::coin) = 0; }},
       {"coin lying at the tower", [](Part2& g) { g.place(obj::troll) = -1; g.place(obj::coin) = 38; }}},
      [](Part2& g) { g.place(obj::troll) = -1; g.place(obj::coin) = -1; },
      nullptr}},
    {"potion", {{{"potion carried", set_place(obj::potion, 0)}, {"potion under the lake", set_place(obj::potion, 37)}},
                set_place(obj::potion, -3),
                nullptr}},
};

class Part2Movement : public ::testing::Test {
protected:
    FakeConsole con;
    // Declared after `con`, since members are built in order of declaration and the game is handed
    // the console.
    Part2 g{con};

    void SetUp() override { fresh(); }

    // Puts locations, objects and exit flags back to the start, so that one case cannot leak into
    // the next. The current location is left alone; go() sets it. Any arranging of objects or
    // flags has to come after this call, or it is undone.
    void fresh() {
        g.set_up_locations();
        g.set_up_objects();
        g.up = g.down = g.west = g.south = g.east = g.north = 0;
    }

    // Places the player directly and calls the handler, without the command parser or any
    // description. What the move printed is left in the console for the caller to take.
    void go(int from, Dir d) {
        g.current_location = static_cast<int16_t>(from);
        // No location in the table has the number 0, so a later check that `l` equals the starting
        // location passes only if the handler wrote it.
        g.l = 0;  // every handler sets it from the current location
        // Earlier output is thrown away, so the next take() holds this move's text alone.
        con.take();
        void (Part2::*move)() = directions[d].go;
        (g.*move)();
    }

    // What the main loop shows when the player arrives, or after look.
    void describe() {
        // Setting `l` to the current location marks the arrival as shown; the bridge test uses
        // that equality to decide whether a redraw is due.
        g.l = g.current_location;
        g.describe_location();
        g.u_can_c();
        g.exits();
    }
};

// Takes each of the 41 x 6 cells through its cases. A "-" must refuse and change nothing; a gate
// must refuse in each closed state and let the player through in the open one; an ungated number
// must lead straight to its location.
TEST_F(Part2Movement, EveryLocationAndDirectionFollowsTheMap) {
    auto cells = parse_table();
    ASSERT_EQ(cells.size(), 41u);
    int gated = 0;
    for (auto& [location, row] : cells) {
        ASSERT_EQ(row.size(), 6u) << location;
        for (int d = up; d <= north; ++d) {
            const Cell& cell = row[static_cast<size_t>(d)];
            SCOPED_TRACE(std::to_string(location) + " " + directions[d].name);
            if (cell.to == 0) {
                fresh();
                // The whole object table is remembered, not one entry, so a refused move that
                // shifts anything at all is caught.
                auto objects_before = g.objects_array;
                go(location, static_cast<Dir>(d));
                EXPECT_EQ(g.current_location, location);
                EXPECT_EQ(con.take(), directions[d].refusal);
                EXPECT_EQ(g.objects_array, objects_before);
                EXPECT_EQ(g.l, location);
                continue;
            }
            // An empty gate text finds nothing, so plain moves skip the closed states and go on to
            // the open move below.
            auto gate = gates.find(cell.gate);
            if (gate != gates.end()) {
                ++gated;
                for (auto& [name, close] : gate->second.closed) {
                    SCOPED_TRACE(name);
                    fresh();
                    // Comes after fresh(), which would otherwise put the object or flag back.
                    close(g);
                    auto objects_before = g.objects_array;
                    auto masks_before = g.location_array;
                    go(location, static_cast<Dir>(d));
                    EXPECT_EQ(g.current_location, location);
                    // A null refusal falls back on the direction's line: the rats at 26 answer
                    // "\nYou cannot go West.", while the cloak gate has words of its own.
                    EXPECT_EQ(con.take(), gate->second.refusal ? gate->second.refusal : directions[d].refusal);
                    EXPECT_EQ(g.objects_array, objects_before);
                    EXPECT_EQ(g.location_array, masks_before);
                    EXPECT_EQ(g.l, location);
                }
            }
            // The move itself: no gate, a gate opened, or a side effect only.
            fresh();
            if (gate != gates.end()) gate->second.open(g);
            // Taken after the gate is opened, so the opening itself does not count as a change
            // made by the move.
            auto objects_before = g.objects_array;
            go(location, static_cast<Dir>(d));
            EXPECT_EQ(g.current_location, cell.to);
            EXPECT_EQ(con.take(), "");
            EXPECT_EQ(g.l, location);  // the main loop redraws, not the move
            // The raft is the one object expected to move, and it ends where the player does: 7
            // after south from 3, and 7 after north from 8. Exit masks are not compared in this
            // branch, as entering 14 can rewrite one.
            if (cell.gate.find("raft") != std::string::npos) objects_before[obj::raft] = static_cast<int16_t>(cell.to);
            EXPECT_EQ(g.objects_array, objects_before);
        }
    }
    // Two cloak cells and one each for ring, oar, south flag, east flag, rats, lyre, coin and
    // potion make 10. A bracket that no longer matches its key would change the sum.
    EXPECT_EQ(gated, 10);
}

// One journey without fresh() between the moves, so the raft's place carries over from step to
// step.
TEST_F(Part2Movement, TheRaftTravelsWithThePlayerButNotUnderTheLake) {
    g.place(obj::oar) = -1;  // fitted to the raft
    // This is the open state of the ring gate; without it the step down from 7 to 37 would be
    // refused.
    g.place(obj::ring) = -2;
    struct Step {
        Dir dir;
        int to;
        int raft;
    };
    // Moves among 3, 7 and 8 take the raft along. Down to 37 leaves it at 7, and east to 4 leaves
    // it at 3, where the player finds it again.
    const std::vector<Step> steps = {
        {south, 7, 7}, {south, 8, 8}, {north, 7, 7}, {down, 37, 7}, {up, 7, 7}, {north, 3, 3},
        {east, 4, 3},  {west, 3, 3},  {south, 7, 7},
    };
    g.current_location = 3;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(directions[s.dir].name) + " to " + std::to_string(s.to));
        go(g.current_location, s.dir);
        EXPECT_EQ(g.current_location, s.to);
        EXPECT_EQ(g.place(obj::raft), s.raft);
    }
}

// Entering 14 with the troll there overwrites its exit mask by the side the player came from.
// Value 2 shows East and 4 shows South, as the bridge test's exit lines bear out, so 6 is both.
TEST_F(Part2Movement, TheTrollShowsOnlyTheWayBackWhileHeIsThere) {
    struct Case {
        const char* name;
        int from;
        Dir dir;
        int troll;
        int mask_before;
        int mask_after;
    };
    // The third case starts from 6 and must still end at 2: an opened crossing closes again while
    // the troll stands there. With the troll at -1 the mask must stay as found, even when it is 2.
    const std::vector<Case> cases = {
        {"from the heath", 16, west, 14, 4, 2},
        {"from the geyser", 13, north, 14, 2, 4},
        {"from the heath, crossing opened", 16, west, 14, 6, 2},
        {"troll gone, from the heath", 16, west, -1, 6, 6},
        {"troll gone, from the geyser", 13, north, -1, 6, 6},
        {"troll gone, a saved mask comes back as it was", 16, west, -1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        g.place(obj::troll) = static_cast<int16_t>(c.troll);
        g.location_array[14] = static_cast<int16_t>(c.mask_before);
        // Only entry 14 of the expected table is altered, so a move that touches another
        // location's mask fails as well.
        auto masks = g.location_array;
        masks[14] = static_cast<int16_t>(c.mask_after);
        go(c.from, c.dir);
        EXPECT_EQ(g.current_location, 14);
        EXPECT_EQ(g.location_array, masks);
    }
}

// The bridge, played as the main loop plays it: each arrival and each look describes
// the location, and the exit line sets the flags that the bridge reads.
TEST_F(Part2Movement, TheTrollLetsThePlayerBackButNeverAcross) {
    struct Step {
        const char* command;
        int to;
        std::string reply = "";
        Arrange before = nullptr;  // what a puzzle would have done
    };
    // Sets the end state of the puzzle directly: goat, twine, troll and dagger out of play, the
    // coin on the bridge and both exits in the mask. The exit flags are not touched, which is why
    // the next step is still refused.
    const auto dagger_scene = [](Part2& g) {
        for (int k : {obj::goat, obj::twine, obj::troll, obj::dagger}) g.place(k) = -1;
        g.place(obj::coin) = 14;
        g.location_array[14] = 6;
    };
    // The long stretch from 17 by 18, 25, 24, 23, 22, 12 and 13 goes round to the bridge's other
    // side, so the troll is met from both ends without being crossed.
    const std::vector<Step> steps = {
        {"w", 14},
        {"s", 14, troll_refuses},
        {"n", 14, "\nYou cannot go North."},
        {"e", 16},
        {"s", 17},
        {"n", 16},
        {"w", 14},
        {"look", 14},
        {"s", 14, troll_refuses},
        {"e", 16},
        {"s", 17},
        {"down", 18},
        {"s", 25},
        {"w", 24},
        {"s", 23},
        {"u", 22},
        {"n", 12},
        {"w", 13},
        {"n", 14},
        {"e", 14, troll_refuses},
        {"s", 13},
        {"n", 14},
        // The troll goes; the flags still show the way back until the bridge is seen anew.
        {"e", 14, troll_refuses, dagger_scene},
        {"look", 14},
        {"e", 16},
        {"w", 14},
        {"s", 13},
        {"n", 14},
        {"e", 16},
    };
    g.current_location = 16;
    // The first description sets `l` and the exit flags before any command is given, as on a
    // normal arrival.
    describe();
    std::string bridge_exits;  // what the last description of the bridge showed
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.command) + " at " + std::to_string(g.current_location));
        if (s.before) s.before(g);
        con.take();
        con.type(s.command);
        g.inputcommand();
        std::string prompt = "\nEnter a command: " + std::string(s.command) + "\n";
        std::string out = con.take();
        // Asserted rather than expected, because substr below throws if the output is shorter than
        // the prompt.
        ASSERT_EQ(out.substr(0, prompt.size()), prompt);
        EXPECT_EQ(out.substr(prompt.size()), s.reply);
        ASSERT_EQ(g.current_location, s.to);
        // Equality means the command was refused and nothing is to be redrawn. The flags then keep
        // the values of the last description.
        if (g.l == g.current_location) continue;
        describe();
        if (g.current_location != 14) continue;
        std::string shown = con.take();
        bool troll = g.place(obj::troll) == 14;
        // A look is neither "w" nor "n", so while the troll is there the exits shown on arrival
        // stay expected.
        if (!troll)
            bridge_exits = "South East ";
        else if (s.command[0] == 'w')
            bridge_exits = "East ";
        else if (s.command[0] == 'n')
            bridge_exits = "South ";
        EXPECT_NE(shown.find(troll ? "\tMordraneth the TROLL Lord\n" : "\ta COIN\n"), std::string::npos);
        // The last "\n(" begins the exit line, so this compares everything from there to the end
        // of the output, including the blank after each direction.
        EXPECT_EQ(shown.substr(shown.rfind("\n(")), "\n(14)Exits:  " + bridge_exits) << shown;
    }
}

// Location 40 has no way out, so flags that are all 1 open nothing there, and any flag that is 0
// afterwards was cleared by the handler itself. West, south and east must leave all six alone.
TEST_F(Part2Movement, UpDownAndNorthClearTheirOwnFlagFirst) {
    struct Case {
        Dir dir;
        std::vector<int16_t> flags;  // up, down, west, south, east, north afterwards
    };
    const std::vector<Case> cases = {
        {up, {0, 1, 1, 1, 1, 1}},    {down, {1, 0, 1, 1, 1, 1}}, {west, {1, 1, 1, 1, 1, 1}},
        {south, {1, 1, 1, 1, 1, 1}}, {east, {1, 1, 1, 1, 1, 1}}, {north, {1, 1, 1, 1, 1, 0}},
    };
    // At the sanctum, where every way is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(directions[c.dir].name);
        g.up = g.down = g.west = g.south = g.east = g.north = 1;
        go(40, c.dir);
        std::vector<int16_t> flags = {g.up, g.down, g.west, g.south, g.east, g.north};
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(g.current_location, 40);
    }
}

TEST_F(Part2Movement, NumbersOutsideTheMapAreRefusedEveryWay) {
    // Just below the map on both sides of zero, just above its last number 41, and the largest
    // value an int16_t can hold.
    for (int n : {0, -1, 42, 32767}) {
        for (int d = up; d <= north; ++d) {
            go(n, static_cast<Dir>(d));
            EXPECT_EQ(g.current_location, n);
            EXPECT_EQ(con.take(), directions[d].refusal) << n << " " << directions[d].name;
        }
    }
}

// Down the mountain and round the ice lake's north shore, through the real program:
// each arrival is described, each refusal answered without a new description.
TEST(Part2Walk, TheNorthShoreThroughTheRealProgram) {
    // When `to` is the location the player is already in, the step is a refusal and only `reply`
    // is checked; otherwise `list` and `exits` are.
    struct Step {
        const char* command;
        int to;
        std::string reply = "";
        std::string list = "";  // the arrival's object list
        std::string exits = "";
    };
    const std::vector<Step> walk = {
        {"u", 1, "\nYou cannot go Up."},
        {"d", 2, "", "\ta giant ROK\n", "Up Down "},
        {"down", 3, "", "\tan ice RAFT\n", "Up West East "},
        {"w", 3, too_cold},
        {"s", 3, "\nYou cannot to south."},
        {"n", 3, "\nYou cannot go North."},
        {"e", 4, "", "\tsome musk OXEN\n", "West "},
        {"w", 3, "", "\tan ice RAFT\n", "Up West East "},
        {"up", 2, "", "\ta giant ROK\n", "Up Down "},
        {"u", 1, "", "\ta CLOAK\n", "Down "},
    };
    std::string script;
    for (const Step& s : walk) script += std::string(s.command) + "\n";
    // Besides ending the run, this leaves one more prompt after the last step, which marks where
    // that step's answer stops.
    script += "quit\n";

    test::TempGameDir dir;
    test::Run run = test::run_program(dir.path(), "./part2", script);
    ASSERT_EQ(run.status, 0) << run.out;

    size_t at = run.out.find("Rok's Nest\n");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("You can see : \n\ta CLOAK\n\n(1)Exits:  Down \nEnter a command: ", at), std::string::npos);
    int where = 1;
    for (const Step& s : walk) {
        std::string echo = "Enter a command: " + std::string(s.command) + "\n";
        // Searching on from `at` keeps the steps in order, so the second "w" or "u" cannot match
        // the echo of the first.
        size_t found = run.out.find(echo, at);
        ASSERT_NE(found, std::string::npos) << "no prompt for " << s.command << " at " << where;
        at = found + echo.size();
        size_t next_prompt = run.out.find("Enter a command: ", at);
        std::string answer = run.out.substr(at, next_prompt - at);
        if (s.to == where) {
            // The line feed before the next prompt falls inside the answer, since the search finds
            // the word "Enter" and not the break ahead of it.
            EXPECT_EQ(answer, s.reply + "\n") << s.command << " at " << where;
        } else {
            // For "d" to 2 this is "\n\nYou can see : \n\ta giant ROK\n\n(2)Exits:  Up Down \n".
            // Only the tail of the answer is compared, so the title and the prose before it are
            // not pinned here.
            std::string ending = "\n\nYou can see : \n" + s.list + "\n(" + std::to_string(s.to) + ")Exits:  " + s.exits + "\n";
            // Guards the unsigned subtraction below, which would wrap round for an answer shorter
            // than the ending.
            ASSERT_GE(answer.size(), ending.size()) << answer;
            EXPECT_EQ(answer.substr(answer.size() - ending.size()), ending) << s.command << " at " << where;
        }
        where = s.to;
    }
}

}  // namespace
}  // namespace kest
