// Part one's throw, attack, drink, wait and buy, and the ends of the chapters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "part1_game.h"

using kest::GameExit;
using kest::Part1;
using kest::test::FakeConsole;
namespace obj = kest::obj;
namespace fs = std::filesystem;

namespace {

// Place value of an object in the player's hands. The rows use it both to set the world up and to
// check it afterwards.
constexpr int16_t carried = kest::carried;
// Place value of an object that is in no room and not carried. Rows such as "minotaur dead" leave
// the object unplaced and count on a fresh Game keeping it out of play, so different starting
// places would change what those rows test.
constexpr int16_t gone = kest::out_of_play;

using Game = kest::test::Part1Game;

// One row of a table: a player at a location, one typed command, the exact reply and what must be
// true afterwards. Both setup and check may be nullptr, which run_cases tests for before it calls
// them.
struct Case {
    const char* name;
    int location;
    // A std::function rather than a function pointer, because last_offering returns a lambda with
    // a capture, and a plain pointer cannot hold that.
    std::function<void(Part1&)> setup;
    const char* command;
    // A std::string, so that a row can build its reply with + from a literal and arrival_tail.
    std::string reply;
    // Gets the whole Game and not only the Part1 in it, so that a check can also look at the
    // console counters and the list of started programs.
    std::function<void(Game&)> check;
};

// Plays each row in a Game of its own, so no row sees objects moved by the one before and rows can
// be added or reordered freely.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game t;
        // The location is set before setup runs, so whatever setup writes is the last word before
        // the command is played.
        t.at(c.location);
        if (c.setup) c.setup(t.g);
        // The reply is compared whole, down to stops and line ends. EXPECT lets the row's check
        // still run after a wrong reply, which shows whether the world went wrong too.
        EXPECT_EQ(t.command(c.command), c.reply);
        if (c.check) c.check(t);
    }
}

// What follows the name of the last offering thrown. It begins with a blank because it is joined
// straight on: "As you throw the cask" + arrival_tail gives "As you throw the cask into the sea, a
// ship...".
const std::string arrival_tail = " into the sea, a ship, the \"Twice Shy\" appears.\nYou can now go down.\n";

// The three offerings out of play but for `last`, which is carried.
std::function<void(Part1&)> last_offering(int last) {
    // The capture is by value because the lambda runs in run_cases, long after this function's
    // parameter has ended.
    return [last](Part1& g) {
        g.place(obj::cask) = gone;
        g.place(obj::ring) = gone;
        g.place(obj::ship) = gone;
        // Has to come after the three lines above, which put this object out of play as well. With
        // last = obj::ring, the cask and the ship stay gone and the ring ends up carried.
        g.place(last) = carried;
        // Sword, scroll and rope start at values other than those chapter_ii_ended expects
        // (carried, gone and 39), so its checks fail if the chapter end leaves them alone.
        g.place(obj::sword) = 15;
        g.place(obj::scroll) = carried;
        g.place(obj::rope) = gone;
    };
}

// Shared check for the throws that finish the chapter. The rows start at 14, 10 and 13, yet the
// player must stand at 22 afterwards, so the new location cannot depend on where the throw was
// made.
void chapter_ii_ended(Game& t) {
    // Comparing the whole vector also catches a scene started twice or another program started
    // beside it.
    EXPECT_EQ(t.started, std::vector<std::string>{"cut2.exe"});
    EXPECT_EQ(t.g.current_location, 22);
    EXPECT_EQ(t.g.place(obj::sword), carried);
    EXPECT_EQ(t.g.place(obj::scroll), gone);
    EXPECT_EQ(t.g.place(obj::pendant), carried);
    EXPECT_EQ(t.g.place(obj::rope), 39);
}

// For a throw that succeeds but must not end the chapter.
void nothing_started(Game& t) { EXPECT_TRUE(t.started.empty()); }

// ---------------------------------------------------------------- throw

TEST(Part1Throw, RowsByWordPlaceAndWhatIsCarried) {
    // The first row keeps the ring and the ship in play on purpose: with both gone, throwing the
    // cask would also end the chapter and lengthen the reply. Refused throws check that the object
    // stays put. Place matters in different ways: the cask is refused at 14 and accepted at 13,
    // while the ring as last offering goes from 14. Bones thrown at 26 bring Abdul to 38 even when
    // the water is already gone; at 35 nothing moves.
    std::vector<Case> cases = {
        {"cask from the bluff, other offerings still in play", 13,
         [](Part1& g) { g.place(obj::cask) = carried; g.place(obj::ring) = kest::in_minotaur; g.place(obj::ship) = 20; },
         "throw cask", "You throw the cask into the sea\n",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::cask), gone); EXPECT_EQ(t.g.current_location, 13); nothing_started(t); }},
        {"cask from the tavern", 14, [](Part1& g) { g.place(obj::cask) = carried; }, "throw cask",
         "I see no point in throwing the cask from here.",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::cask), carried); }},
        {"cask not carried", 13, [](Part1& g) { g.place(obj::cask) = 14; }, "throw cask",
         "I see no point in throwing the cask from here.", nullptr},
        {"ring inside the minotaur", 18, [](Part1& g) { g.place(obj::ring) = kest::in_minotaur; }, "throw ring",
         "I see no point in throwing the ring from here.",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::ring), kest::in_minotaur); }},
        {"ship not carried", 20, [](Part1& g) { g.place(obj::ship) = 20; }, "throw ship",
         "I see no point in throwing the ship from here.", nullptr},
        {"ring last, in the tavern: the chapter ends there", 14, last_offering(obj::ring), "throw ring",
         "You throw the ring into the sea.\nAs you throw the Gold ring" + arrival_tail, chapter_ii_ended},
        {"ship last, anywhere", 10, last_offering(obj::ship), "throw ship",
         "You throw the toy ship into the sea.\nAs you throw the toy ship" + arrival_tail, chapter_ii_ended},
        {"cask last, from the bluff", 13, last_offering(obj::cask), "throw cask",
         "You throw the cask into the sea\nAs you throw the cask" + arrival_tail, chapter_ii_ended},
        {"bones from the aft deck", 26, [](Part1& g) { g.place(obj::bones) = carried; }, "throw bones",
         "You throw the bones into the water.\nAbdul appears.\n"
         "\"You have detroyed my only link to this world - I will kill you and all who\nknow you!!!!!\"",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::bones), gone); EXPECT_EQ(t.g.place(obj::abdul), 38); }},
        {"bones bring Abdul back after the holy water", 26,
         [](Part1& g) { g.place(obj::bones) = carried; g.place(obj::water) = gone; }, "throw bones",
         "You throw the bones into the water.\nAbdul appears.\n"
         "\"You have detroyed my only link to this world - I will kill you and all who\nknow you!!!!!\"",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::abdul), 38); }},
        {"bones in the ghost's rooms", 35, [](Part1& g) { g.place(obj::bones) = carried; }, "throw bones",
         "You cannot throw the bones from here.",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::bones), carried); EXPECT_EQ(t.g.place(obj::abdul), gone); }},
        {"bones not carried", 26, [](Part1& g) { g.place(obj::bones) = 35; }, "throw bones",
         "You cannot throw it!", nullptr},
        {"water at Abdul's sanctum", 38,
         [](Part1& g) { g.place(obj::water) = carried; g.place(obj::abdul) = 38; }, "throw water",
         "You throw the water at the Evil Undead pirate.\n"
         "Abdul screams in pain as the blessed water eats away.\nat his withered body.\n",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::water), gone); EXPECT_EQ(t.g.place(obj::abdul), gone); }},
        {"water elsewhere", 33, [](Part1& g) { g.place(obj::water) = carried; g.place(obj::abdul) = 38; },
         "throw water", "You cannot throw the water from here.",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::water), carried); EXPECT_EQ(t.g.place(obj::abdul), 38); }},
        {"water already thrown", 38, [](Part1& g) { g.place(obj::abdul) = 38; }, "throw water",
         "You cannot throw it!", [](Game& t) { EXPECT_EQ(t.g.place(obj::abdul), 38); }},
        {"sword", 14, [](Part1& g) { g.place(obj::sword) = carried; }, "throw sword", "You cannot throw it!",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::sword), carried); }},
        {"no word", 14, nullptr, "throw", "You cannot throw it!", nullptr},
    };
    run_cases(cases);
}

// ---------------------------------------------------------------- attack

TEST(Part1Attack, MinotaurAndIqthaqua) {
    // The refusals differ from the successful attack by a missing sword or a missing opponent. The
    // kill moves the ring from -3 to 18, the room of the fight, while the refusal without the
    // sword leaves it at -3. Iqthaqua throws the player back while the pendulum is carried, and
    // that path must not wait for a key.
    std::vector<Case> cases = {
        {"minotaur without the sword", 18, [](Part1& g) { g.place(obj::minotaur) = 18; g.place(obj::ring) = -3; },
         "attack minotaur", "And what, am I supposed to attack it with?",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::minotaur), 18); EXPECT_EQ(t.g.place(obj::ring), -3); }},
        {"minotaur with the sword drops the ring", 18,
         [](Part1& g) { g.place(obj::minotaur) = 18; g.place(obj::ring) = -3; g.place(obj::sword) = carried; },
         "attack minotaur",
         "You raise the sword at repetedly strike the minotaur, eventually it collapses\nand dies.\n"
         "As it falls to the ground a ring falls from its body.\n",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::minotaur), gone); EXPECT_EQ(t.g.place(obj::ring), 18); }},
        {"minotaur dead", 18, [](Part1& g) { g.place(obj::sword) = carried; }, "attack minotaur",
         "There is no minotaur here!", nullptr},
        {"iqthaqua not yet come", 61, [](Part1& g) { g.place(obj::sword) = carried; }, "attack iqthaqua",
         "Iqthaqua is not here!", nullptr},
        {"iqthaqua without the sword", 61, [](Part1& g) { g.place(obj::iqthaqua) = 61; }, "attack iqthaqua",
         "And what, am I supposed to attack Iqthaqua with?", nullptr},
        {"iqthaqua before the pendulum weakened him", 61,
         [](Part1& g) { g.place(obj::iqthaqua) = 61; g.place(obj::sword) = carried; g.place(obj::pendulum) = carried; },
         "attack iqthaqua",
         "You raise your sword to the Mighty Iqthaqua, as you are about to strike, you\n"
         "are thrown back by Iqthaqua's magic.\n",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::iqthaqua), 61); EXPECT_EQ(t.con.keys_read, 0); }},
        {"anything else", 61, [](Part1& g) { g.place(obj::jade) = 61; g.place(obj::sword) = carried; },
         "attack jade", "You cannot attack that!\n", nullptr},
    };
    run_cases(cases);
}

// Unlike the row with the pendulum carried, this one leaves it unplaced, and the same command now
// wins. The game ends by throwing GameExit, so the test calls inputcommand itself and collects the
// output after the catch.
TEST(Part1Attack, WeakenedIqthaquaEndsTheGameAfterAKey) {
    Game t;
    t.at(61);
    t.g.place(obj::iqthaqua) = 61;
    t.g.place(obj::sword) = carried;
    // Queued ahead, because the ending reads one key before it leaves; keys_read is checked for
    // exactly 1 below.
    t.con.press('x');
    t.con.type("attack iqthaqua");
    try {
        t.g.inputcommand();
        // Reached only if inputcommand returns. Without it, a game that simply went on would skip
        // the catch block and its exit code check unnoticed.
        ADD_FAILURE() << "the game did not end";
    } catch (const GameExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(t.con.keys_read, 1);
    std::string out = t.con.take();
    std::string first = "You raise your sword to Iqthaqua and strike. Iqthaqua, already weakened\n";
    // Searching for the first line lets other console output come before the story without being
    // judged.
    size_t start = out.find(first);
    // Must stop the test here: substr with npos as its start would throw.
    ASSERT_NE(start, std::string::npos);
    std::string ending = out.substr(start);
    const std::string end_line = "\n\n\n\n\t\t\t\t[THE END]";
    // The sizes are unsigned, so on a shorter text the subtraction below would wrap round to a
    // huge number instead of going negative.
    ASSERT_GE(ending.size(), end_line.size());
    EXPECT_EQ(ending.substr(ending.size() - end_line.size()), end_line);
    // Never empty here: ending begins with first, which is longer than end_line, so some of the
    // story is left and back() below is valid.
    std::string story = ending.substr(0, ending.size() - end_line.size());
    // Counts only the story's line ends, as the four that open end_line have been cut off. The
    // wording after the first line is left free.
    EXPECT_EQ(std::count(story.begin(), story.end(), '\n'), 7);
    EXPECT_EQ(story.back(), '\n');
    EXPECT_EQ(t.con.clears, 0);  // the screen keeps the ending
}

// ---------------------------------------------------------------- small verbs

TEST(Part1SmallVerbs, DrinkWaitAndBuy) {
    // Waiting puts the guard to sleep when he is in play and the apple is not, even with the
    // player at 11 and the guard at 21; a sleeping guard is one out of play. That path takes no
    // time, while an ordinary wait sleeps 1000 ms. Buying needs the coin carried: a coin lying at
    // 16 does not pay, and a refused purchase leaves coin and cask where they were.
    std::vector<Case> cases = {
        {"drink with a word", 38, [](Part1& g) { g.place(obj::water) = carried; }, "drink water",
         "You cannot drink\n", [](Game& t) { EXPECT_EQ(t.g.place(obj::water), carried); }},
        {"drink alone", 14, nullptr, "drink", "You cannot drink\n", nullptr},
        {"wait with the apple given: the guard sleeps, wherever the player is", 11,
         [](Part1& g) { g.place(obj::guard) = 21; }, "wait",
         "The guard eats the poisoned apple, and falls asleep.\n",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::guard), gone); EXPECT_EQ(t.con.slept_ms, 0); }},
        {"wait with the guard asleep", 21, nullptr, "wait", "Time passes...\nElrond enters.\n",
         [](Game& t) { EXPECT_EQ(t.con.slept_ms, 1000); }},
        {"wait with the apple still in play", 21,
         [](Part1& g) { g.place(obj::guard) = 21; g.place(obj::apple) = carried; }, "wait",
         "Time passes...\nElrond enters.\n", [](Game& t) { EXPECT_EQ(t.g.place(obj::guard), 21); }},
        {"buy cask away from the tavern", 16, [](Part1& g) { g.place(obj::coin) = carried; }, "buy cask",
         "There is no cask here.", [](Game& t) { EXPECT_EQ(t.g.place(obj::coin), carried); }},
        {"buy cask with the coin", 14, [](Part1& g) { g.place(obj::coin) = carried; g.place(obj::cask) = 14; },
         "buy cask", "\"Thank you. Here is the cask in return for the payment.\"\n",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::coin), gone); EXPECT_EQ(t.g.place(obj::cask), carried); }},
        {"buy cask without the coin", 14, [](Part1& g) { g.place(obj::coin) = 16; g.place(obj::cask) = 14; },
         "buy cask", "You don't have enough money to buy the cask.",
         [](Game& t) { EXPECT_EQ(t.g.place(obj::cask), 14); }},
        {"buy sword", 14, nullptr, "buy sword", "The sword is not for sale!", nullptr},
    };
    run_cases(cases);
}

// Needs two commands in one world, which run_cases cannot give. The first purchase takes the coin
// out of play, so the second is refused for want of money although the cask is already carried.
TEST(Part1SmallVerbs, SecondPurchaseFindsTheCoinSpent) {
    Game t;
    t.at(14);
    t.g.place(obj::coin) = carried;
    t.g.place(obj::cask) = 14;
    t.command("buy cask");
    EXPECT_EQ(t.command("buy cask"), "You don't have enough money to buy the cask.");
}

// ---------------------------------------------------------------- chapter ends

// A game directory of its own with a DATA folder, current while the test runs.
class Part1ChapterEnds : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything here can fail, because TearDown runs even after a fatal failure in
        // SetUp and needs a directory to go back to.
        home_ = fs::current_path();
        // A writable array, since mkdtemp replaces the six X characters in place; the finished
        // path is read from it afterwards.
        char tmpl[] = "/tmp/kest-chapters-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directory(dir_ / "DATA");
        fs::current_path(dir_);
    }
    void TearDown() override {
        // Leave the directory before deleting it, or the process would be left with a current
        // directory that no longer exists and later tests would fail on it.
        fs::current_path(home_);
        fs::remove_all(dir_);
    }
    fs::path home_, dir_;
};

TEST_F(Part1ChapterEnds, StartTheirScenesAndMoveThePlayerOn) {
    struct End {
        const char* name;
        // Pointer to the member function under test, so one loop can call the four routines
        // directly without playing the commands that lead to them.
        void (Part1::*routine)();
        const char* program;
        const char* dir;  // the directory it is started from ("": the game directory)
        // Location after the chapter. The loop also uses it to choose the starting location and to
        // recognise chapter II.
        int next;
        bool carries_over;  // sword and pendant become carried
    };
    const End ends[] = {
        {"chapter I", &Part1::cut_scene_parti_end, "cut1.exe", "", 8, false},
        {"chapter II", &Part1::cut_scene_partii_end, "cut2.exe", "data", 22, true},
        {"chapter III", &Part1::cut_scene_partiii_end, "cut3.exe", "data", 40, true},
        {"chapter IV", &Part1::cut_scene_partv_end, "cut4.exe", "data", 50, false},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        Game t;
        std::vector<std::string> where;
        // Replaces the spawner, so it has to fill t.started itself. The references it captures
        // live until the end of this pass of the loop, as does the game that calls it.
        t.g.spawner = [&](const std::string& dir, const std::string& name) {
            t.started.push_back(name);
            where.push_back(dir);
            // The directory is handed over as an argument; the game must not have changed its own
            // current directory by then. It has to be EXPECT, as ASSERT does not compile in a
            // lambda that returns a value.
            EXPECT_EQ(fs::current_path(), dir_);
            return 0;
        };
        t.at(e.next == 8 ? 5 : e.next - 1);
        t.g.place(obj::sword) = 15;
        t.g.place(obj::pendant) = 30;
        t.g.place(obj::scroll) = carried;
        t.g.place(obj::rope) = gone;
        t.g.place(obj::pendulum) = 49;
        t.g.place(obj::map) = carried;
        (t.g.*e.routine)();
        EXPECT_EQ(t.started, std::vector<std::string>{e.program});
        // Guards where[0] below, which would read past the end if nothing had been started.
        ASSERT_EQ(where.size(), 1u);
        EXPECT_EQ(where[0], e.dir);
        EXPECT_EQ(fs::current_path(), dir_);
        EXPECT_EQ(t.g.current_location, e.next);
        EXPECT_EQ(t.g.place(obj::sword), e.carries_over ? carried : 15);
        EXPECT_EQ(t.g.place(obj::pendant), e.carries_over ? carried : 30);
        bool chapter_ii = e.next == 22;
        // Only chapter II takes the scroll out of play and lays the rope at 39, as
        // chapter_ii_ended also expects.
        EXPECT_EQ(t.g.place(obj::scroll), chapter_ii ? gone : carried);
        EXPECT_EQ(t.g.place(obj::rope), chapter_ii ? 39 : gone);
        // Nothing else moves: what lies about stays, what is carried stays carried.
        EXPECT_EQ(t.g.place(obj::pendulum), 49);
        EXPECT_EQ(t.g.place(obj::map), carried);
        // The routines print nothing themselves, so the ship's arrival text in the throw tests has
        // to come from the command and not from here.
        EXPECT_EQ(t.con.take(), "");
    }
}

// A spawner result of -1 must neither hold the player back nor be reported. Starting at 29 instead
// of 39 also shows that the new location is fixed and not counted on from the old one.
TEST_F(Part1ChapterEnds, MissingSceneStillEndsTheChapter) {
    Game t;
    t.g.spawner = [](const std::string&, const std::string&) { return -1; };
    t.at(29);
    t.g.cut_scene_partiii_end();
    EXPECT_EQ(t.g.current_location, 40);
    EXPECT_EQ(t.g.place(obj::sword), carried);
    EXPECT_EQ(t.con.take(), "");
    EXPECT_EQ(fs::current_path(), dir_);
}

}  // namespace
