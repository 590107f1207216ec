// Walks across part one's five maps: the tower through the real program, the later
// chapters (reached only through their puzzles) in a game set up at their first
// location, with the gates opened by hand where a puzzle would open them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part1.h"
#include "run_program.h"

using kest::Part1;
using kest::test::FakeConsole;
namespace obj = kest::obj;

namespace {

// Ends the reply when the guard steps in. The steps that expect it also queue a key press through
// `before`.
const std::string press_key = "\n\t\t\t[PRESS ANY KEY]";

// One typed command, where it leaves the player, and what it answers (the reply up to
// the next prompt; a move answers nothing and the location is described anew).
struct Step {
    const char* command;
    // Equal to the current location when the command does not move the player. The tower test
    // compares the two to decide which form of output to look for.
    int to;
    std::string reply = "";
    // Runs just before the command in `Part1ChapterWalk::walk`, and what it changes stays changed
    // for the later steps. The tower test drives a separate process and ignores it.
    std::function<void(Part1&)> before = nullptr;  // what a puzzle would have done
};

// Plays the whole walk as one scripted run, then reads the transcript from front to back. Steps
// depend on each other: the rope is taken at 3 and dropped at 2, so the inventory that follows
// shows only the repellant and the pendant.
TEST(Part1Walk, TheTowerThroughTheRealProgram) {
    const std::vector<Step> walk = {
        {"n", 2},
        {"s", 1},
        {"w", 1, "You cannot go West.\n"},
        {"u", 6},
        {"up", 7},
        {"u", 7, "You cannot go Up.\n"},
        {"d", 6},
        {"u", 7},
        {"w", 4},
        {"u", 5},
        {"e", 5, "You cannot go East.\n"},
        {"down", 4},
        {"take repellant", 4, "You have the repellant."},
        {"d", 3},
        {"take rope", 3, "You have the rope."},
        {"get rope", 3, "You are already carrying it!"},
        {"n", 3, "You cannot go North.\n"},
        {"d", 2},
        {"drop rope", 2, "You have dropped the rope."},
        {"i", 2, "\nYou are Carrying :\n\tSome spider REPELLANT\n\ta mysterious PENDANT\n"},
        {"take wizard", 2, "You cannot take that."},
        {"u", 3},
        {"w", 3, "You cannot go West.\n"},
        {"d", 2},
        {"s", 1},
        {"u", 6},
        {"w", 3},
        {"s", 3, "You cannot go south.\n"},
        {"d", 2},
        {"down", 2, "You cannot go Down.\n"},
        {"s", 1},
        {"d", 1, "You cannot go Down.\n"},
    };
    std::string script;
    for (const Step& s : walk) script += std::string(s.command) + "\n";
    script += "quit\n";

    kest::test::TempGameDir dir;
    kest::test::Run run = kest::test::run_program(dir.path(), "./part1", script);
    ASSERT_EQ(run.status, 0) << run.out;

    // Each command's echo, then its reply or the new location's object list and exit line.
    size_t at = run.out.find("\n(1):Exits:  ");
    // Reading starts at the first location's exit line, so nothing printed earlier can be taken
    // for the answer to a command.
    ASSERT_NE(at, std::string::npos) << run.out;
    int where = 1;
    for (const Step& s : walk) {
        std::string echo = "Enter a command: " + std::string(s.command) + "\n";
        // The search goes on from the end of the last echo, so each of the repeated commands, such
        // as "u", is matched to its own turn and not to an earlier one.
        size_t found = run.out.find(echo, at);
        ASSERT_NE(found, std::string::npos) << "no prompt for " << s.command << " at " << where;
        at = found + echo.size();
        size_t next_prompt = run.out.find("Enter a command: ", at);
        std::string answer = run.out.substr(at, next_prompt - at);
        // The added newline belongs to the next prompt, which begins on a new line. "take rope"
        // must therefore give "You have the rope." and one newline, with no description after it.
        if (s.to == where) {
            // Nothing is described again: the reply, then the next prompt on a new line.
            EXPECT_EQ(answer, s.reply + "\n") << s.command << " at " << where;
        } else {
            // After a move only the list heading and the exit line are checked, so the prose may
            // change freely. The number in the exit line proves the arrival: "n" from 1 needs
            // "(2)".
            std::string exits = "\n(" + std::to_string(s.to) + "):Exits:  ";
            EXPECT_NE(answer.find("\n\nYou can see : \n"), std::string::npos) << s.command << " at " << where;
            EXPECT_NE(answer.find(exits), std::string::npos) << s.command << " at " << where << ": " << answer;
        }
        where = s.to;
    }
    // The repellant lay on the third floor; the rope was left on the first.
    EXPECT_NE(run.out.find("You can see : \n\tLADY Caroline\n\tTARANCHULAS\n\tA coil Of ROPE\n\n(2):Exits:  "),
              std::string::npos);
    // These searches cover the whole transcript, so they show that a list appeared at some point,
    // not when.
    EXPECT_NE(run.out.find("You can see : \n\tSome spider REPELLANT\n\n(4):Exits:  "), std::string::npos);
    EXPECT_NE(run.out.find("You can see : \n\tA dead WIZARD\n\n(3):Exits:  "), std::string::npos);
}

class Part1ChapterWalk : public ::testing::Test {
protected:
    // Must be declared before `g`, which is constructed with a reference to it; members are
    // initialised in order of declaration.
    FakeConsole con;
    Part1 g{con};

    void walk(int start, const std::vector<Step>& steps) {
        g.set_up_objects();
        // These values keep the four gates shut until a step changes them. The ship, castle and
        // secret doors open at 1, but the drawbridge opens at 0. A shut secret door answers
        // differently at 3 (no exit at all) and at 0 (a door to walk into).
        g.ship_door_flag() = 2;
        g.secret_door_flag() = 3;
        g.castle_door_flag() = 2;
        g.drawbridge_flag() = 2;
        g.current_location = static_cast<int16_t>(start);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.command) + " at " + std::to_string(g.current_location));
            // Has to come before `l` is set, because a hook may move the player, as the genie step
            // does. The trace above still names the location before that move.
            if (s.before) s.before(g);
            g.l = g.current_location;  // described, as the main loop does
            // Throws away earlier output, so that the text taken after the command holds that turn
            // alone.
            con.take();
            con.type(s.command);
            g.inputcommand();
            std::string prompt = "\nEnter a command: " + std::string(s.command) + "\n";
            std::string out = con.take();
            // Stops the walk if the prompt is wrong or cut short; `substr(prompt.size())` on a
            // shorter string would throw.
            ASSERT_EQ(out.substr(0, prompt.size()), prompt);
            EXPECT_EQ(out.substr(prompt.size()), s.reply);
            // A wrong location ends the walk, since every later step starts from this one. A wrong
            // reply is only recorded and the walk goes on.
            ASSERT_EQ(g.current_location, s.to);
        }
    }
};

// Makes a `before` hook that moves object k. The codes used here are a location number for lying
// there, 0 for carried, -1 for used up or gone and -2 for worn. Both numbers are captured by
// value, so the hook outlives this call.
auto set_place(int k, int code) {
    return [k, code](Part1& g) { g.place(k) = static_cast<int16_t>(code); };
}

// Tries the guard below the statue with each mix of goods. The sword alone is put back, so it can
// be taken again; the apple alone passes; both together lead to the cell at 21. Once the apple's
// place is -1 the climb is refused, though the rope is still tied.
TEST_F(Part1ChapterWalk, TheCity) {
    // The cast is needed to reach `press`, which belongs to the fake console, through the game's
    // own console reference.
    const auto key = [](Part1& g) { static_cast<FakeConsole&>(g.con).press(' '); };
    walk(8, {
                {"n", 17},
                {"n", 14},
                {"take cask", 14, "The Innkeeper will not let you."},
                {"s", 17},
                {"e", 10},
                {"e", 16},
                {"take coin", 16, "You have the coin."},
                {"w", 10},
                {"s", 9},
                {"s", 18},
                {"n", 9},
                {"n", 10},
                {"n", 11},
                {"u", 11, "You cannot get a foothold to climb the statue.\n"},
                {"up", 15, "", set_place(obj::rope, -1)},  // tied to the statue
                {"take sword", 15, "You have the sword."},
                {"d", 11, "A guard takes the sword off you and places it back on the statue.\n" + press_key, key},
                {"s", 10},
                {"w", 17},
                {"s", 8},
                {"w", 12},
                {"w", 13},
                {"e", 12},
                {"s", 19},
                {"take apple", 19, "You have the apple."},
                {"u", 20},
                {"down", 19},
                {"n", 12},
                {"e", 8},
                {"e", 9},
                {"n", 10},
                {"n", 11},
                {"u", 15},
                {"d", 11},  // the apple alone: the guard lets it be
                {"u", 15},
                {"take sword", 15, "You have the sword."},
                {"d", 21, "A guard arrests you and locks you in a cell.\n" + press_key, key},
                {"take keys", 21, "The Guard will not let you have the keys."},
                {"s", 21, "You cannot go south.\n"},
                {"s", 11, "", set_place(obj::keys, -1)},  // used on the cell lock
                {"u", 11, "You see no reason to climb the statue again.\n", set_place(obj::apple, -1)},
            });
}

// The rope serves two routes from 23: it lies at 39 for the climb up, and only when it is tied
// (-1) does "d" lead to 36. While it is carried, "d" is refused. The door at 37 gives the same
// refusal for flags 2 and 0.
TEST_F(Part1ChapterWalk, TheShip) {
    walk(22, {
                 {"u", 22, "You cannot go Up.\n"},
                 {"d", 23},
                 {"u", 39, "", set_place(obj::rope, 39)},  // laid out in the crow's nest
                 {"take rope", 39, "You have the rope."},
                 {"d", 23},
                 {"d", 23, "You cannot go Down.\n"},
                 {"w", 24},
                 {"u", 25},
                 {"d", 24},
                 {"w", 28},
                 {"s", 29},
                 {"take helmet", 29, "You have the helmet."},
                 {"n", 28},
                 {"n", 30},
                 {"s", 28},
                 {"e", 24},
                 {"e", 23},
                 {"e", 26},
                 {"u", 27},
                 {"d", 26},
                 {"e", 31},
                 {"e", 32},
                 {"w", 31},
                 {"d", 33},
                 {"e", 33, "The magic Barrier is stopping you to go east.\n"},
                 {"e", 38, "", set_place(obj::magic_door, -1)},  // dispelled
                 {"w", 33},
                 {"u", 31},
                 {"w", 26},
                 {"w", 23},
                 {"d", 36, "", set_place(obj::rope, -1)},  // tied to the mast
                 {"take bread", 36, "You have the bread."},
                 {"u", 23},
                 {"w", 24},
                 {"w", 28},
                 {"d", 37},
                 {"s", 37, "You cannot go south.\n"},
                 {"s", 37, "You cannot go south.\n", [](Part1& g) { g.ship_door_flag() = 0; }},
                 {"s", 34, "", [](Part1& g) { g.ship_door_flag() = 1; }},
                 {"n", 37},
                 {"n", 35},
                 {"take spell", 35, "The Ghost will not let you have the spell."},
                 {"s", 37},
                 {"u", 28},
             });
}

// Carrying the helmet (0) is not enough for the barrier at 48; it must be worn (-2). That crossing
// is a move that also prints a reply. Location 49 then refuses all six directions.
TEST_F(Part1ChapterWalk, TheIsland) {
    walk(40, {
                 {"n", 41},
                 {"e", 42},
                 {"take dagger", 42, "You have the dagger."},
                 {"w", 41},
                 {"s", 40},
                 {"s", 43},
                 {"take bottle", 43, "You have the bottle."},
                 {"n", 40},
                 {"e", 44},
                 {"e", 44, "The Troll will not let you pass."},
                 {"e", 45, "", set_place(obj::troll, -1)},
                 {"e", 46},
                 {"w", 45},
                 {"d", 47},
                 {"take goatskull", 47, "You have the goatskull."},
                 {"u", 45},
                 {"w", 44},
                 {"w", 40},
                 // The genie sets the player down in the shrine.
                 {"e", 48, "It is to dangerous to try and pass through the barrier with out\nsufficent protection\n.",
                  [](Part1& g) { g.current_location = 48; g.place(obj::helmet) = 0; }},
                 {"e", 49, "The Magic helmet protects you from the barrier as you pass through it.\n",
                  set_place(obj::helmet, -2)},
                 {"take pendulum", 49, "You have the pendulum."},
                 {"u", 49, "You cannot go Up.\n"},
                 {"d", 49, "You cannot go Down.\n"},
                 {"w", 49, "You cannot go West.\n"},
                 {"s", 49, "You cannot go south.\n"},
                 {"e", 49, "You cannot go East.\n"},
                 {"n", 49, "You cannot go North.\n"},
             });
}

// The way east from 55 depends on the rod: refused before it is taken, open while it is carried,
// and refused again once it is dropped at 60. Replies are compared exactly, so the shut castle
// door's "You cannot go south." has no newline, unlike the same refusal elsewhere.
TEST_F(Part1ChapterWalk, TheCastle) {
    walk(50, {
                 {"take hammer", 50, "You have the hammer."},
                 {"e", 50, "You cannot go East.\n"},
                 {"e", 51, "", [](Part1& g) { g.drawbridge_flag() = 0; }},
                 {"n", 52},
                 {"e", 53},
                 {"e", 53, "There is no exit east.\n"},
                 {"e", 53, "You walk into a door.\n", [](Part1& g) { g.secret_door_flag() = 0; }},
                 {"e", 54, "", [](Part1& g) { g.secret_door_flag() = 1; }},
                 {"take diamond", 54, "You have the diamond."},
                 {"w", 53},
                 {"w", 52},
                 {"s", 51},
                 {"s", 56},
                 {"e", 57},
                 {"s", 57, "You cannot go south."},
                 {"s", 58, "", [](Part1& g) { g.castle_door_flag() = 1; }},
                 {"n", 57},
                 {"e", 59},
                 {"take herbs", 59, "You have the herbs."},
                 {"n", 55},
                 {"e", 55, "You cannot go East.\n"},
                 {"s", 59},
                 {"w", 57},
                 {"s", 58},
                 {"take rod", 58, "You have the rod."},
                 {"n", 57},
                 {"e", 59},
                 {"n", 55},
                 {"e", 60},
                 {"u", 62},
                 {"d", 60},
                 {"d", 61},
                 {"u", 60},
                 {"drop rod", 60, "You drop the rod."},
                 {"w", 55},  // no West in the exit line any more, but the way is still there
                 {"e", 55, "You cannot go East.\n"},
                 {"s", 59},
                 {"w", 57},
                 {"w", 56},
                 {"n", 51},
                 {"w", 50},
             });
}

}  // namespace
