// Part one: use, open and wear, played command by command on a world set up by hand
// for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "part1_game.h"

namespace kest {
namespace {

using test::FakeConsole;
using test::Places;

// Answers a missing or wrong target. As a char pointer it fits the expected field but cannot be
// joined with +, so the row that expects two sentences in a row spells the text out again.
const char* const does_not_work = "As much as you try it just does not work.";

// Deriving from the game helper lets the tests call at, put and command directly. GoogleTest
// builds a new fixture object for each TEST_F, but the rows inside one test share it, which is why
// the loops call reset themselves.
class Part1UseTest : public ::testing::Test, protected test::Part1Game {};

// A command that changes the world: what it prints, and every change it makes.
struct Change {
    // Appears in the failure message through SCOPED_TRACE, so it should tell the row apart from
    // its neighbours.
    const char* name;
    int16_t at;
    // Only the objects that matter to the row. In these lists 0 means carried, -1 out of play, and
    // other numbers are locations, apart from the named value worn.
    Places places;
    const char* command;
    const char* expected;
    Places places_after;                        // objects that change place
    // Each pair is a location and the complete mask it must hold afterwards, not the bits to be
    // added.
    std::vector<std::pair<int, int16_t>> masks;  // exit masks that change
    std::vector<std::pair<int, int16_t>> flags;  // status flags that change
    // A plain function pointer, so rows that need it write + before the lambda to force the
    // conversion. Rows without it can leave the field out.
    void (*setup)(Part1&) = nullptr;
};

// Each row lists its changes in full. The expected tables are the state before the command with
// only those changes written in, so a side effect that nobody listed fails the test just like a
// missing one.
TEST_F(Part1UseTest, PairsThatWork) {
    // As an example, the first row starts with the keys at 0 and the lock at 21; afterwards the
    // keys must be at -1 and the mask of location 21 must be 4, with everything else as before.
    // The same words can mean different objects: "use key on door" is the iron key at 37 and the
    // red key at 57.
    const Change cases[] = {
        {"keys on the cell lock", 21, {{obj::keys, 0}, {obj::cell_lock, 21}}, "use keys on lock",
         "You unlock the prison door, you can now go south.\n", {{obj::keys, -1}}, {{21, 4}}, {}},
        {"word 3 is never read", 21, {{obj::keys, 0}, {obj::cell_lock, 21}}, "use keys with lock",
         "You unlock the prison door, you can now go south.\n", {{obj::keys, -1}}, {{21, 4}}, {}},
        {"rope on the mast", 23, {{obj::rope, 0}, {obj::mast, 23}}, "use rope on mast",
         "You tie the rope to the mast, you can now go down.", {{obj::rope, -1}}, {{23, 58}}, {}},
        {"iron key on the ship door", 37, {{obj::iron_key, 0}, {obj::ship_door, 37}}, "use key on door",
         "You unlock the door.", {{obj::iron_key, -1}}, {}, {{1, 0}}},
        {"spell on the magic door", 33, {{obj::spell, 0}, {obj::magic_door, 33}}, "use spell on door",
         "You cast the spell and the magic door disappears.", {{obj::spell, -1}, {obj::magic_door, -1}},
         {{33, 34}}, {}},
        {"dagger on the twine", 44,
         {{obj::dagger, 0}, {obj::twine, 44}, {obj::troll, 44}, {obj::goat, 44}}, "use dagger on twine",
         "The goat, now free from its master and future consumer, runs off over bridge\n"
         "butting the troll into the ravine below.",
         {{obj::dagger, -1}, {obj::twine, -1}, {obj::troll, -1}, {obj::goat, -1}}, {{44, 10}}, {}},
        {"red key on the castle door", 57, {{obj::red_key, 0}, {obj::castle_door, 57}}, "use key on door",
         "You unlock the door\n", {{obj::red_key, -1}}, {}, {{3, 0}}},
        {"hammer on the gong", 50, {{obj::hammer, 0}, {obj::gong, 50}}, "use hammer on gong",
         "The drawbridge opens.\nThe drawbridge leads eastwards into the castle.", {{obj::hammer, -1}},
         {{50, 2}}, {{4, 0}}},
        {"lockpicks on the sturdy lock", 61, {{obj::lockpicks, 0}, {obj::sturdy_lock, 61}, {obj::jade, 61}},
         "use lockpicks on lock",
         "You insert the lockpicking tool into the lock, but as\n"
         "you do so, the evil wind lord \"Iqthaqua\" appears\n",
         {{obj::lockpicks, -1}, {obj::iqthaqua, 61}}, {}, {}},
        {"pendulum on iqthaqua", 61, {{obj::pendulum, 0}, {obj::iqthaqua, 61}}, "use pendulum on iqthaqua",
         "As you hold the Pendulum up to Iqthaqua he appears to weaken\n"
         "as this happens you feel a new strength building inside you.\n",
         {{obj::pendulum, -1}}, {}, {}},
        // open
        {"open the box here", 4, {{obj::box, 4}}, "open box", "You open the box\nYou find a scroll inside the box",
         {{obj::box, -1}, {obj::scroll, 0}}, {}, {}},
        {"open the box carried", 5, {{obj::box, 0}}, "open box", "You open the box\nYou find a scroll inside the box",
         {{obj::box, -1}, {obj::scroll, 0}}, {}, {}},
        {"open the unlocked ship door", 37, {{obj::ship_door, 37}}, "open door",
         "You open the door.\nThe door leads to the south.", {}, {{37, 37}}, {{1, 1}},
         +[](Part1& g) { g.ship_door_flag() = 0; }},
        {"open the bottle", 42, {{obj::bottle, 0}}, "open bottle",
         "You open the bottle\nAs you open the bottle the mist escapes. It takes the form of a Genie.\n",
         {{obj::bottle, -1}, {obj::genie, 42}}, {}, {}},
        {"open the found secret door", 53, {{obj::secret_door, 53}}, "open door",
         "You open the secret door.\nThe door leads to the east.", {}, {{53, 10}}, {{2, 1}},
         +[](Part1& g) { g.secret_door_flag() = 0; }},
        {"open the unlocked castle door", 57, {{obj::castle_door, 57}}, "open door",
         "You open the door.\nThe door leads to the south.", {}, {{57, 14}}, {{3, 1}},
         +[](Part1& g) { g.castle_door_flag() = 0; }},
        // wear
        {"wear the helmet", 30, {{obj::helmet, 0}}, "wear helmet", "You place the helmet on your head.",
         {{obj::helmet, worn}}, {}, {}},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row. Without it a key used up or a door opened earlier would still
        // count here.
        reset();
        at(c.at);
        put(c.places);
        // Has to run before the snapshot. The ship door row sets its flag to 0 here and expects 1
        // at the end; a flag set after the snapshot would look like a change made by the command.
        if (c.setup) c.setup(g);
        // Starts as a copy of the world before the command; the three loops below turn it into the
        // world expected afterwards.
        Tables want = tables();
        for (auto [k, where] : c.places_after) want.objects[static_cast<size_t>(k)] = where;
        for (auto [n, mask] : c.masks) want.locations[static_cast<size_t>(n)] = mask;
        for (auto [n, value] : c.flags) want.status[static_cast<size_t>(n)] = value;
        EXPECT_EQ(command(c.command), c.expected);
        Tables got = tables();
        EXPECT_EQ(got.objects, want.objects);
        EXPECT_EQ(got.locations, want.locations);
        EXPECT_EQ(got.status, want.status);
        // No row has a column for the player's location, so none of these commands may move him.
        // The rope on the statue and the map on the wheel do, and so have tests of their own.
        EXPECT_EQ(got.current_location, want.current_location);
        // Using the map on the wheel starts another program; none of the pairs in this table may
        // do so.
        EXPECT_TRUE(started.empty());
    }
}

// Has no columns for changes, because a refusal must leave everything as it was.
struct Refusal {
    const char* name;
    int16_t at;
    Places places;
    const char* command;
    const char* expected;
    void (*setup)(Part1&) = nullptr;
};

// Every way a pair, an opening or a wearing fails: a fixed reply and no change at all.
TEST_F(Part1UseTest, RefusalsChangeNothing) {
    // Where a command has several conditions, the rows break them one at a time to reach each
    // reply. The rope shows that one refusal need not end the command: not carried and aimed at a
    // cat, it gets both sentences, one directly after the other. Known words are also bound to
    // their chapter, so the keys and lock of the city are not understood on the ship.
    const Refusal cases[] = {
        // not carrying, then word 4
        {"rope not carried", 11, {{obj::rope, 11}, {obj::statue, 11}}, "use rope on statue",
         "You are not carrying rope."},
        {"rope not carried, wrong target: one line", 11, {{obj::statue, 11}}, "use rope on cat",
         "You are not carrying rope.As much as you try it just does not work."},
        {"no target at all", 11, {{obj::rope, 0}, {obj::statue, 11}}, "use rope", does_not_work},
        {"wrong target", 11, {{obj::rope, 0}, {obj::statue, 11}}, "use rope on lock", does_not_work},
        {"keys not carried", 21, {{obj::cell_lock, 21}}, "use keys on lock", "You are not carrying keys."},
        {"spell not carried", 33, {{obj::magic_door, 33}}, "use spell on door", "You are not carrying a spell."},
        {"map not carried", 25, {{obj::wheel, 25}}, "use map on wheel", "You are not carrying a map."},
        {"dagger not carried", 44, {{obj::twine, 44}}, "use dagger on twine", "You are not carrying a dagger."},
        {"hammer not carried", 50, {{obj::gong, 50}}, "use hammer on gong", "You are not carrying a hammer."},
        {"lockpicks not carried", 61, {{obj::sturdy_lock, 61}}, "use lockpicks on lock",
         "You are not carrying any lockpicks."},
        {"pendulum not carried", 61, {{obj::iqthaqua, 61}}, "use pendulum on iqthaqua",
         "You are not carrying any pendulum."},
        // presence
        {"spiders gone", 3, {{obj::repellant, 0}}, "use repellant on taranchulas",
         "There are no taranchulas here."},
        {"statue elsewhere", 12, {{obj::rope, 0}, {obj::statue, 11}}, "use rope on statue",
         "There is no statue here."},
        {"mast elsewhere", 24, {{obj::rope, 0}, {obj::mast, 23}}, "use rope on mast", "There are no mast here."},
        {"iron key at the magic door", 33, {{obj::iron_key, 0}, {obj::magic_door, 33}}, "use key on door",
         "You need magic to pass through this door, and as this is not a magical key\n"
         "you cannot unlock the door."},
        {"magic refusal even with the ship door there", 33, {{obj::iron_key, 0}, {obj::ship_door, 33}},
         "use key on door",
         "You need magic to pass through this door, and as this is not a magical key\n"
         "you cannot unlock the door."},
        {"iron key, no door", 30, {{obj::iron_key, 0}, {obj::ship_door, 37}}, "use key on door",
         "There is no door here."},
        {"spell at the ship door", 37, {{obj::spell, 0}, {obj::ship_door, 37}}, "use spell on door",
         "There is no door here."},
        {"map, no wheel", 26, {{obj::map, 0}, {obj::wheel, 25}, {obj::helmet, worn}}, "use map on wheel",
         "There is no wheel here."},
        {"map, helmet only carried", 25, {{obj::map, 0}, {obj::wheel, 25}, {obj::helmet, 0}}, "use map on wheel",
         "The sea voyage could be long and dangerous, you need something that\nwould offer protection.\n"},
        {"twine gone", 44, {{obj::dagger, 0}}, "use dagger on twine", "There is no twine here."},
        {"red key away from the castle door", 56, {{obj::red_key, 0}, {obj::castle_door, 57}}, "use key on door",
         "There is no lock here."},
        {"gong elsewhere", 51, {{obj::hammer, 0}, {obj::gong, 50}}, "use hammer on gong", "There is no gong here."},
        {"lockpicks away from the sturdy lock", 60, {{obj::lockpicks, 0}, {obj::sturdy_lock, 61}},
         "use lockpicks on lock", "There is no lock here."},
        {"iqthaqua not yet come", 61, {{obj::pendulum, 0}, {obj::sturdy_lock, 61}}, "use pendulum on iqthaqua",
         "Iqthaqua is not here."},
        // words no chapter knows
        {"tower", 3, {{obj::rope, 0}}, "use rope on taranchulas", "I cannot do that."},
        {"city", 11, {{obj::sword, 0}}, "use sword on statue", "I cannot do that."},
        {"ship", 25, {{obj::rope, 0}}, "use keys on lock", "I cannot do that."},
        {"island", 44, {{obj::rope, 0}}, "use rope on twine", "I cannot do that."},
        {"castle", 61, {}, "use", "I cannot do that."},
        {"a pair of the city on the ship", 37, {{obj::keys, 0}}, "use keys on lock", "I cannot do that."},
        // open
        {"box nowhere", 4, {{obj::box, 5}}, "open box", "I cannot find a box to open!"},
        {"box in the city", 9, {{obj::box, 0}}, "open box", "I cannot do that!\n"},
        {"anything in the city", 9, {}, "open door", "I cannot do that!\n"},
        {"other word in the tower", 4, {}, "open door", "I cannot open that."},
        {"ship door locked", 37, {{obj::ship_door, 37}}, "open door", "The door is locked."},
        {"ship door already open", 37, {{obj::ship_door, 37}}, "open door", "The door is already open!",
         +[](Part1& g) { g.ship_door_flag() = 1; }},
        {"magic door sealed", 33, {{obj::magic_door, 33}}, "open door", "The door is sealed by magic."},
        {"no door on the ship", 30, {}, "open door", "I cannot find a door to open!"},
        {"other word on the ship", 37, {{obj::ship_door, 37}}, "open box", "I cannot open that."},
        {"shrine door", 46, {{obj::shrine_door, 46}}, "open door",
         "You try hard to open the door of the Shrine of Destiny, but you are unsuccesful.\n"},
        {"shrine door elsewhere", 45, {{obj::shrine_door, 46}}, "open door", "I cannot find a door to open!"},
        {"bottle nowhere", 42, {{obj::bottle, 43}}, "open bottle", "I cannot find a bottle to open!"},
        {"other word on the island", 42, {}, "open twine", "I cannot open that."},
        {"secret door already open", 53, {{obj::secret_door, 53}}, "open door", "The door is already open!",
         +[](Part1& g) { g.secret_door_flag() = 1; }},
        {"castle door locked", 57, {{obj::castle_door, 57}}, "open door", "The door is locked."},
        {"castle door already open", 57, {{obj::castle_door, 57}}, "open door", "The door is already open!",
         +[](Part1& g) { g.castle_door_flag() = 1; }},
        {"no door in the castle kitchen", 60, {{obj::castle_door, 57}}, "open door",
         "I cannot find a door to open!"},
        {"other word in the castle", 57, {}, "open bottle", "I cannot open that."},
        // wear
        {"helmet worn", 30, {{obj::helmet, worn}}, "wear helmet", "You are already wearing it!"},
        {"helmet lying about", 30, {{obj::helmet, 31}}, "wear helmet", "You are not carrying a helmet."},
        {"helmet lying here", 31, {{obj::helmet, 31}}, "wear helmet", "You are not carrying a helmet."},
        {"anything else", 30, {{obj::sword, 0}}, "wear sword",
         "You wear sword but fearing that you look like a fool you remove it."},
        {"nothing", 30, {}, "wear", "You wear but fearing that you look like a fool you remove it."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        at(c.at);
        put(c.places);
        if (c.setup) c.setup(g);
        // Taken after setup, so a door flag set by hand belongs to the state that must survive the
        // command.
        Tables before = tables();
        EXPECT_EQ(command(c.command), c.expected);
        // Compares the whole snapshot at once, so a refusal that used up the object or touched a
        // flag is noticed even though its text is right.
        EXPECT_TRUE(tables() == before);
        EXPECT_TRUE(started.empty());
        // A refusal must go straight back to the player without waiting for a key.
        EXPECT_EQ(con.keys_read, 0);
    }
}

// Stands apart from the table because the reply is checked by its shape and the pause is measured.
// The single command removes both the repellant and the spiders and moves the lady.
TEST_F(Part1UseTest, RepellantFreesTheLady) {
    at(3);
    put({{obj::repellant, 0}, {obj::taranchulas, 3}, {obj::lady, 3}});
    std::string text = command("use repellant on taranchulas");
    const std::string first = "You cautiously spray the repellant in the direction of the taranchulas.\n";
    EXPECT_EQ(text.rfind(first, 0), 0u) << text;
    // four lines and an empty one, the pause, then two lines
    EXPECT_NE(text.find("\n\n"), std::string::npos) << text;
    // Four lines and the empty one make five newlines, and the break between the last two lines
    // makes the sixth. The text therefore ends without a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
    EXPECT_EQ(con.slept_ms, 50);
    EXPECT_EQ(g.place(obj::repellant), out_of_play);
    EXPECT_EQ(g.place(obj::taranchulas), out_of_play);
    // She leaves location 3 for 8, the place where the talk tests have her thank the player.
    EXPECT_EQ(g.place(obj::lady), 8);
}

// The table covers the text and the scroll but does not look at the time slept, so the short pause
// is checked here.
TEST_F(Part1UseTest, OpeningTheBoxPauses) {
    at(4);
    put({{obj::box, 4}});
    command("open box");
    EXPECT_EQ(con.slept_ms, 10);
}

// The climb: the text and the key come first, and only then does anything change.
TEST_F(Part1UseTest, RopeOnTheStatueWaitsForAKeyThenClimbs) {
    at(11);
    // Gives the mask a known value, so that it can be seen unchanged during the wait and changed
    // after it. The later 36 is this 4 with 32 added.
    g.location_array[11] = 4;
    put({{obj::rope, 0}, {obj::statue, 11}});
    // with no key to be had the game stops in the wait, before the climb
    EXPECT_THROW(command("use rope on statue"), EndOfInput);
    // The command was cut short by the exception and returned no text, so what it had printed by
    // then is taken from the console.
    std::string text = con.take();
    EXPECT_EQ(text.rfind("You tie the rope so that there is a loop at one end. Then you\n", 0), 0u) << text;
    const std::string key = "\n\t\t\t[PRESS ANY KEY]";
    // Must stop the test if it fails: with a shorter text the unsigned subtraction below would
    // wrap round to a huge position, and substr would throw.
    ASSERT_GE(text.size(), key.size());
    // The prompt has to be the very last thing printed before the game waits.
    EXPECT_EQ(text.substr(text.size() - key.size()), key);
    // The break that opens the key line is itself the fourth newline; the other three separate the
    // four lines of text.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;  // four lines, then the key line
    // Rope, mask and location are all checked during the wait. If one of them had changed already,
    // an interrupted command would leave the climb half done.
    EXPECT_EQ(g.place(obj::rope), carried);
    EXPECT_EQ(g.location_array[11], 4);
    EXPECT_EQ(g.current_location, 11);

    // Since nothing has changed, the same command can simply be given again, now with one key
    // waiting.
    con.press(' ');
    command("use rope on statue");
    EXPECT_EQ(g.place(obj::rope), out_of_play);
    EXPECT_EQ(g.location_array[11], 36);
    EXPECT_EQ(g.current_location, 15);
    EXPECT_EQ(g.l, 11);  // the main loop draws location 15 next
}

// Follows the ship door through all its states in one game, where the tables set up each state
// separately. The order matters, since each reply depends on what the command before it left
// behind.
TEST_F(Part1UseTest, ShipDoorFromLockedToOpen) {
    at(37);
    put({{obj::iron_key, 0}, {obj::ship_door, 37}});
    EXPECT_EQ(command("open door"), "The door is locked.");
    EXPECT_EQ(command("use key on door"), "You unlock the door.");
    // Unlocking uses up the key, so a second try fails for want of the key and not because of the
    // door.
    EXPECT_EQ(command("use key on door"), "You are not carrying a key.");
    EXPECT_EQ(command("open door"), "You open the door.\nThe door leads to the south.");
    EXPECT_EQ(command("open door"), "The door is already open!");
    // The flag went to 0 when the door was unlocked and to 1 when it was opened. The repeated
    // opening leaves both the flag and the exit mask alone.
    EXPECT_EQ(g.ship_door_flag(), 1);
    EXPECT_EQ(g.location_array[37], 37);
}

// The map on the wheel sets sail only with the helmet on the head.
TEST_F(Part1UseTest, MapOnTheWheelEndsTheShipOnceTheHelmetIsWorn) {
    // The helmet starts in hand but not on the head, which is not enough. The map is therefore
    // tried twice, with the wearing in between as the only difference.
    at(25);
    put({{obj::map, 0}, {obj::wheel, 25}, {obj::helmet, 0}});
    EXPECT_EQ(command("use map on wheel"),
              "The sea voyage could be long and dangerous, you need something that\nwould offer protection.\n");
    // The refused attempt must not use up the map, or the second attempt could not succeed.
    EXPECT_EQ(g.place(obj::map), carried);
    EXPECT_EQ(command("wear helmet"), "You place the helmet on your head.");
    EXPECT_EQ(command("wear helmet"), "You are already wearing it!");
    // Success prints nothing here. It shows in the started program, the spent map and the new
    // location.
    EXPECT_EQ(command("use map on wheel"), "");
    EXPECT_EQ(g.place(obj::map), out_of_play);
    // Comparing the whole list also proves that the refused first attempt started nothing, and
    // that the second started the program once.
    EXPECT_EQ(started, std::vector<std::string>{"cut3.exe"});
    // The player goes from 25 on the ship to 40, a location the talk tests count to chapter IV.
    EXPECT_EQ(g.current_location, 40);
}

}  // namespace
}  // namespace kest
