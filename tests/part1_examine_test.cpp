// Part one: examine, read, eat and the hidden verb, played command by command on a
// world set up by hand for each case.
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

// Inheriting from Part1Game lets the tests use at, put, command, g and con as their own members.
// It also means one world per test, so tests that loop over a table have to call reset for each
// row.
class Part1ExamineTest : public ::testing::Test, protected test::Part1Game {};

// One row: where the player stands, where the objects are, the command and the exact reply. An
// empty expected text means that the game must say nothing.
struct Case {
    const char* name;
    int16_t at;
    // Objects paired with their places. In these rows 0 means carried, and an object left out is
    // out of play, which is how rows such as "bones thrown" are written.
    Places places;
    const char* command;
    const char* expected;
    // A plain function pointer that rows may leave out. Those that set a flag write +[] because
    // the plus turns a lambda without captures into such a pointer.
    void (*setup)(Part1&) = nullptr;
};

// Rows that only describe: every one of them leaves the world as it was.
TEST_F(Part1ExamineTest, DescriptionsAndNotFoundReplies) {
    // The same word is answered differently from chapter to chapter, so the location chooses the
    // reply as much as the object does: the rope is "sturdy" at 1 and 11 but "sturdy." at 39. Odd
    // stops and double blanks are part of the expected text. Some objects count when carried,
    // others only when they lie in the room: keys at 0 are described, a cell lock or gong at 0 is
    // not found. For the ship and castle doors, flag 0 is closed and 1 is open, while the rows for
    // a locked door leave the flag at its starting value.
    const Case cases[] = {
        // chapter I
        {"rope carried", 1, {{obj::rope, 0}}, "examine rope", "The rope is sturdy"},
        {"x is examine", 1, {{obj::rope, 1}}, "x rope", "The rope is sturdy"},
        {"lady by her name", 2, {{obj::lady, 2}}, "x caroline", "A real fit bird"},
        {"lady", 2, {{obj::lady, 2}}, "x lady", "A real fit bird"},
        {"lady elsewhere", 3, {{obj::lady, 2}}, "x lady", "I cannot find lady."},
        {"repellant label", 1, {{obj::repellant, 0}}, "x repellant",
         "The label says \"ACME Arachnid Destroyer\"."},
        {"repellant gone: two stops", 1, {}, "x repellant", "I cannot find repellant.."},
        {"spiders gone: two stops", 3, {}, "x taranchulas", "I cannot find taranchulas.."},
        {"box not found", 5, {}, "x box", "I cannot find a box."},
        {"scroll", 4, {{obj::scroll, 4}}, "x scroll", "The scroll has some writing on it."},
        {"no such word in the tower", 1, {}, "x door", "I cannot see \" door\" here."},
        {"no word at all", 1, {}, "examine", "I cannot see \"\" here."},
        // chapter II
        {"rope in the city", 11, {{obj::rope, 0}}, "x rope", "The rope is sturdy"},
        {"cask", 13, {{obj::cask, 13}}, "x cask", "It looks very bouyant."},
        {"cell lock here", 21, {{obj::cell_lock, 21}}, "x lock", "If you can unlock this you'll be free."},
        {"cell lock only here", 20, {{obj::cell_lock, 0}}, "x lock", "I cannot find lock."},
        {"guard elsewhere", 20, {{obj::guard, 21}}, "x guard", "I cannot find the guard."},
        {"statue with the sword", 11, {{obj::statue, 11}, {obj::sword, 15}}, "x statue",
         "The statue is holding a sword."},
        {"statue without the sword", 11, {{obj::statue, 11}, {obj::sword, 0}}, "x statue",
         "The statue is not holding a sword."},
        {"sword", 15, {{obj::sword, 0}}, "x sword",
         "A sword. An engraving on the side says:\n \"Bob's slay-o-matic, one stab and their dead\""},
        {"lady in the city", 8, {{obj::lady, 8}}, "x lady", "She is being counselled by her courtiers."},
        {"keys", 20, {{obj::keys, 0}}, "x keys", "Keys to the prison cell."},
        {"box has no row in the city", 8, {{obj::box, 0}}, "x box", "I cannot see \" box\" here."},
        // chapter III
        {"rope on the ship has a stop", 39, {{obj::rope, 39}}, "x rope", "The rope is sturdy."},
        {"wheel elsewhere", 24, {}, "x wheel", "I cannot find the ships wheel."},
        {"helmet worn", 30, {{obj::helmet, worn}}, "x helmet", "A magical helmet."},
        {"bones carried", 38, {{obj::bones, 0}}, "x bones", "A pile of human bones."},
        {"bones thrown", 38, {}, "x bones", "I cannot find a bones."},
        {"door at the magic door", 33, {{obj::magic_door, 33}}, "x door", "The door seems to be locked by magic."},
        {"ship door locked", 37, {{obj::ship_door, 37}}, "x door", "The door is locked."},
        {"ship door closed", 37, {}, "x door", "The door is closed.", +[](Part1& g) { g.ship_door_flag() = 0; }},
        {"ship door open", 37, {}, "x door", "The door is open.", +[](Part1& g) { g.ship_door_flag() = 1; }},
        {"no door on deck", 25, {{obj::ship_door, 37}}, "x door", "I cannot find a door."},
        {"magic door gone: nothing", 33, {}, "x door", ""},
        {"spell carried", 35, {{obj::spell, 0}}, "x spell",
         "Standerd, generic magic spell. It will probably work in most magical situations"},
        {"spell by the ghost", 35, {{obj::spell, 35}, {obj::ghost, 35}}, "x spell",
         "The Ghost will not let you see it."},
        {"spell lying here, ghost gone", 35, {{obj::spell, 35}}, "x spell", "The Ghost will not let you see it."},
        {"spell used", 35, {}, "x spell", "I cannot find the spell."},
        {"iron key", 36, {{obj::iron_key, 0}}, "x key", "Key."},
        {"message elsewhere", 30, {{obj::message, 31}}, "x message", "I cannot see a message."},
        {"abdul gone", 38, {}, "x abdul", "Abdul is not here"},
        // chapter IV
        {"helmet on the island", 41, {{obj::helmet, worn}}, "x helmet", "A magical helmet."},
        {"dagger gone", 41, {}, "x dagger", "The dagger is not here"},
        {"bottle gone: two blanks", 42, {}, "x bottle", "I cannot find the  bottle."},
        {"troll gone", 44, {}, "x troll", "You can tell by the lack the smell that the troll is not here."},
        {"goat gone", 44, {}, "x goat", "I cannot see a goat here"},
        {"shrine door", 46, {{obj::shrine_door, 46}}, "x door", "It is locked."},
        {"shrine door elsewhere", 45, {{obj::shrine_door, 46}}, "x door", "There doesn't seem to be a door here."},
        {"genie gone", 42, {}, "x genie", "The Genie is not here."},
        {"barrier", 47, {{obj::barrier, 47}}, "x barrier",
         "You need some magical protection. With the protection you would be\nable to head east."},
        {"pendulum absent", 49, {}, "x pendulum", "I cannot find the pendulum."},
        // chapter V
        {"helmet has no row in the castle", 50, {{obj::helmet, worn}}, "x helmet", "I cannot see \" helmet\" here."},
        {"gong only here", 50, {{obj::gong, 0}}, "x gong", "I cannot find the  gong."},
        {"drawbridge up", 50, {{obj::drawbridge, 50}}, "x drawbridge", "It is up."},
        {"drawbridge down", 50, {{obj::drawbridge, 50}}, "x drawbridge", "It is down.",
         +[](Part1& g) { g.drawbridge_flag() = 0; }},
        {"drawbridge elsewhere", 51, {{obj::drawbridge, 50}}, "x drawbridge", "I see no drawbridge here."},
        {"bookcase found already", 53, {{obj::bookcase, 53}}, "x bookcase", "You find nothing new.",
         +[](Part1& g) { g.secret_door_flag() = 1; }},
        {"bookcase elsewhere", 54, {{obj::bookcase, 53}}, "x bookcase", "There is no bookcase here."},
        {"secret door found", 53, {{obj::secret_door, 53}}, "x door",
         "The door is secret, shhh! Don't tell any one.", +[](Part1& g) { g.secret_door_flag() = 0; }},
        {"secret door not found: nothing", 53, {}, "x door", ""},
        {"castle door locked", 57, {{obj::castle_door, 57}}, "x door", "The door is locked."},
        {"castle door closed", 57, {{obj::castle_door, 57}}, "x door", "The door is closed.",
         +[](Part1& g) { g.castle_door_flag() = 0; }},
        {"castle door open", 57, {{obj::castle_door, 57}}, "x door", "The door is open.",
         +[](Part1& g) { g.castle_door_flag() = 1; }},
        {"no door in the kitchen", 60, {}, "x door", "I cannot find a door."},
        {"skeleton without the rod", 55, {{obj::skeleton, 55}, {obj::rod, 56}}, "x skeleton",
         "He is blocking the exit to the east."},
        {"skeleton with the rod", 55, {{obj::skeleton, 55}, {obj::rod, 0}}, "x skeleton",
         "The sekeleton is hiding in the corner."},
        {"herbs", 58, {{obj::herbs, 0}}, "x herbs", "These herbs would be good for cooking."},
        {"sturdy lock", 61, {{obj::sturdy_lock, 61}}, "x lock",
         "This is one of the biggest, meanest locks you have ever seen."},
        {"sturdy lock elsewhere", 60, {{obj::sturdy_lock, 61}}, "x lock", "I cannot find the lock here."},
        {"jade elsewhere", 60, {{obj::jade, 61}}, "x jade", "I cannot find Jade here."},
        {"pendulum in the castle", 52, {{obj::pendulum, 0}}, "x pendulum",
         "The Pendulum of Fate has a clear ring of glass in its center."},
        {"iqthaqua", 61, {{obj::iqthaqua, 61}}, "x iqthaqua",
         "The Evil Wind Lord Ikthakua, sorry... erm... Ithaka, damn no... never\n"
         "could get the hang of his name... Iqthaqw... Iqthaqua, ah _THAT'S_ it."},
        {"iqthaqua not yet come", 61, {}, "x iqthaqua", "I cannot find Iqthaqua here."},
        {"red key gone", 57, {}, "x key", "There doesn't seem to be a key here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes first, because it undoes the places and flags of the row before; at, put and setup
        // then build on a fresh world.
        reset();
        at(c.at);
        put(c.places);
        if (c.setup) c.setup(g);
        // Taken after setup, so that the row's own preparations do not count as a change made by
        // the command.
        Tables before = tables();
        EXPECT_EQ(command(c.command), c.expected);
        // A failure here reports only that the tables differ, so the trace with the row's name is
        // what tells which description moved something.
        EXPECT_TRUE(tables() == before);
        // Looking at a thing must not start a scene either; the rows that do so have tests of
        // their own below.
        EXPECT_TRUE(started.empty());
    }
}

// Examining the baron places the box in his room each time, whatever has become of it since. This
// is a side effect, so it cannot be a row in the table above.
TEST_F(Part1ExamineTest, BaronBringsTheBoxBackEveryTime) {
    const char* baron = "He is dead.\nIqthaqua, who is flying off into the distance killed him.\nYou find a box.";
    at(5);
    put({{obj::baron, 5}});
    EXPECT_EQ(command("x baron"), baron);
    EXPECT_EQ(g.place(obj::box), 5);
    // Pretends the player has picked the box up. The next look must take it out of his hands and
    // back to 5, with the same reply as the first time.
    g.place(obj::box) = carried;
    EXPECT_EQ(command("x baron"), baron);
    EXPECT_EQ(g.place(obj::box), 5);
    // From another room the baron is not found, and the box has to stay at 5 instead of following
    // the player to 4.
    at(4);
    EXPECT_EQ(command("x baron"), "I cannot find baron..");
    EXPECT_EQ(g.place(obj::box), 5);
}

// The first look sets the flag to 0 and brings the door to 53; later looks only say that there is
// nothing new. The table above gets the same answer with the flag at 1, so both values count as
// found.
TEST_F(Part1ExamineTest, BookcaseGivesAwayTheSecretDoorOnce) {
    at(53);
    put({{obj::bookcase, 53}});
    EXPECT_EQ(command("examine bookcase"), "You find a secret door.");
    EXPECT_EQ(g.secret_door_flag(), 0);
    EXPECT_EQ(g.place(obj::secret_door), 53);
    // Works only because the first look has placed the door: with no door there, the same command
    // at 53 says nothing, as a row above shows.
    EXPECT_EQ(command("examine door"), "The door is secret, shhh! Don't tell any one.");
    EXPECT_EQ(command("examine bookcase"), "You find nothing new.");
    // The second look must leave the flag as it was.
    EXPECT_EQ(g.secret_door_flag(), 0);
}

TEST_F(Part1ExamineTest, JadesPictureRunsFromTheGameDirectory) {
    at(61);
    put({{obj::jade, 61}});
    // Takes the place of the usual spawner, so it records the name itself. The result of -1 plays
    // the case where the picture cannot be started, and the empty reply below shows that the
    // player is not told.
    g.spawner = [this](const std::string&, const std::string& name) {
        started.push_back(name);
        return -1;  // not found: nothing is said about it
    };
    // The count is compared with its value just before the command, so text mode calls made while
    // the game was being set up do not matter.
    int modes = con.textmodes;
    EXPECT_EQ(command("x jade"), "");
    EXPECT_EQ(started, std::vector<std::string>{"AMAZON.EXE"});
    // Text mode is set exactly once, even though the program did not start.
    EXPECT_EQ(con.textmodes, modes + 1);
    EXPECT_EQ(con.clears, 0);
    EXPECT_EQ(g.l, 61);
}

TEST_F(Part1ExamineTest, RedKeyLabel) {
    at(57);
    put({{obj::red_key, 0}});
    std::string label = command("x key");
    // rfind with position 0 can match only at the very beginning, so this asks whether the label
    // starts with the line, without searching the rest.
    EXPECT_EQ(label.rfind("It has a label attached:\n", 0), 0u) << label;
    // The line end of the heading is one of the four. Beyond the heading, only the number of lines
    // and two names are fixed, which leaves the rest of the wording free.
    EXPECT_EQ(std::count(label.begin(), label.end(), '\n'), 4) << label;
    EXPECT_NE(label.find("Iqthaqua"), std::string::npos);
    EXPECT_NE(label.find("Entropy"), std::string::npos);
}

// The two rows that end a chapter: looking into the pendulum on the island, and reading
// the scroll in the tower once the spiders are dead and the rope is in hand.
TEST_F(Part1ExamineTest, ChapterEnds) {
    // A row here names the scene that must start and the location that opens the next chapter, in
    // place of a reply.
    struct End {
        const char* name;
        int16_t at;
        Places places;
        const char* command;
        const char* scene;
        int16_t next;
    };
    // The pendulum works when carried, here from 45, or when lying in the player's room, here 49.
    // The scroll rows leave the spiders unplaced and carry the rope, the two conditions that the
    // Reading test breaks one at a time.
    const End ends[] = {
        {"pendulum carried", 45, {{obj::pendulum, 0}}, "x pendulum", "cut4.exe", 50},
        {"pendulum here", 49, {{obj::pendulum, 49}}, "examine pendulum", "cut4.exe", 50},
        {"scroll carried", 4, {{obj::scroll, 0}, {obj::rope, 0}}, "read scroll", "cut1.exe", 8},
        {"scroll here", 4, {{obj::scroll, 4}, {obj::rope, 0}}, "read scroll", "cut1.exe", 8},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        // Has to clear the list of started programs as well as the world, or the second row would
        // find two scenes where it expects one.
        reset();
        at(e.at);
        put(e.places);
        // The command adds no text of its own; the scene alone marks the end of the chapter.
        EXPECT_EQ(command(e.command), "");
        EXPECT_EQ(started, std::vector<std::string>{e.scene});
        // Both ways of reaching an object lead to the same place: 50 for the pendulum, 8 for the
        // scroll.
        EXPECT_EQ(g.current_location, e.next);
    }
}

TEST_F(Part1ExamineTest, Reading) {
    // The first two rows each break one condition of the chapter end. The spiders stand at 3 and
    // the player at 4, so it is enough that they are still in play; they need not be in the room.
    // When the scroll is missing, the stop at the end of the reply depends on the spiders: there
    // with them, absent without them. Words are also tied to chapters: a carried scroll cannot be
    // read at 30, nor a carried message at 9, and at 41 and 55 reading says nothing.
    const Case cases[] = {
        {"spiders still there", 4, {{obj::scroll, 0}, {obj::rope, 0}, {obj::taranchulas, 3}}, "read scroll",
         "You are too busy to be reading the scroll.\n"},
        {"rope not carried", 4, {{obj::scroll, 0}, {obj::rope, 4}}, "read scroll",
         "You are too busy to be reading the scroll.\n"},
        {"no scroll, spiders there", 4, {{obj::taranchulas, 3}}, "read scroll", "I cannot see the scroll here."},
        {"no scroll, spiders gone: no stop", 4, {{obj::rope, 0}}, "read scroll", "I cannot see the scroll here"},
        {"other word in the tower", 4, {{obj::rope, 0}}, "read rope", "That cannot be read."},
        {"no word", 4, {}, "read", "That cannot be read."},
        {"scroll absent in the city", 9, {}, "read scroll", "I cannot see the scroll here."},
        {"scroll on the ship", 30, {{obj::scroll, 0}}, "read scroll", "That cannot be read."},
        {"message absent", 30, {}, "read message", "I cannot see the message here"},
        {"message in the city", 9, {{obj::message, 0}}, "read message", "That cannot be read."},
        {"nothing is read on the island", 41, {{obj::scroll, 0}}, "read scroll", ""},
        {"nor in the castle", 55, {{obj::message, 0}}, "read message", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        at(c.at);
        put(c.places);
        // Taken after the objects are placed, so only the read command can make the tables differ.
        Tables before = tables();
        EXPECT_EQ(command(c.command), c.expected);
        EXPECT_TRUE(tables() == before);
        // This matters most for the "too busy" rows, which are one condition away from starting
        // cut1.exe.
        EXPECT_TRUE(started.empty());
    }
}

// Checks the opening, the number of lines and the words a player needs, and leaves the remaining
// wording open. The two texts are read one after the other in the same world.
TEST_F(Part1ExamineTest, VerseAndMessage) {
    at(9);
    put({{obj::scroll, 0}});
    std::string verse = command("read scroll");
    EXPECT_EQ(verse.rfind("The scroll reads:\n", 0), 0u) << verse;
    // Five line ends including the heading's, so four belong to the verse.
    EXPECT_EQ(std::count(verse.begin(), verse.end(), '\n'), 5) << verse;
    // These are the three offerings that have to be thrown to finish chapter II, so the verse must
    // name each of them for the player to know.
    for (const char* offering : {"ship", "ring", "cask"}) EXPECT_NE(verse.find(offering), std::string::npos);

    // There is no reset here: the scroll stays carried while the player moves on to the ship, and
    // only the message is added, lying in the room.
    at(30);
    put({{obj::message, 30}});
    std::string message = command("read message");
    EXPECT_EQ(message.rfind("The message reads:\n", 0), 0u) << message;
    // One line end for the heading and one for the message itself.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
    EXPECT_NE(message.find("Abdul"), std::string::npos);
}

// One command changes two objects: the bread goes out of play and the iron key goes straight into
// the player's hands, with no need to take it.
TEST_F(Part1ExamineTest, EatingTheBreadFindsTheIronKey) {
    at(36);
    put({{obj::bread, 36}});
    EXPECT_EQ(command("eat bread"), "You eat the bread, you find a key inside it.\n");
    EXPECT_EQ(g.place(obj::iron_key), carried);
    EXPECT_EQ(g.place(obj::bread), out_of_play);
    // With the bread out of play the same command is refused, so the key cannot be won a second
    // time.
    EXPECT_EQ(command("eat bread"), "There is no bread to eat!");
    // The apple was not placed anywhere, yet the reply does not say it is missing: a word other
    // than bread gets this answer without regard to where the thing is.
    EXPECT_EQ(command("eat apple"), "The apple cannot be eaten.");
    // With no word typed, the gap closes up to a single blank instead of two. This fits a word
    // that carries its own leading blank, as in the " door" reply of the examine rows.
    EXPECT_EQ(command("eat"), "The cannot be eaten.");
    // the bread carried, in another chapter
    reset();
    // Location 2 is in the tower, far from the bread's room at 36, so eating depends only on
    // having the bread and not on the chapter.
    at(2);
    put({{obj::bread, 0}});
    EXPECT_EQ(command("eat bread"), "You eat the bread, you find a key inside it.\n");
    // Meaningful only because of the reset, which has taken away the key won in the first half.
    EXPECT_EQ(g.place(obj::iron_key), carried);
}

// The lady and Jade have to be in the player's own room. Place 0, carried, does not count as here
// for the lady, though it is enough to examine a rope. Another word, or none, gets the general
// refusal.
TEST_F(Part1ExamineTest, HiddenVerbChangesNothing) {
    const Case cases[] = {
        {"lady here", 2, {{obj::lady, 2}}, "fuck lady", "She is to upset at the moment."},
        {"lady carried is not here", 2, {{obj::lady, 0}}, "fuck lady", "There is no lady here!"},
        {"lady gone", 2, {{obj::lady, 8}}, "fuck lady", "There is no lady here!"},
        {"jade", 61, {{obj::jade, 61}}, "fuck jade", "You discover an effective contraceptive - jail bars."},
        {"jade elsewhere", 60, {{obj::jade, 61}}, "fuck jade", "There is no jade here!"},
        {"lock", 61, {{obj::sturdy_lock, 61}}, "fuck lock", "Jade says\n\"Do me instead.\""},
        {"anything else", 61, {{obj::jade, 61}}, "fuck rope", "You are not capable of doing that!"},
        {"nothing", 3, {}, "fuck", "You are not capable of doing that!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        at(c.at);
        put(c.places);
        // The snapshot comes after put, so the comparison below covers only what the command did,
        // for accepted and refused words alike.
        Tables before = tables();
        EXPECT_EQ(command(c.command), c.expected);
        EXPECT_TRUE(tables() == before);
    }
}

}  // namespace
}  // namespace kest
