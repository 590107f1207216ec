// Part one's take and drop, row by row and chapter by chapter, through the verb table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part1.h"

using kest::Part1;
using kest::test::FakeConsole;
namespace obj = kest::obj;

namespace {

// Drives the take and drop commands of Part1 inside the test process, with a fake console in place
// of keyboard and screen. Each row of a table gives a place to stand, a change to the new game, a
// typed line and the state that must follow. run() puts the objects and two exit masks back for
// each row, applies the change, sends the line through command() and compares the results, so rows
// do not depend on one another. The last test skips that reset between its steps to follow the rod
// through several commands.
struct Case {
    const char* command;
    int location;
    // Called after the location and the masks are set, so a row can overrule them, as the two
    // "drop rod" rows do. It must hold something callable, because calling an empty std::function
    // throws; rows without a change pass none.
    std::function<void(Part1&)> set;  // beyond the places of a new game
    // The complete text after the echoed line, compared character by character. Some refusals end
    // in "!" and others do not, and an empty string means that the command prints nothing.
    std::string reply;
    int object = 0;  // when not 0, its place afterwards
    // 0 means carried and a positive number is a location. Negative numbers stand for things in no
    // room: -1 for the box before it is found, -2 for the helmet while worn, -3 for the ring in a
    // new game. A row that names an object but leaves this out therefore expects it to be carried.
    int place = 0;
    // The defaults equal the values run() sets before each row, so a row that leaves them out
    // expects both masks unchanged. The rod adds one bit to each: 4 becomes 6 and 48 becomes 56.
    int mask55 = 4, mask60 = 48;  // the exit masks the rod changes
};

const auto none = [](Part1&) {};
// Makes the change that puts object k in the player's hands. The number is captured by value
// because the returned function runs later, inside run(), when this argument is gone.
auto carrying(int k) {
    return [k](Part1& g) { g.place(k) = 0; };
}
// Does the same for any place, negative ones included: at(obj::guard, -1) takes the guard away so
// that the keys can be had.
auto at(int k, int location) {
    return [k, location](Part1& g) { g.place(k) = static_cast<int16_t>(location); };
}

// There is no space before %s because the words passed in bring their own, as in " cask". The
// spelling has to stay as the game prints it, since replies are compared exactly.
const std::string scroll_words = "You think about droping the%s, but you remember the words of the scroll.\n";
std::string with(std::string format, const std::string& word) {
    // The 2 is the length of "%s". A format without that mark would make find return npos and
    // replace throw. With " ring" the text becomes "droping the ring, but".
    format.replace(format.find("%s"), 2, word);
    return format;
}
// The reply for a word that drop does not know in the current chapter, even if the thing is
// carried. The word keeps its leading space inside the quotes, giving " pendant", while a bare
// "drop" leaves them empty.
std::string no_such_drop(const std::string& word) {
    return "To drop something you need to be carrying it, but as \"" + word +
           "\" does no exist\ncarrying it is a problem.\n";
}

class Part1TakeDrop : public ::testing::Test {
protected:
    FakeConsole con;
    // Must stay below con: members are built in the order they are declared, and the game is given
    // the console when it is built. All rows of one test share this game, which is why run()
    // resets it.
    Part1 g{con};

    // Runs one typed command and returns the reply after the echoed line.
    std::string command(const std::string& line) {
        // Throws away output left from before, so that the next take() holds this command alone.
        // The line is then typed ahead of inputcommand(), which needs it waiting.
        con.take();
        con.type(line);
        g.inputcommand();
        std::string out = con.take();
        std::string prompt = "\nEnter a command: " + line + "\n";
        // Checks the prompt and the echo for each command. It cannot be an ASSERT, which returns
        // without a value and so does not compile in a function that returns a string.
        EXPECT_EQ(out.substr(0, prompt.size()), prompt);
        // Output shorter than the prompt would put the start past the end and make substr throw.
        // The smaller of the two sizes gives an empty reply instead, and the mismatch is reported.
        return out.substr(std::min(prompt.size(), out.size()));
    }

    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Names the row in each failure below, including those raised inside command().
            SCOPED_TRACE(std::string(c.command) + " at " + std::to_string(c.location));
            // Undoes what the row before did to the objects. The two masks are put back
            // separately, as a row that takes the rod leaves them at 6 and 56.
            g.set_up_objects();
            g.location_array[55] = 4;
            g.location_array[60] = 48;
            // The location is also what tells the game which chapter's words apply: "take helmet"
            // is refused at 8 though the helmet lies there, and accepted at 29. Both fields start
            // out equal, so the checks at the end catch a change to either.
            g.current_location = g.l = static_cast<int16_t>(c.location);
            c.set(g);
            EXPECT_EQ(command(c.command), c.reply);
            if (c.object) {
                EXPECT_EQ(g.place(c.object), c.place);
            }
            // Compared for each row and not only for the rod, so a command that touches the exits
            // by mistake is noticed.
            EXPECT_EQ(g.location_array[55], c.mask55);
            EXPECT_EQ(g.location_array[60], c.mask60);
            EXPECT_EQ(g.current_location, c.location);  // nothing here moves the player
            EXPECT_EQ(g.l, c.location);                 // or redraws
        }
    }
};

// "get" and capital letters must work like "take", with the object named in small letters in the
// reply. A thing that is elsewhere or not yet found stays where it was, and a dropped one lands at
// the current location: the rope dropped at 4 has place 4. The wizard gets the same answer as
// "take" with no object. The pendant is carried from the start, yet drop does not know it.
TEST_F(Part1TakeDrop, ChapterOneTheTower) {
    run({
        {"take rope", 3, none, "You have the rope.", obj::rope, 0},
        {"get rope", 3, none, "You have the rope.", obj::rope, 0},
        {"TAKE ROPE", 3, none, "You have the rope.", obj::rope, 0},
        {"take rope", 3, carrying(obj::rope), "You are already carrying it!", obj::rope, 0},
        {"take repellant", 4, none, "You have the repellant.", obj::repellant, 0},
        {"take repellant", 3, none, "There is no repellant here!", obj::repellant, 4},
        {"take box", 5, none, "There is no box here!", obj::box, -1},
        {"take box", 5, at(obj::box, 5), "You have the box.", obj::box, 0},
        {"take scroll", 2, at(obj::scroll, 2), "You have the scroll.", obj::scroll, 0},
        {"take wizard", 3, none, "You cannot take that."},
        {"take", 3, none, "You cannot take that."},
        {"drop rope", 4, carrying(obj::rope), "You have dropped the rope.", obj::rope, 4},
        {"drop repellant", 1, carrying(obj::repellant), "You have dropped the repellant.", obj::repellant, 1},
        {"drop box", 6, carrying(obj::box), "You have dropped the box.", obj::box, 6},
        {"drop scroll", 7, carrying(obj::scroll), "You have dropped the scroll.", obj::scroll, 7},
        {"drop rope", 3, none, "You have no rope to drop", obj::rope, 3},
        {"drop scroll", 3, none, "You have no scroll to drop", obj::scroll, -1},
        {"drop pendant", 3, none, no_such_drop(" pendant"), obj::pendant, 0},
        {"drop", 3, none, no_such_drop("")},
    });
}

// The cask and the keys have keepers, who matter only when the thing is really there. At 14 the
// innkeeper refuses while the cask has place 14, but a carried cask gives "already carrying" and
// one at -1 gives "no cask here". Keys asked for in another room bring no reply at all. Dropping
// the carried cask gets the innkeeper's words at 14 and the scroll's words at 13, and it stays
// carried both times.
TEST_F(Part1TakeDrop, ChapterTwoTheCity) {
    run({
        {"take rope", 13, at(obj::rope, 13), "You have the rope.", obj::rope, 0},
        {"take sword", 15, none, "You have the sword.", obj::sword, 0},
        {"take coin", 16, none, "You have the coin.", obj::coin, 0},
        {"take coin", 15, none, "There is no coin here!", obj::coin, 16},
        {"take ring", 18, none, "There is no ring here!", obj::ring, -3},
        {"take ring", 18, at(obj::ring, 18), "You have the ring.", obj::ring, 0},
        {"take apple", 19, none, "You have the apple.", obj::apple, 0},
        {"take apple", 19, carrying(obj::apple), "You are already carrying it!", obj::apple, 0},
        // The innkeeper's cask.
        {"take cask", 14, none, "The Innkeeper will not let you.", obj::cask, 14},
        {"take cask", 14, carrying(obj::cask), "You are already carrying it!", obj::cask, 0},
        {"take cask", 14, at(obj::cask, -1), "There is no cask here!", obj::cask, -1},
        {"take cask", 13, none, "There is no cask here!", obj::cask, 14},
        // The toy ship.
        {"take ship", 20, none, "You get the ship.", obj::ship, 0},
        {"take ship", 20, carrying(obj::ship), "You are already carrying it!", obj::ship, 0},
        {"take ship", 19, none, "There is no ship here!", obj::ship, 20},
        // The guard's keys.
        {"take keys", 21, none, "The Guard will not let you have the keys.", obj::keys, 21},
        {"take keys", 21, at(obj::guard, -1), "You get the keys.", obj::keys, 0},
        {"take keys", 21, carrying(obj::keys), "You are already carrying it!", obj::keys, 0},
        {"take keys", 11, at(obj::keys, -1), "", obj::keys, -1},
        {"take keys", 18, none, "", obj::keys, 21},
        {"take helmet", 8, at(obj::helmet, 8), "You cannot take that.", obj::helmet, 8},
        {"take scroll", 8, at(obj::scroll, 8), "You cannot take that.", obj::scroll, 8},
        // Drops.
        {"drop rope", 9, carrying(obj::rope), "You have dropped the rope.", obj::rope, 9},
        {"drop sword", 10, carrying(obj::sword), "You have dropped the sword.", obj::sword, 10},
        {"drop coin", 12, carrying(obj::coin), "You have dropped the coin.", obj::coin, 12},
        {"drop coin", 12, none, "You have no coin to drop", obj::coin, 16},
        {"drop apple", 17, carrying(obj::apple), "You drop the apple.", obj::apple, 17},
        {"drop apple", 17, none, "You have no apple to drop", obj::apple, 19},
        {"drop keys", 11, carrying(obj::keys), "You drop the keys.", obj::keys, 11},
        {"drop keys", 11, none, "You have no keys to drop!", obj::keys, 21},
        // The scroll's offerings stay carried.
        {"drop cask", 14, carrying(obj::cask), "The Innkeeper says\n\"You bought it - you carry it!\"", obj::cask, 0},
        {"drop cask", 13, carrying(obj::cask), with(scroll_words, " cask"), obj::cask, 0},
        {"drop cask", 14, none, "You have no cask to drop", obj::cask, 14},
        {"drop ring", 13, carrying(obj::ring), with(scroll_words, " ring"), obj::ring, 0},
        {"drop ring", 13, none, "You have no ring to drop", obj::ring, -3},
        {"drop ship", 13, carrying(obj::ship), with(scroll_words, " ship"), obj::ship, 0},
        {"drop ship", 13, none, "You have no ship to drop!", obj::ship, 20},
        {"drop pendant", 13, none, no_such_drop(" pendant"), obj::pendant, 0},
    });
}

// The spell is refused while the bones are still in play and can be taken once they are at -1.
// "key" means the iron key here and the red key in chapter five. A helmet at -2 is not there to
// take, but drop accepts it just like a carried one.
TEST_F(Part1TakeDrop, ChapterThreeTheShip) {
    run({
        {"take rope", 39, at(obj::rope, 39), "You have the rope.", obj::rope, 0},
        {"take helmet", 29, none, "You have the helmet.", obj::helmet, 0},
        {"take helmet", 29, at(obj::helmet, -2), "There is no helmet here!", obj::helmet, -2},
        {"take map", 32, none, "You have the map.", obj::map, 0},
        {"take bones", 35, none, "You have the bones.", obj::bones, 0},
        {"take water", 34, none, "You have the water.", obj::water, 0},
        {"take bread", 36, none, "You have the bread.", obj::bread, 0},
        {"take bread", 35, none, "There is no bread here!", obj::bread, 36},
        {"take key", 36, none, "There is no key here!", obj::iron_key, -1},
        {"take key", 37, at(obj::iron_key, 37), "You have the key.", obj::iron_key, 0},
        // The ghost's spell.
        {"take spell", 35, none, "The Ghost will not let you have the spell.", obj::spell, 35},
        {"take spell", 35, at(obj::bones, -1), "You take the spell.", obj::spell, 0},
        {"take spell", 35, carrying(obj::spell), "You are already carrying it!", obj::spell, 0},
        {"take spell", 34, none, "There is no spell here!", obj::spell, 35},
        {"take sword", 23, at(obj::sword, 23), "You cannot take that.", obj::sword, 23},
        // Drops.
        {"drop rope", 24, carrying(obj::rope), "You have dropped the rope.", obj::rope, 24},
        {"drop rope", 24, none, "You have no rope to drop", obj::rope, 3},
        {"drop map", 28, carrying(obj::map), "You drop the map.", obj::map, 28},
        {"drop bones", 28, carrying(obj::bones), "You drop the bones.", obj::bones, 28},
        {"drop water", 28, carrying(obj::water), "You drop the water.", obj::water, 28},
        {"drop spell", 28, carrying(obj::spell), "You drop the spell.", obj::spell, 28},
        {"drop bread", 28, carrying(obj::bread), "You drop the bread.", obj::bread, 28},
        {"drop key", 28, carrying(obj::iron_key), "You drop the key.", obj::iron_key, 28},
        {"drop key", 28, none, "You have no key to drop", obj::iron_key, -1},
        {"drop water", 28, none, "You have no water to drop", obj::water, 34},
        // The helmet, also when worn.
        {"drop helmet", 30, at(obj::helmet, -2), "You drop the helmet.", obj::helmet, 30},
        {"drop helmet", 30, carrying(obj::helmet), "You drop the helmet.", obj::helmet, 30},
        {"drop helmet", 29, none, "You have no helmet to drop", obj::helmet, 29},
    });
}

// The two verbs know different words here: the helmet can be taken but not dropped, even when
// carried. The rope cannot be taken although it lies in the same room.
TEST_F(Part1TakeDrop, ChapterFourTheIsland) {
    run({
        {"take dagger", 42, none, "You have the dagger.", obj::dagger, 0},
        {"take helmet", 40, at(obj::helmet, 40), "You have the helmet.", obj::helmet, 0},
        {"take bottle", 43, none, "You have the bottle.", obj::bottle, 0},
        {"take goatskull", 47, none, "You have the goatskull.", obj::goatskull, 0},
        {"take pendulum", 49, none, "You have the pendulum.", obj::pendulum, 0},
        {"take pendulum", 48, none, "There is no pendulum here!", obj::pendulum, 49},
        {"take rope", 40, at(obj::rope, 40), "You cannot take that.", obj::rope, 40},
        {"drop dagger", 41, carrying(obj::dagger), "You drop the dagger.", obj::dagger, 41},
        {"drop bottle", 41, carrying(obj::bottle), "You drop the bottle.", obj::bottle, 41},
        {"drop goatskull", 41, carrying(obj::goatskull), "You drop the goatskull.", obj::goatskull, 41},
        {"drop pendulum", 41, carrying(obj::pendulum), "You drop the pendulum.", obj::pendulum, 41},
        {"drop pendulum", 41, none, "You have no pendulum to drop!", obj::pendulum, 49},
        {"drop dagger", 41, none, "You have no dagger to drop!", obj::dagger, 42},
        {"drop bottle", 41, none, "You have no bottle to drop!", obj::bottle, 43},
        {"drop goatskull", 41, none, "You have no goatskull to drop!", obj::goatskull, 47},
        {"drop helmet", 41, carrying(obj::helmet), no_such_drop(" helmet"), obj::helmet, 0},
    });
}

// Taking the rod raises the masks to 6 and 56 and dropping it brings back 4 and 48. The row that
// drops a rod nobody carries starts from 6 and 56 and must leave them so, which shows that the
// masks change only with a drop that succeeds.
TEST_F(Part1TakeDrop, ChapterFiveTheCastle) {
    run({
        {"take hammer", 50, none, "You have the hammer.", obj::hammer, 0},
        {"take key", 52, none, "There is no key here!", obj::red_key, -1},
        {"take key", 52, at(obj::red_key, 52), "You have the key.", obj::red_key, 0},
        {"take herbs", 59, none, "You have the herbs.", obj::herbs, 0},
        {"take diamond", 54, none, "You have the diamond.", obj::diamond, 0},
        {"take diamond", 53, none, "There are no diamonds here!", obj::diamond, 54},
        {"take diamond", 53, carrying(obj::diamond), "You are already carrying it!", obj::diamond, 0},
        {"take lockpicks", 56, none, "There are no lockpicks here!", obj::lockpicks, -1},
        {"take lockpicks", 56, at(obj::lockpicks, 56), "You have the lockpicks.", obj::lockpicks, 0},
        {"take rope", 50, at(obj::rope, 50), "You cannot take that.", obj::rope, 50},
        // The rod and the two exit lines it changes.
        {"take rod", 58, none, "You have the rod.", obj::rod, 0, 6, 56},
        {"take rod", 58, carrying(obj::rod), "You are already carrying it!", obj::rod, 0},
        {"take rod", 57, none, "There is no rod here!", obj::rod, 58},
        {"drop rod", 51, [](Part1& g) { g.place(obj::rod) = 0; g.location_array[55] = 6; g.location_array[60] = 56; },
         "You drop the rod.", obj::rod, 51},
        {"drop rod", 51, [](Part1& g) { g.location_array[55] = 6; g.location_array[60] = 56; },
         "You have no rod to drop!", obj::rod, 58, 6, 56},
        // Drops.
        {"drop hammer", 53, carrying(obj::hammer), "You drop the hammer.", obj::hammer, 53},
        {"drop hammer", 53, none, "You have no hammer to drop!", obj::hammer, 50},
        {"drop key", 53, carrying(obj::red_key), "You drop the key.", obj::red_key, 53},
        {"drop key", 53, none, "You have no key to drop!", obj::red_key, -1},
        {"drop herbs", 53, carrying(obj::herbs), "You drop the herbs.", obj::herbs, 53},
        {"drop herbs", 53, none, "You have no herbs to drop!", obj::herbs, 59},
        {"drop diamond", 53, carrying(obj::diamond), "You drop the diamond.", obj::diamond, 53},
        {"drop diamond", 53, none, "You have no diamond to drop", obj::diamond, 54},
        {"drop lockpicks", 53, carrying(obj::lockpicks), "You drop the lockpicks.", obj::lockpicks, 53},
        {"drop lockpicks", 53, none, "You have no lockpicks to drop", obj::lockpicks, -1},
        {"drop rope", 53, carrying(obj::rope), no_such_drop(" rope"), obj::rope, 0},
    });
}

// Taking the rod, dropping it and taking it again, anywhere in the castle.
TEST_F(Part1TakeDrop, RodMasksFollowTheRod) {
    // Done once, before the loop, so that each step goes on from where the one before left the
    // rod.
    g.set_up_objects();
    g.location_array[55] = 4;
    g.location_array[60] = 48;
    struct Step {
        int location;
        const char* line;
        int mask55, mask60;
    };
    // The rod is taken at 58, where it starts, and dropped at 60, which becomes its place, so the
    // next take has to happen at 60 as well. The last step asks for it at 61 while it is already
    // carried, and the masks must stay raised.
    const Step steps[] = {
        {58, "take rod", 6, 56}, {60, "drop rod", 4, 48}, {60, "take rod", 6, 56}, {61, "take rod", 6, 56},
    };
    for (const Step& s : steps) {
        g.current_location = g.l = static_cast<int16_t>(s.location);
        command(s.line);
        // The message names the step, since no trace is set in this loop. The reply is not
        // compared here, only the masks.
        EXPECT_EQ(g.location_array[55], s.mask55) << s.line << " at " << s.location;
        EXPECT_EQ(g.location_array[60], s.mask60) << s.line << " at " << s.location;
    }
}

}  // namespace
