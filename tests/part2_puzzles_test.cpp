// Part two: use, give, talk with its menus, fly and attack, played command by command on
// a world set up by hand for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "world_game.h"
#include "part2.h"

namespace kest {
namespace {

using test::FakeConsole;
using obj = Part2::obj;
using Values = std::vector<std::pair<int, int16_t>>;

// An object's place is one number: a positive value is the location where it lies, and zero or
// less is one of these four states. An object at 34 therefore lies in location 34, while 0 means
// the player has it.
constexpr int16_t carried = 0;
// Also the state of every object a case does not list. It matters to talk: a person whose wanted
// object is at -1 counts as already served and answers without opening a menu.
constexpr int16_t gone = -1;
constexpr int16_t worn = -2;
// Marks an object whose effect lasts after it has left the player's hands: the string once tied to
// the lyre, or the potion that lets the player fly. It must stay distinct from gone, because the
// game answers differently for the two.
constexpr int16_t used_up = -3;

// Has no newline at the end, so it can follow another refusal directly: using an oar that is not
// carried on the wrong target prints "You are not carrying oar." and then this on the same line.
const std::string does_not_work = "As much as you try it just does not work.";

// A command on a world set up by hand, with the keys that answer its menus: what it
// prints, and every change it makes.
struct Case {
    const char* name;
    // Where the player stands before the command, and also where he must stand afterwards unless
    // at_after says otherwise.
    int16_t at;
    // Pairs of object number and place, holding just the objects that matter to the case.
    // Everything else stays gone, so an object left out here is absent from the game, not at some
    // default location.
    Values places;
    const char* command;
    // The whole output, compared character by character, including menus, "\r\n" against "\n", and
    // the lack of a final newline.
    std::string expected;
    // Lists differences only. An object that moves without being named here fails the case, so an
    // empty list is itself a check that nothing moved.
    Values places_after = {};  // objects that change place
    // Pairs of location number and the full mask left there. All masks start at 0, so {3, 46}
    // means that location 3 goes from 0 to 46.
    Values masks_after = {};   // exit masks that change
    // The bucket flag is 1 once the bucket holds warm water. With the flag at 1 and the egg gone,
    // the egg counts as being inside the bucket; no separate value records that.
    int16_t bucket_before = 0;
    // -99 stands for "same as bucket_before", since 0 and 1 are both real flag values. A case that
    // starts at 1 and leaves this alone therefore expects 1 at the end.
    int16_t bucket_after = -99;  // unchanged
    // Queued before the command runs, in this order. The command must read exactly this many: a
    // key left over fails the case, and so does one read too many.
    std::vector<int> keys = {};
    int16_t at_after = 0;  // 0: the player stays
};

// The base supplies the game g, the console con, and the helpers at() and command(). One fixture
// object serves all the cases of a test, so each case has to begin with reset(); SetUp covers the
// tests that play on a single world.
class Part2PuzzlesTest : public ::testing::Test, protected test::WorldGame<Part2> {
protected:

    void SetUp() override { reset(); }

    // Everything out of play, the bucket empty, no exits.
    void reset() {
        // Fills index 0 as well, which is why the next line puts that entry back to 0. The tests
        // compare the whole array, so entry 0 is checked too.
        std::fill(g.objects_array.begin(), g.objects_array.end(), gone);
        g.objects_array[0] = 0;
        // With every mask at 0, any exit found after a command was opened by that command.
        std::fill(g.location_array.begin(), g.location_array.end(), 0);
        g.bucket_flag() = 0;
        while (con.kbhit()) con.getch();  // keys an earlier case left unread
        // Throws away text still waiting from an earlier case, so that the next command's output
        // starts empty.
        con.take();
        con.coloured.clear();
        // Comes after the loop that drains the keys, so that keys taken there cannot count towards
        // the next case. The text colour and the player's location are not reset here: a test that
        // depends on them sets them itself.
        con.keys_read = 0;
    }



    // Plays one case from a fresh world: set up, copy the state, apply the listed differences to
    // the copy, run the command, compare. A new field in Case needs a step here on both sides, in
    // the setup and in the comparison.
    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        reset();
        at(c.at);
        for (auto [k, where] : c.places) g.place(k) = where;
        g.bucket_flag() = c.bucket_before;
        for (int key : c.keys) con.press(key);
        // Copied after the setup and before the command. Any later and the copy would already hold
        // the command's own changes, and the comparison would prove nothing.
        std::vector<int16_t> objects = g.objects_array, masks = g.location_array;
        // Turns the copy into the expected state. For "oar on raft" the copy has the oar at 0 and
        // the raft at 3; this sets the oar to -1 and leaves the raft, so a raft that moved would
        // be caught.
        for (auto [k, where] : c.places_after) objects[static_cast<size_t>(k)] = where;
        for (auto [n, mask] : c.masks_after) masks[static_cast<size_t>(n)] = mask;
        // The command has to run before the checks below, which all look at the state it leaves
        // behind.
        EXPECT_EQ(command(c.command), c.expected);
        EXPECT_EQ(g.objects_array, objects);
        EXPECT_EQ(g.location_array, masks);
        // For the geyser case bucket_before is 0 and bucket_after is 1, so 1 is expected. For the
        // egg case bucket_after is still -99, so the starting value 1 is expected again.
        EXPECT_EQ(g.bucket_flag(), c.bucket_after == -99 ? c.bucket_before : c.bucket_after);
        EXPECT_EQ(g.current_location, c.at_after ? c.at_after : c.at);
        // Also guards the cases without keys: they expect 0, so a command that stopped to read an
        // answer would fail here.
        EXPECT_EQ(con.keys_read, static_cast<int>(c.keys.size()));
    }
};

TEST_F(Part2PuzzlesTest, UsePairsThatWork) {
    // The fields are given by position. After the places that change come the masks, then the flag
    // before and after: "{}, {}, 0, 1" for the geyser means no moves, no masks, and a flag going
    // from 0 to 1, while the egg's single 1 starts the flag at 1 and expects it to stay there.
    const Case cases[] = {
        {"oar on raft", 3, {{obj::oar, carried}, {obj::raft, 3}}, "use oar on raft",
         "You put the oars in the rollocks.\nYou can now go South.", {{obj::oar, gone}}, {{3, 46}, {7, 5}, {8, 11}}},
        {"word 3 is never read", 3, {{obj::oar, carried}, {obj::raft, 3}}, "use oar with raft",
         "You put the oars in the rollocks.\nYou can now go South.", {{obj::oar, gone}}, {{3, 46}, {7, 5}, {8, 11}}},
        {"flute on rats", 26, {{obj::flute, carried}, {obj::rats, 26}}, "use flute on rats",
         "You play a tune on the bone flute, the rats stop what they're doing and run.",
         {{obj::flute, gone}, {obj::rats, gone}}, {{26, 10}}},
        {"bucket on geyser", 13, {{obj::bucket, carried}, {obj::geyser, 13}}, "use bucket on geyser",
         "You cautiously aproach the geyser. Keeping a firm grip on the bucket, you fill\nit up with warm water.", {},
         {}, 0, 1},
        {"egg on the filled bucket, wherever the bucket is", 29, {{obj::egg, 29}, {obj::bucket, 36}},
         "use egg on bucket", "You place the egg inside the bucket of warm water.", {{obj::egg, gone}}, {}, 1},
        {"string on lyre", 4, {{obj::string, carried}, {obj::lyre, carried}}, "use string on lyre",
         "You tie the string to the lyre. It now has a complete set\nof strings.", {{obj::string, used_up}}},
        {"string on the lyre lying here", 4, {{obj::string, carried}, {obj::lyre, 4}}, "use string on lyre",
         "You tie the string to the lyre. It now has a complete set\nof strings.", {{obj::string, used_up}}},
        {"dagger on twine", 14,
         {{obj::dagger, carried}, {obj::twine, 14}, {obj::troll, 14}, {obj::goat, 14}}, "use dagger on twine",
         "The goat, now free from its master and future consumer, runs off over bridge\n"
         "butting the troll into the ravine below. You see a coin fall from the trolls\nbody.\n",
         {{obj::dagger, gone}, {obj::twine, gone}, {obj::troll, gone}, {obj::goat, gone}, {obj::coin, 14}},
         {{14, 6}}},
        {"coin in slot", 38, {{obj::coin, carried}, {obj::slot, 38}}, "use coin on slot",
         "You place the coin into the slot. Moments later you here a \"ping\" and a\npreviously hidden door opens.\n",
         {{obj::coin, gone}}, {{38, 10}}},
        // The lyre needs no word 4.
        {"busking", 4, {{obj::lyre, carried}, {obj::string, used_up}}, "use lyre",
         "You sit down and start playing...\nA passer by tosses a coin into your hat.\n"},
    };
    // Each run starts from a reset, so the cases do not build on each other and can be reordered
    // or removed freely.
    for (const Case& c : cases) run(c);
}

// Every way a pair fails: fixed replies, no change at all.
TEST_F(Part2PuzzlesTest, UseRefusalsChangeNothing) {
    // For most objects a missing item does not end the command: the target is still checked, which
    // is how two messages can end up on one line. The egg rows show the same for its own checks.
    // With the flag at 0 and the bucket at 36, both the missing bucket and the cold water are
    // reported; with the flag at 1 and the egg elsewhere, the missing egg is reported first and
    // then the missing bucket.
    const Case cases[] = {
        // not carrying, then word 4
        {"oar already fitted", 3, {{obj::raft, 3}}, "use oar on raft", "You are not carrying oar."},
        {"oar not carried, wrong target: one line", 3, {{obj::raft, 3}}, "use oar on boat",
         "You are not carrying oar." + does_not_work},
        {"oar, wrong target", 3, {{obj::oar, carried}, {obj::raft, 3}}, "use oar on boat", does_not_work},
        {"oar, no target", 3, {{obj::oar, carried}, {obj::raft, 3}}, "use oar", does_not_work},
        {"flute not carried", 26, {{obj::rats, 26}}, "use flute on rats", "You are not carrying flute."},
        {"dagger not carried", 14, {{obj::twine, 14}}, "use dagger on twine", "You are not carrying a dagger."},
        {"coin not carried", 38, {{obj::coin, 38}, {obj::slot, 38}}, "use coin on slot",
         "You are not carrying a coin."},
        {"string not carried", 4, {{obj::lyre, carried}}, "use string on lyre", "You are not carrying string."},
        // the bucket and the lyre stop at once without them
        {"bucket not carried", 13, {{obj::geyser, 13}}, "use bucket on geyser", "You are not carrying bucket."},
        {"bucket not carried, any word 4", 13, {{obj::geyser, 13}}, "use bucket on troll",
         "You are not carrying bucket."},
        {"lyre not carried", 35, {{obj::lyre, 35}, {obj::string, used_up}}, "use lyre",
         "You are not carrying lyre."},
        // presence
        {"raft elsewhere", 6, {{obj::oar, carried}, {obj::raft, 3}}, "use oar on raft", "There is no raft here."},
        {"rats gone", 26, {{obj::flute, carried}}, "use flute on rats", "There are no rats here."},
        {"geyser elsewhere", 12, {{obj::bucket, carried}, {obj::geyser, 13}}, "use bucket on geyser",
         "There is no geyser here."},
        {"twine elsewhere", 13, {{obj::dagger, carried}, {obj::twine, 14}}, "use dagger on twine",
         "There is no twine here."},
        {"slot elsewhere", 39, {{obj::coin, carried}, {obj::slot, 38}}, "use coin on slot", "There is no slot here."},
        {"no lyre to tie the string to", 4, {{obj::string, carried}}, "use string on lyre", "There is no lyre here."},
        // the egg
        {"cold bucket carried", 29, {{obj::egg, 29}, {obj::bucket, carried}}, "use egg on bucket",
         "Putting the egg into a cold bucket could endanger the egg!"},
        {"cold bucket elsewhere", 29, {{obj::egg, 29}, {obj::bucket, 36}}, "use egg on bucket",
         "There is no bucket here.Putting the egg into a cold bucket could endanger the egg!"},
        {"warm bucket carried, away from the egg", 13, {{obj::egg, 29}, {obj::bucket, carried}}, "use egg on bucket",
         "There is no egg here.", {}, {}, 1},
        {"warm bucket elsewhere, away from the egg", 13, {{obj::egg, 29}, {obj::bucket, 36}}, "use egg on bucket",
         "There is no egg here.There is no bucket here.", {}, {}, 1},
        {"egg, wrong target", 29, {{obj::egg, 29}, {obj::bucket, carried}}, "use egg on geyser", does_not_work, {},
         {}, 1},
        // the lyre
        {"lyre unstrung", 35, {{obj::lyre, carried}}, "use lyre", "The lyre does not have enough strings.\n"},
        // words use does not know
        {"sword", 40, {{obj::sword, carried}, {obj::marr, 40}}, "use sword on marr", does_not_work},
        {"no word", 1, {}, "use", does_not_work},
    };
    // The places and masks after the command are left empty in every row, so run() demands that
    // both arrays come out exactly as they went in.
    for (const Case& c : cases) run(c);
}

TEST_F(Part2PuzzlesTest, Give) {
    // A gift that succeeds sends the object to gone and puts the reward straight into the player's
    // hands, whether the reward lay in the room (the soup at 34) or was out of play (the lyre).
    // The mephit needs the flag at 1 and the egg gone: with the flag at 1 but the egg still lying
    // at 29 he only stares. The flag stays at 1 after the bucket is handed over.
    const Case cases[] = {
        {"statuette to swilbosh", 34, {{obj::statuette, carried}, {obj::swilbosh, 34}, {obj::soup, 34}},
         "give statuette to swilbosh",
         "Swilbosh looks overjoyed with his new possesion. In return he gives you\nsome oxtail Soup.\n",
         {{obj::statuette, gone}, {obj::soup, carried}}},
        {"soup to oxen", 4, {{obj::soup, carried}, {obj::oxen, 4}}, "give soup to oxen",
         "The Oxen look pleased to see the remains of their old freinds, in return you\nare given a Lyre.",
         {{obj::soup, gone}, {obj::lyre, carried}}},
        {"chocolate to woman", 41, {{obj::chocolate, carried}, {obj::woman, 41}}, "give chocolate to woman",
         "The Weevil Woman immediatly starts eating the chocolate, as she does so she\nhands you some string.\n",
         {{obj::chocolate, gone}, {obj::string, carried}}},
        {"bucket and egg to mephit", 27, {{obj::bucket, carried}, {obj::mephit, 27}, {obj::statuette, 27}},
         "give bucket to mephit",
         "\"Thank you for the egg, I have been searching for this a long time. As a reward\r\n"
         "you can have this fine statuette.\"\r\n",
         {{obj::bucket, gone}, {obj::statuette, carried}}, {}, 1},
        {"bucket without the egg", 27, {{obj::bucket, carried}, {obj::mephit, 27}, {obj::egg, 29}},
         "give bucket to mephit", "Mephit looks at you with a blank face.\n", {}, {}, 1},
        // not carried, not here
        {"statuette not carried", 34, {{obj::swilbosh, 34}}, "give statuette to swilbosh",
         "You are not carrying a statuette"},
        {"soup not carried", 4, {{obj::oxen, 4}}, "give soup to oxen", "You are not carrying any soup"},
        {"chocolate not carried", 41, {{obj::woman, 41}}, "give chocolate to woman",
         "You are not carrying any chocolate"},
        {"bucket not carried", 27, {{obj::mephit, 27}}, "give bucket to mephit", "You are not carrying any bucket"},
        {"swilbosh elsewhere", 33, {{obj::statuette, carried}, {obj::swilbosh, 34}}, "give statuette to swilbosh",
         "Swilbosh is not here."},
        {"oxen elsewhere", 3, {{obj::soup, carried}, {obj::oxen, 4}}, "give soup to oxen", "There are no oxen here."},
        {"woman elsewhere", 36, {{obj::chocolate, carried}, {obj::woman, 41}}, "give chocolate to woman",
         "The Weevil Woman is not here."},
        {"mephit elsewhere", 26, {{obj::bucket, carried}, {obj::mephit, 27}}, "give bucket to mephit",
         "The Mephit is not here."},
        // silence, and word 4 running on into the later rows
        {"an object no row knows", 4, {{obj::sword, carried}, {obj::oxen, 4}}, "give sword to oxen", ""},
        {"the wrong person", 34, {{obj::soup, carried}, {obj::swilbosh, 34}}, "give soup to swilbosh", ""},
        {"word 4 is the next row's object", 34, {{obj::statuette, carried}, {obj::swilbosh, 34}},
         "give statuette to soup", "You are not carrying any soup"},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Part2PuzzlesTest, TalkWithoutMenus) {
    // No keys are queued, so these rows also show when no menu opens. The mephit, the woman and
    // Swilbosh are busy here because reset left the bucket, the chocolate and the statuette gone,
    // which is how a finished trade looks. In "talk mephit" the name fills the preposition's slot,
    // so the refusal has no person to print.
    const Case cases[] = {
        {"mephit with his egg", 27, {{obj::mephit, 27}}, "talk to mephit", "\"Go away I'm to busy.\"\n"},
        {"mephit elsewhere", 26, {{obj::mephit, 27}}, "talk to mephit", "Mephit is not here."},
        {"woman with her chocolate", 41, {{obj::woman, 41}}, "talk to woman", "\"Go away I'm to busy.\"\n"},
        {"woman elsewhere", 36, {{obj::woman, 41}, {obj::chocolate, carried}}, "talk to woman",
         "Wevil WOMAN is not here."},
        {"the troll gone", 14, {}, "talk to troll",
         "You speak out to any passing troll, but fearing that someone else might\n"
         "hear, and think you to be mad, you silence yourself."},
        {"troll elsewhere", 13, {{obj::troll, 14}}, "talk to troll", "There are no trolls here."},
        {"oxen, whatever their place", 4, {}, "talk to oxen", "\"Moo.\"\n"},
        {"oxen elsewhere", 3, {{obj::oxen, 4}}, "talk to oxen", "The oxen are not here."},
        {"swilbosh with his statuette", 34, {{obj::swilbosh, 34}}, "talk to swilbosh",
         "\"I, not - need - your - help.\"\n"},
        {"swilbosh elsewhere", 32, {{obj::swilbosh, 34}, {obj::statuette, carried}}, "talk to swilbosh",
         "Swilbosh is not here."},
        {"no such person", 14, {{obj::goat, 14}}, "talk to goat", "I cannot talk to goat."},
        {"the preposition is word 2", 27, {{obj::mephit, 27}}, "talk mephit", "I cannot talk to."},
    };
    for (const Case& c : cases) run(c);
}

// The rok's line is one line of speech at the high ledge; anywhere else he is not there.
TEST_F(Part2PuzzlesTest, TalkToTheRok) {
    at(2);
    std::string said = command("talk to rok");
    // An ASSERT and not an EXPECT, because the next lines index the first piece and must not run
    // on an empty list.
    ASSERT_EQ(con.coloured.size(), 1u);
    EXPECT_EQ(con.coloured[0].colour, 14);
    // The coloured piece equals the whole output, so nothing plain was printed beside it. The
    // wording itself is not fixed here, only its colour and its shape.
    EXPECT_EQ(con.coloured[0].text, said);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 0);
    at(1);
    // Emptied by hand between the two commands; otherwise the piece from the ledge would still be
    // there and the last check would fail.
    con.coloured.clear();
    std::string elsewhere = command("talk to rok");
    EXPECT_FALSE(elsewhere.empty());
    EXPECT_NE(elsewhere, said);
    EXPECT_TRUE(con.coloured.empty());
}

// The fixed texts of the menus, shared by the tests below, which join them in the order they
// appear. Speech ends in "\r\n" and menu lines in "\n"; both are compared exactly, as is the
// spacing inside the lines.
const std::string select_mephit = "\"Ahh! Are you the egg man???\"\r\nSelect option\n1: \"Err... Yes..\"\n"
                                  "2: Sorry for wasting your time.\n";
// Shown after '1' at the mephit's first menu, so a full exchange prints select_mephit, then this,
// then the answer.
const std::string mephit_menu = "\"Ahh Good, I've been waiting a long time for it...\"\r\n"
                                "Reply:\n1: \"Here is the egg\"\n2: I seem to have left it at home... bye!\n";
const std::string select_woman = "\"Ahh! Are you the man in the dark suit???\"\r\nSelect option\n"
                                 "1: \"Err... Yes..\"\n2: Sorry for wasting your time.\n";
const std::string woman_menu = "\"Ahh Good, I've been  waiting a long time for you...\"\r\n"
                               "Reply:\n1: \"Here is some chocolate\"\n2: I seem to have left it at home... bye!\n";
const std::string select_swilbosh = "Select option\n1: \"Hi, I'm Kestrin, who are you?\"\n"
                                    "2: Sorry for wasting your time.\n";
// Unlike the other second menus, this one does not follow its first menu directly: Swilbosh speaks
// in between, in words the tests do not fix. It is therefore looked for inside the output or at
// its end, not joined to select_swilbosh.
const std::string swilbosh_reply = "Reply:\n1: \"I have a statuette.\"\n"
                                   "2: \"Sorry but I don't have a statue with me.\n";
// Begins with a newline of its own, since the troll says nothing before his menu.
const std::string troll_menu = "\nSelect option\n1: Ask if can pass the bridge.\n2: Sorry for wasting your time.\n";

// Keys that are not offered: another digit, a letter, Enter, and the first byte of
// keys that send several (an arrow's escape, a UTF-8 letter).
const int other_keys[] = {'3', '0', 'a', '\r', 0x1b, 0xc3};

// The rows cover both answers at each menu, with and without the wanted object. An answer that
// does not match what the player carries has its own reply: the mephit offered an egg that still
// lies at 29 gets a refusal, and one told "left at home" while the egg is in the carried bucket
// calls it a lie.
TEST_F(Part2PuzzlesTest, MenusAnsweredWithOfferedKeys) {
    // The flag is not part of this list. The row that uses it leaves the flag at 0, which makes no
    // difference because '2' ends the talk at the first menu.
    const Values mephit_here = {{obj::mephit, 27}, {obj::statuette, 27}, {obj::bucket, carried}};
    // The keys come after the flag, so a row has to write out "-99" to reach them. In the lie row
    // the statuette is handed over while the bucket is absent from the changes, which means it
    // must still be carried.
    const Case cases[] = {
        {"troll: the price", 14, {{obj::troll, 14}}, "talk to troll",
         troll_menu + "\"It'll cost ye four bits of gold.\"", {}, {}, 0, -99, {'1'}},
        {"troll: sorry", 14, {{obj::troll, 14}}, "talk to troll", troll_menu, {}, {}, 0, -99, {'2'}},
        // the mephit
        {"mephit: here is the egg", 27, {{obj::mephit, 27}, {obj::statuette, 27}, {obj::bucket, carried}},
         "talk to mephit",
         select_mephit + mephit_menu +
             "You give give the bucket and egg to Mephit, in return he gives you a Statuette.\n",
         {{obj::statuette, carried}, {obj::bucket, gone}}, {}, 1, -99, {'1', '1'}},
        {"mephit: here is the egg, but no egg", 27,
         {{obj::mephit, 27}, {obj::statuette, 27}, {obj::bucket, carried}, {obj::egg, 29}}, "talk to mephit",
         select_mephit + mephit_menu + "\nAs I am not carrying the egg, I cannot give it to Mephit.", {}, {}, 1, -99,
         {'1', '1'}},
        {"mephit: a lie he sees through, and the bucket stays", 27,
         {{obj::mephit, 27}, {obj::statuette, 27}, {obj::bucket, carried}}, "talk to mephit",
         select_mephit + mephit_menu +
             "\"You lie! I can see the egg - HAND IT OVER\"\r\n"
             "Seeing how much Mephit wants the egg you hand it over to him.\n"
             "\"Thank you, here is the statuette.\n",
         {{obj::statuette, carried}}, {}, 1, -99, {'1', '2'}},
        {"mephit: left at home, truly", 27, {{obj::mephit, 27}, {obj::statuette, 27}, {obj::bucket, 36}},
         "talk to mephit", select_mephit + mephit_menu + "\"Maybe you could deliver it soon.\"", {}, {}, 0, -99,
         {'1', '2'}},
        {"mephit: sorry", 27, mephit_here, "talk to mephit", select_mephit, {}, {}, 0, -99, {'2'}},
        {"mephit: at the inner menu, another key", 27, {{obj::mephit, 27}, {obj::statuette, 27}, {obj::bucket, 0}},
         "talk to mephit", select_mephit + mephit_menu, {}, {}, 1, -99, {'1', '3'}},
        // the woman
        {"woman: no chocolate", 41, {{obj::woman, 41}, {obj::chocolate, 33}}, "talk to woman",
         select_woman + woman_menu + "I'm not carrying any chocolates.", {}, {}, 0, -99, {'1', '1'}},
        {"woman: left at home, truly", 41, {{obj::woman, 41}, {obj::chocolate, 33}}, "talk to woman",
         select_woman + woman_menu + "Maybe you could bring it soon.", {}, {}, 0, -99, {'1', '2'}},
    };
    for (const Case& c : cases) run(c);
}

// The fixed parts of the answers whose other lines are told in our own words.
TEST_F(Part2PuzzlesTest, MenuAnswersInOurOwnWords) {
    // Case cannot serve here because it compares the whole output. These rows fix the known pieces
    // and the ending, and leave the text between them open.
    struct Answer {
        const char* name;
        int at;
        Values places;
        const char* command;
        std::vector<int> keys;
        std::vector<std::string> in_order;  // fixed texts, in this order
        // The last characters of the output. Nothing may be printed after them.
        std::string ends;
        Values places_after;  // objects that change place
    };
    // The woman and Swilbosh are not placed in these worlds, so they stay gone, and yet they talk:
    // with them talk goes by the player's location, 41 or 34, and by the object they want. The
    // troll is different, for at 14 his own place decides the reply.
    const Answer answers[] = {
        {"woman: here is some chocolate", 41, {{obj::chocolate, carried}}, "talk to woman", {'1', '1'},
         {woman_menu}, "\nIn return she gives you a piece of string.",
         {{obj::chocolate, gone}, {obj::string, carried}}},
        {"woman: a lie", 41, {{obj::chocolate, carried}}, "talk to woman", {'1', '2'},
         {woman_menu, "\"You lie! I can see the chocolates - HAND THEM OVER\"\r\n"},
         "\"Thank you, here is some string.\"\n", {{obj::chocolate, gone}, {obj::string, carried}}},
        {"swilbosh: the statuette", 34, {{obj::statuette, carried}}, "talk to swilbosh", {'1', '1'},
         {select_swilbosh, swilbosh_reply},
         "\"A statue?!?! For me?? Thank you. Kind you are. Here take soup.\"\r\n",
         {{obj::statuette, gone}, {obj::soup, carried}}},
        {"swilbosh: no statuette", 34, {{obj::statuette, 27}}, "talk to swilbosh", {'1', '1'},
         {select_swilbosh, swilbosh_reply}, "\"Lie you do, I see no statue. You leave me now.\"", {}},
        {"swilbosh: none with me", 34, {{obj::statuette, carried}}, "talk to swilbosh", {'1', '2'},
         {select_swilbosh, swilbosh_reply}, "\"You must go. Find statue - you must.\"\r\n", {}},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        reset();
        at(a.at);
        for (auto [k, where] : a.places) g.place(k) = where;
        for (int key : a.keys) con.press(key);
        // As in run(), the copy is taken after the setup and then changed by the listed moves, so
        // an unlisted move fails.
        std::vector<int16_t> objects = g.objects_array;
        for (auto [k, where] : a.places_after) objects[static_cast<size_t>(k)] = where;
        std::string out = command(a.command);
        EXPECT_EQ(g.objects_array, objects);
        // Every row answers two menus with one key each.
        EXPECT_EQ(con.keys_read, 2);
        // Each search starts where the previous match ended, so the texts must appear in the
        // listed order and may not overlap.
        size_t from = 0;
        for (const std::string& text : a.in_order) {
            size_t found = out.find(text, from);
            // Must stop the test: a failed find gives npos, and adding the text's length to that
            // would wrap round to a small offset for the next search. On failure the message shows
            // both the text and the full output.
            ASSERT_NE(found, std::string::npos) << text << "\nin\n" << out;
            from = found + text.size();
        }
        // Sizes are unsigned, so an output shorter than the ending would make the subtraction
        // below wrap to a huge position, and substr would throw.
        ASSERT_GE(out.size(), a.ends.size());
        EXPECT_EQ(out.substr(out.size() - a.ends.size()), a.ends);
        // The hand-over line stands on its own line when told, and runs into the
        // thanks when the lie is seen through.
        if (std::string(a.name) == "woman: a lie") {
            // The 7 is the length of the searched text: four letters, a quote, "\r" and "\n".
            // lie_end is thus the first character after the woman's accusation. The find cannot
            // fail here, because the same words were already matched in the loop above.
            size_t lie_end = out.find("OVER\"\r\n") + 7;
            // What remains between the accusation and the ending: the total length less the ending
            // and less everything before lie_end.
            std::string hand_over = out.substr(lie_end, out.size() - a.ends.size() - lie_end);
            EXPECT_EQ(hand_over.find('\n'), std::string::npos);
            EXPECT_FALSE(hand_over.empty());
        }
    }
}

// Any key but an offered digit ends the exchange with nothing said and nothing changed,
// at every menu.
TEST_F(Part2PuzzlesTest, MenusIgnoreOtherKeys) {
    // shown is the complete output up to and including the menu that gets the wrong key, so for a
    // second menu it includes the first.
    struct Menu {
        const char* name;
        int at;
        Values places;
        const char* command;
        std::vector<int> first_keys;  // the keys that lead to this menu
        std::string shown;
    };
    // Each wanted object is carried here, so a key wrongly taken for an answer would lead to a
    // trade or a reply and be noticed. Swilbosh's second menu is missing because the words before
    // it are not fixed; the loop at the end covers it.
    const Menu menus[] = {
        {"troll", 14, {{obj::troll, 14}}, "talk to troll", {}, troll_menu},
        {"mephit", 27, {{obj::bucket, carried}}, "talk to mephit", {}, select_mephit},
        {"mephit's reply", 27, {{obj::bucket, carried}}, "talk to mephit", {'1'}, select_mephit + mephit_menu},
        {"woman", 41, {{obj::chocolate, carried}}, "talk to woman", {}, select_woman},
        {"woman's reply", 41, {{obj::chocolate, carried}}, "talk to woman", {'1'}, select_woman + woman_menu},
        {"swilbosh", 34, {{obj::statuette, carried}}, "talk to swilbosh", {}, select_swilbosh},
    };
    for (const Menu& m : menus) {
        // Six menus with six keys each give 36 exchanges, each on a fresh world.
        for (int key : other_keys) {
            // The key is shown as a number because some of them, such as Enter and escape, would
            // garble the trace as characters.
            SCOPED_TRACE(std::string(m.name) + " key " + std::to_string(key));
            reset();
            at(m.at);
            for (auto [k, where] : m.places) g.place(k) = where;
            for (int k : m.first_keys) con.press(k);
            // Queued after the leading keys, so it is the one that the menu under test receives.
            con.press(key);
            std::vector<int16_t> objects = g.objects_array;
            std::string out = command(m.command);
            EXPECT_EQ(out, m.shown);
            EXPECT_EQ(g.objects_array, objects);
            // The extra 1 is the key that was not offered. It is read once and ends the talk; the
            // menu does not wait for a better one.
            EXPECT_EQ(con.keys_read, static_cast<int>(m.first_keys.size()) + 1);
        }
    }
    // Swilbosh's reply menu comes after his speech in our own words.
    for (int key : other_keys) {
        SCOPED_TRACE("swilbosh's reply key " + std::to_string(key));
        reset();
        at(34);
        g.place(obj::statuette) = carried;
        con.press('1');
        con.press(key);
        std::string out = command("talk to swilbosh");
        ASSERT_GE(out.size(), swilbosh_reply.size());
        // Only the end is compared, since the speech before it is not fixed. The menu being the
        // last text shows that nothing was said after the key.
        EXPECT_EQ(out.substr(out.size() - swilbosh_reply.size()), swilbosh_reply);
        EXPECT_EQ(g.place(obj::statuette), carried);
        EXPECT_EQ(g.place(obj::soup), gone);
    }
}

// After the mephit's second answer the player keeps the bucket with the egg in it: he
// asks for the egg again and hands out the statuette once more.
TEST_F(Part2PuzzlesTest, TheMephitCanBeAskedAgainAfterTheLie) {
    at(27);
    g.place(obj::mephit) = 27;
    g.place(obj::statuette) = 27;
    g.place(obj::bucket) = carried;
    // reset left the egg gone, so the flag at 1 is all it takes to put the egg in the bucket.
    g.bucket_flag() = 1;
    con.press('1');
    con.press('2');
    // The text is not checked here, since the menu test above already covers it. Only the state it
    // leaves matters.
    command("talk to mephit");
    EXPECT_EQ(g.place(obj::statuette), carried);
    EXPECT_EQ(g.place(obj::bucket), carried);
    EXPECT_EQ(g.place(obj::egg), gone);
    con.press('2');
    // The whole output is the first menu. Had the bucket been taken, he would have sent the player
    // away as too busy.
    EXPECT_EQ(command("talk to mephit"), select_mephit);
    // give looks at the bucket, the flag and the egg, none of which the lie has changed, so it
    // works although the statuette is already carried.
    EXPECT_EQ(command("give bucket to mephit"),
              "\"Thank you for the egg, I have been searching for this a long time. As a reward\r\n"
              "you can have this fine statuette.\"\r\n");
    // This ends the repetition: with the bucket gone, both give and the menu are closed.
    EXPECT_EQ(g.place(obj::bucket), gone);
}

// Speech is yellow, narration and menus are plain; the mephit's thanks for the egg set
// the colour back to white.
TEST_F(Part2PuzzlesTest, SpeechIsYellow) {
    // Keeps two things apart: the pieces printed in colour, and the colour still set once the
    // command is over.
    struct Spoken {
        const char* name;
        int at;
        Values places;
        const char* command;
        std::vector<int> keys;
        std::vector<std::string> yellow;  // every coloured piece, in order
        // Speech leaves the colour at 14, even when the command has ended, so 14 is expected for
        // most rows. The mephit's thanks put it back to 15, and pure narration leaves the 15 set
        // before the command.
        int colour_after;
    };
    const Spoken cases[] = {
        {"oxen", 4, {}, "talk to oxen", {}, {"\"Moo.\"\n"}, 14},
        {"troll's price", 14, {{obj::troll, 14}}, "talk to troll", {'1'}, {"\"It'll cost ye four bits of gold.\""},
         14},
        {"mephit's lie", 27, {{obj::bucket, carried}}, "talk to mephit", {'1', '2'},
         {"\"Ahh! Are you the egg man???\"\r\n", "\"Ahh Good, I've been waiting a long time for it...\"\r\n",
          "\"You lie! I can see the egg - HAND IT OVER\"\r\n", "\"Thank you, here is the statuette.\n"},
         14},
        {"woman, nothing to give", 41, {{obj::chocolate, 33}}, "talk to woman", {'1', '2'},
         {"\"Ahh! Are you the man in the dark suit???\"\r\n",
          "\"Ahh Good, I've been  waiting a long time for you...\"\r\n", "Maybe you could bring it soon."},
         14},
        {"the mephit's thanks", 27, {{obj::bucket, carried}, {obj::mephit, 27}}, "give bucket to mephit", {},
         {"\"Thank you for the egg, I have been searching for this a long time. As a reward\r\n"
          "you can have this fine statuette.\"\r\n"},
         15},
        {"narration only", 41, {{obj::chocolate, carried}, {obj::woman, 41}}, "give chocolate to woman", {}, {}, 15},
    };
    for (const Spoken& s : cases) {
        SCOPED_TRACE(s.name);
        reset();
        // Needed for each case because reset() does not touch the colour. Without it the 14 left
        // by one row would carry over, and "narration only" would end at 14.
        g.textcolor(15);
        at(s.at);
        for (auto [k, where] : s.places) g.place(k) = where;
        for (int key : s.keys) con.press(key);
        command(s.command);
        std::vector<std::string> got;
        for (const auto& piece : con.coloured) {
            EXPECT_EQ(piece.colour, 14) << piece.text;
            got.push_back(piece.text);
        }
        // Compares count, order and text, so a plain line printed in colour by mistake fails as
        // well. The narration between the mephit's two last lines must not turn up here.
        EXPECT_EQ(got, s.yellow);
        EXPECT_EQ(con.colour, s.colour_after);
    }
}

// Everything printed up to the choice. With a key that is not offered this is the whole output;
// with '1' or '2' it is only the beginning.
const std::string zombie =
    "You start playing the lyre...\nA zombie opens a window in the tower.\n"
    "\"Will you stop that bloody noise up! Some of us are trying to sleep up 'ere\""
    "\n\"So?\"\n\"Whats it worth?\"\n"
    "\nReply:\n\t1:\"Let me in the tower\"\n\t2:\"Help me with this game\"\n";

// Playing the strung lyre at the stone steps: the zombie's menu. Either answer lets the
// player to the tower and keeps the lyre; any other key leaves everything as it was.
TEST_F(Part2PuzzlesTest, TheZombieAtTheWindow) {
    // The string at used_up is what makes the lyre playable. With the string merely gone, "use
    // lyre" reports too few strings.
    const Values strung = {{obj::lyre, carried}, {obj::string, used_up}};
    // Only the first element names std::pair, because the list's type is deduced from it and the
    // second pair of braces is converted to match. The two prompts differ by one tab: four after
    // answer 1, five after answer 2.
    for (auto [key, press] : {std::pair{'1', "\n\n\t\t\t\t[PRESS ANY KEY]\n"}, {'2', "\n\n\t\t\t\t\t[PRESS ANY KEY]\n"}}) {
        SCOPED_TRACE(std::string("answer ") + key);
        reset();
        at(35);
        for (auto [k, where] : strung) g.place(k) = where;
        con.press(key);
        // The second key is for the [PRESS ANY KEY] prompt that closes the exchange, which is why
        // two keys are expected as read.
        con.press(' ');
        std::string out = command("use lyre");
        // rfind with position 0 can only match at the very start, so this is a test for a prefix.
        // It has to hold before the prefix is cut off on the next line.
        ASSERT_EQ(out.rfind(zombie, 0), 0u) << out;
        std::string exchange = out.substr(zombie.size());
        ASSERT_GE(exchange.size(), std::string(press).size());
        EXPECT_EQ(exchange.substr(exchange.size() - std::string(press).size()), press);
        // Leaves just the conversation, whose last line has no newline of its own: five newlines
        // separate its six lines.
        exchange.resize(exchange.size() - std::string(press).size());
        EXPECT_EQ(std::count(exchange.begin(), exchange.end(), '\n'), 5) << exchange;  // six lines
        // The lyre goes from 0 to -3 and the player from 35 to 38, while the mask of the place he
        // left becomes 42.
        EXPECT_EQ(g.place(obj::lyre), used_up);
        EXPECT_EQ(g.location_array[35], 42);
        EXPECT_EQ(g.current_location, 38);
        EXPECT_EQ(con.colour, 15);
        EXPECT_EQ(con.keys_read, 2);
    }
    for (int key : other_keys) {
        SCOPED_TRACE("key " + std::to_string(key));
        // run() does its own reset, and strung is passed as the setup. No changes are listed, so
        // the lyre must still be carried, the masks stay at 0 and the player stays at 35.
        run({"another key", 35, strung, "use lyre", zombie, {}, {}, 0, -99, {key}});
    }
}

TEST_F(Part2PuzzlesTest, Fly) {
    // Only a potion at used_up lets the player fly; one that is still carried, or gone, gives the
    // wish. With the effect active the place decides: 36 leads to 41 after a key, while 41 itself
    // only costs a bumped head. The last value in the first row is at_after.
    const Case cases[] = {
        {"from the eyrie", 36, {{obj::potion, used_up}}, "fly",
         "With the effects of the potion still having a strong effect you\nfly up to a high ledge.\n"
         "\t\t\t[PRESS ANY KEY]",
         {}, {}, 0, -99, {' '}, 41},
        {"anywhere else", 41, {{obj::potion, used_up}}, "fly", "You hit your head."},
        {"without the potion", 36, {{obj::potion, carried}}, "fly", "I wish I could fly, right up to the sky..."},
        {"words after fly", 36, {}, "fly away", "I wish I could fly, right up to the sky..."},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Part2PuzzlesTest, AttackThatDoesNotEndTheGame) {
    // These are the replies that return to the game. Marr is attacked only with the sword carried
    // and with him in the room; without the sword, even a worn ring does not help. A missing word
    // gets the same reply as an unknown target.
    const Case cases[] = {
        {"no sword", 40, {{obj::marr, 40}, {obj::ring, worn}}, "attack marr",
         "And what, am I supposed to attack MARR with?"},
        {"marr elsewhere", 39, {{obj::sword, carried}, {obj::marr, 40}}, "attack marr", "There is no marr here!"},
        {"anyone else", 14, {{obj::sword, carried}, {obj::troll, 14}}, "attack troll", "I cannot attack that."},
        {"no word", 40, {{obj::sword, carried}}, "attack", "I cannot attack that."},
    };
    for (const Case& c : cases) run(c);
}

// The last fight ends the program with exit code 0 either way: with the ring on after a
// key, without it at once.
TEST_F(Part2PuzzlesTest, TheLastFight) {
    // keys is the number of keys the fight reads, not the number queued: one is queued for both
    // rows.
    struct Fight {
        const char* name;
        int16_t ring;
        std::string ends;
        int keys;
        int16_t marr_after;
    };
    // The ring must be worn, not just carried. At -2 marr is removed from play; at 0 he stays at
    // 40 and the player dies.
    const Fight fights[] = {
        {"ring worn: victory", worn, "\n\t\t[PRESS ANY KEY]", 1, gone},
        {"ring carried: death", carried, "\n\nYou are dead.", 0, 40},
    };
    for (const Fight& f : fights) {
        SCOPED_TRACE(f.name);
        reset();
        at(40);
        g.place(obj::marr) = 40;
        g.place(obj::sword) = carried;
        g.place(obj::ring) = f.ring;
        // Queued for both outcomes. The death must leave it unread, which is what its expected
        // count of 0 checks.
        con.press(' ');
        // The steps are written out here so that the exit thrown by result() can be caught and the
        // text printed before it can still be read. The word functions must come first, since they
        // prepare the words from the input line that result() acts on.
        std::snprintf(g.input, sizeof g.input, " attack marr ");
        g.findspaces();
        g.empty_word();
        g.crop_word(1);
        // Starts at a value the game is not expected to give, so a fight that returns without
        // ending the program fails the check for 0.
        int code = -1;
        try {
            g.result();
        } catch (const GameExit& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 0);
        std::string out = con.take();
        // Strictly greater: some text must come before the ending, though its wording is left
        // open. It also keeps the subtraction below from wrapping.
        ASSERT_GT(out.size(), f.ends.size());
        EXPECT_EQ(out.substr(out.size() - f.ends.size()), f.ends);
        EXPECT_EQ(con.keys_read, f.keys);
        EXPECT_EQ(g.place(obj::marr), f.marr_after);
    }
}

}  // namespace
}  // namespace kest
