// Part one's give and talk: the trades with the characters, their menus (one key, no
// Enter) and the innkeeper's haggling over the cask.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "part1_game.h"

using kest::Part1;
using kest::test::FakeConsole;
namespace obj = kest::obj;

namespace {

// The place table holds either a location number or one of these two special values. An object
// that a row does not place keeps its starting value. The leprechaun's menu row relies on this: it
// never places the lockpicks, yet expects them to be gone afterwards.
constexpr int16_t carried = kest::carried;
constexpr int16_t gone = kest::out_of_play;

using Game = kest::test::Part1Game;

using Setup = std::function<void(Part1&)>;
using Check = std::function<void(Part1&)>;

// One row is one typed command in a world of its own. It says where the player stands, what is
// changed by hand first, which keys the menus will get, the whole text that must come back and
// what must be true of the world afterwards.
struct Case {
    const char* name;
    int location;
    // Runs after the player has been put at the location. A row may pass nullptr, which makes an
    // empty std::function that run_cases skips; the same holds for check.
    Setup setup;
    const char* command;
    // Both the input and an expectation: the command must read exactly this many keys. An empty
    // list therefore says that no menu may appear.
    std::vector<int> keys;
    // Compared in full, so a trailing newline or a missing full stop is part of what the row
    // fixes. It is a std::string, not a char pointer, so that rows can join the menu constants
    // with + in the order they are printed.
    std::string reply;
    Check check;
};

// Plays each row from start to end in the order the game needs: place the player, change the
// world, queue the keys, give the command, then look at text, keys and world. The expectations do
// not stop the loop, so one failing row still lets the following ones run.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Adds the row's name to a failure message. Without it, the failures of all rows would
        // point to the same few lines here.
        SCOPED_TRACE(c.name);
        // Built anew for each row, so trades, flags and the count of keys read cannot leak from
        // one row into the next.
        Game t;
        t.at(c.location);
        if (c.setup) c.setup(t.g);
        // The menus read their keys while the command is running, so the keys have to be waiting
        // before it starts.
        for (int k : c.keys) t.con.press(k);
        EXPECT_EQ(t.command(c.command), c.reply);
        // Catches a menu that ended too early and left a key unread. With {'1', '2'}, for
        // instance, the innkeeper must read two keys; if he stopped at his first menu the count
        // would be 1. The cast avoids comparing a signed count with an unsigned size.
        EXPECT_EQ(t.con.keys_read, static_cast<int>(c.keys.size()));
        if (c.check) c.check(t.g);
    }
}

// ---------------------------------------------------------------- give

TEST(Part1Give, RowsTradeCarriedObjectsWithTheRightPeople) {
    // The command splits into numbered words: in "give coin to innkeeper" word 2 is the coin and
    // word 4 the innkeeper. For most trades there is a row that works and others where the object
    // is not carried or the person is not there. The refusals also check that the object stays
    // where it was, since a trade must not take anything before its conditions hold.
    std::vector<Case> cases = {
        {"coin to the innkeeper", 14,
         [](Part1& g) { g.place(obj::coin) = carried; g.place(obj::innkeeper) = 14; g.place(obj::cask) = 14; },
         "give coin to innkeeper", {},
         "You give the coin to the Innkeep.\nThe Innkeeper gives you the cask.\n",
         [](Part1& g) { EXPECT_EQ(g.place(obj::coin), gone); EXPECT_EQ(g.place(obj::cask), carried); }},
        {"coin not carried", 14,
         [](Part1& g) { g.place(obj::coin) = 16; g.place(obj::innkeeper) = 14; g.place(obj::cask) = 14; },
         "give coin to innkeeper", {}, "You are not carrying a coin",
         [](Part1& g) { EXPECT_EQ(g.place(obj::coin), 16); EXPECT_EQ(g.place(obj::cask), 14); }},
        {"apple with the guard elsewhere", 14,
         [](Part1& g) { g.place(obj::apple) = carried; g.place(obj::guard) = 21; },
         "give apple to guard", {}, "The guard is not here.",
         [](Part1& g) { EXPECT_EQ(g.place(obj::apple), carried); }},
        {"apple to the guard, who stays until the player waits", 21,
         [](Part1& g) { g.place(obj::apple) = carried; g.place(obj::guard) = 21; },
         "give apple to guard", {}, "You give the apple to the Guard.\n",
         [](Part1& g) { EXPECT_EQ(g.place(obj::apple), gone); EXPECT_EQ(g.place(obj::guard), 21); }},
        {"apple not carried", 21, [](Part1& g) { g.place(obj::guard) = 21; },
         "give apple to guard", {}, "You are not carrying an apple.", nullptr},
        {"goatskull before the bottle was opened", 46,
         [](Part1& g) { g.place(obj::goatskull) = carried; },
         "give goatskull to genie", {}, "The genie is not here.",
         [](Part1& g) { EXPECT_EQ(g.place(obj::goatskull), carried); EXPECT_EQ(g.current_location, 46); }},
        {"goatskull to the genie moves the player into the shrine", 46,
         [](Part1& g) { g.place(obj::goatskull) = carried; g.place(obj::genie) = 46; },
         "give goatskull to genie", {},
         "You give the goatskull to the Genie.\nIn return I shall transport you into the Shrine of Destiny!\n",
         [](Part1& g) { EXPECT_EQ(g.place(obj::goatskull), gone); EXPECT_EQ(g.current_location, 48); }},
        {"goatskull not carried", 46, [](Part1& g) { g.place(obj::genie) = 46; },
         "give goatskull to genie", {}, "You are not carrying a goatskull.",
         [](Part1& g) { EXPECT_EQ(g.current_location, 46); }},
        {"herbs to the cook", 52, [](Part1& g) { g.place(obj::herbs) = carried; g.place(obj::cook) = 52; },
         "give herbs to cook", {}, "You give the Herbs to the cook.\nHe thanks you and gives you the red Key",
         [](Part1& g) {
             // The trade has three effects that must happen together: the herbs leave the game,
             // the key arrives and the cook's flag changes. Without the last one his menu would
             // still be offered.
             EXPECT_EQ(g.place(obj::herbs), gone);
             // The setup never places the red key, so the trade itself must put it into the
             // player's hands; there is no separate step of picking it up.
             EXPECT_EQ(g.place(obj::red_key), carried);
             // The flag starts at 5, as the row without herbs shows by expecting 5 without setting
             // it. The value 4 marks the trade as done, and talking to the cook then brings his
             // remark about the weather and no menu.
             EXPECT_EQ(g.cook_flag(), 4);
         }},
        {"herbs not carried", 52, [](Part1& g) { g.place(obj::cook) = 52; },
         "give herbs to cook", {}, "You are not carrying any herbs.",
         [](Part1& g) { EXPECT_EQ(g.cook_flag(), 5); }},
        {"diamond to the leprechaun", 56,
         [](Part1& g) { g.place(obj::diamond) = carried; g.place(obj::leprechaun) = 56; },
         "give diamond to leprechaun", {},
         "You give the Diamond to the Leprechaun.\nThankyou, here are the Lockpicks as agreed.",
         [](Part1& g) {
             EXPECT_EQ(g.place(obj::diamond), gone);
             // Later steps depend on this: Jade's second answer changes when the lockpicks are
             // carried, and they are what the sturdy lock needs.
             EXPECT_EQ(g.place(obj::lockpicks), carried);
             // Works like the cook's flag: 5 before the trade, 4 after it. The talk rows set 4 by
             // hand to get the answer of a leprechaun who has been paid.
             EXPECT_EQ(g.leprechaun_flag(), 4);
         }},
        {"diamond with the leprechaun elsewhere", 52,
         [](Part1& g) { g.place(obj::diamond) = carried; g.place(obj::leprechaun) = 56; },
         "give diamond to leprechaun", {}, "The leprechaun is not here.",
         [](Part1& g) { EXPECT_EQ(g.leprechaun_flag(), 5); }},
        {"diamond not carried", 56, [](Part1& g) { g.place(obj::leprechaun) = 56; },
         "give diamond to leprechaun", {}, "You are not carrying a diamond.", nullptr},
        {"a target the row does not know answers nothing", 14,
         [](Part1& g) { g.place(obj::coin) = carried; g.place(obj::innkeeper) = 14; },
         "give coin to lady", {}, "", [](Part1& g) { EXPECT_EQ(g.place(obj::coin), carried); }},
        {"an object no row knows answers nothing", 14, [](Part1& g) { g.place(obj::innkeeper) = 14; },
         "give sword to innkeeper", {}, "", nullptr},
        // The next row compares what the buffer holds after a row: word 4 here.
        {"word 4 of one row is the next row's object", 21,
         [](Part1& g) { g.place(obj::coin) = carried; g.place(obj::guard) = 21; },
         "give coin to apple", {}, "You are not carrying an apple.",
         [](Part1& g) { EXPECT_EQ(g.place(obj::coin), carried); }},
        // A reply made "with word 2" names the object given, even from a later row.
        {"the next row's not-carrying reply names word 2", 55,
         [](Part1& g) { g.place(obj::herbs) = carried; g.place(obj::cook) = 55; },
         "give herbs to diamond", {}, "You are not carrying a herbs.",
         [](Part1& g) { EXPECT_EQ(g.place(obj::herbs), carried); }},
        {"chapter I gives nothing", 2, [](Part1& g) { g.place(obj::lady) = 2; },
         "give pendant to lady", {}, "I cannot do that!\n", nullptr},
        {"chapter III gives nothing", 35, [](Part1& g) { g.place(obj::ghost) = 35; },
         "give bones to ghost", {}, "I cannot do that!\n", nullptr},
    };
    run_cases(cases);
}

// The table row for this trade checks the text, the goatskull and the move to location 48, but it
// cannot see a pause. This test repeats the trade only for the time slept.
TEST(Part1Give, GenieWaitsFiveSecondsBeforeTheShrine) {
    Game t;
    t.at(46);
    t.g.place(obj::goatskull) = carried;
    t.g.place(obj::genie) = 46;
    t.command("give goatskull to genie");
    // The console counts in milliseconds, so five seconds are 5000. The test fixes the length of
    // the pause, not whether it falls before or after the change of location.
    EXPECT_EQ(t.con.slept_ms, 5000);
}

// Ties the two commands together: give writes the cook's flag and talk reads it. The talk table
// sets the flag by hand, so only this test would notice if the two commands stopped agreeing on
// its value.
TEST(Part1Give, HerbsGivenWithoutTalkingEndTheCooksMenu) {
    Game t;
    t.at(52);
    t.g.place(obj::herbs) = carried;
    t.g.place(obj::cook) = 52;
    t.command("give herbs to cook");
    EXPECT_EQ(t.command("talk to cook"), "\"The weathers good for the time of year.\"");
    // No key was queued, and none may be asked for: once the herbs are given, the answer comes
    // without a menu.
    EXPECT_EQ(t.con.keys_read, 0);
}

// ---------------------------------------------------------------- talk

const std::string select = "\nSelect option\n";
// Built from select, which has to stay above the menus. Strings at namespace scope in one file are
// initialised in the order they are defined, so a menu placed before select would read a string
// that does not exist yet.
const std::string innkeeper_menu = select + "1: \"Can I buy the cask\"\n2: Sorry for wasting your time.\n";
// What key 1 in the innkeeper's menu prints: his price and the next choice in one piece. Here 1
// carries on the haggling, 2 buys at once and the other key tried ends the talk.
const std::string haggle_1 =
    "\"It'll cost you 3 gold...\"\n"
    "\nReply:\n1: 3 GOLD!!!, damn... I'll see you later\n2: I'll give you 1 Gold..\n";
// Follows key 1 in haggle_1. The choice is reversed here: 2 ends the deal, while the other keys
// tried, an arrow among them, lead to the purchase.
const std::string haggle_2 =
    "\"No, you're supposed to haggle. I offer 3 Gold and you're supposed\n"
    "to haggle me down to a lower price.\"\n"
    "\nReply:\n1: Ok... 1 Gold.\n2: But I don't want to haggle.\n";
// Shared by both ways of buying, the early offer after haggle_1 and the longer one through
// haggle_2.
const std::string sold = "\"Thank you. Here is the cask in return for the payment.\"\n";
const std::string guard_menu = select + "1: \"Let me out\"\n2: Sorry for wasting your time.\n";
const std::string ghost_menu = select + "1: What can I do for you?\n2: Sorry for wasting your time.\n";
const std::string troll_menu = select + "1: Ask if can pass the bridge.\n2: Sorry for wasting your time.\n";
// With three options, key 2 is a real question here and 3 is the way out, unlike the menus with
// two options, where 2 leaves. The closing line is worded differently from that of most other
// menus, so it is written out in full.
const std::string genie_menu = select +
                               "1: Is there anything I can do for you?\n2: I want my three wishes!\n"
                               "3: Sorry for wasting you time.\n";
const std::string cook_menu = select + "1: Ask if you can have the key.\n2: Sorry for wasting your time.\n";
// Option 1 has two answers, depending on whether the diamond is carried, so the rows for key 1
// come in pairs.
const std::string leprechaun_menu = select +
                                    "1: Ask if you can have the lockpicks.\n2: Ask for your pot of gold.\n"
                                    "3: Sorry for wasting your time.\n";
const std::string jade_menu = select + "1: Hi how are you?\n2: You're ALIVE!!!\n3: Sorry for wasting you time.\n";
// The same text answers in two situations: the troll is gone for good, or the player is simply not
// at the bridge. The reply does not tell them apart.
const std::string troll_aside =
    "You speak out to any passing troll, but fearing that someone else might\n"
    "hear, and think you to be mad, you silence yourself.";

constexpr int arrow = 0x1b;  // an arrow key arrives whole, as its first byte

// The state in which a sale can succeed: innkeeper and cask in the tavern at 14, the coin in hand.
// Rows that need something else call this first and then overwrite single places, as the row with
// the coin in the baths does.
void tavern(Part1& g) {
    g.place(obj::innkeeper) = 14;
    g.place(obj::cask) = 14;
    g.place(obj::coin) = carried;
}

// A purchase changes both objects in one go. Checking only the cask would miss a sale that left
// the player his coin.
void bought(Part1& g) {
    EXPECT_EQ(g.place(obj::coin), gone);
    EXPECT_EQ(g.place(obj::cask), carried);
}

// Expects the coin still in hand, so the row with the coin in the baths cannot use it and checks
// the cask alone.
void not_bought(Part1& g) {
    EXPECT_EQ(g.place(obj::coin), carried);
    EXPECT_EQ(g.place(obj::cask), 14);
}

// Up to three choices follow one another, each taking one key, and the expected reply is the sum
// of what was shown on the way. For {'1', '2'} that is innkeeper_menu, haggle_1 and sold, with two
// keys read. The money is looked at only when the sale is made: with the coin at 16 both menus
// still appear, and the refusal comes after the second key.
TEST(Part1Talk, InnkeeperHagglesOverTheCask) {
    std::vector<Case> cases = {
        {"1, 1, 1: the purchase", 14, tavern, "talk to innkeeper", {'1', '1', '1'},
         innkeeper_menu + haggle_1 + haggle_2 + sold, bought},
        {"1, 1, any other key: the purchase all the same", 14, tavern, "talk to innkeeper", {'1', '1', '5'},
         innkeeper_menu + haggle_1 + haggle_2 + sold, bought},
        {"1, 1, arrow: the purchase all the same", 14, tavern, "talk to innkeeper", {'1', '1', arrow},
         innkeeper_menu + haggle_1 + haggle_2 + sold, bought},
        {"1, 1, 2: no haggling, no cask", 14, tavern, "talk to innkeeper", {'1', '1', '2'},
         innkeeper_menu + haggle_1 + haggle_2 + "\"Forget it then\"\n", not_bought},
        {"1, 2: the offer of 1 gold buys at once", 14, tavern, "talk to innkeeper", {'1', '2'},
         innkeeper_menu + haggle_1 + sold, bought},
        {"1, other key: nothing", 14, tavern, "talk to innkeeper", {'1', 'x'}, innkeeper_menu + haggle_1,
         not_bought},
        {"2 in his own menu: nothing", 14, tavern, "talk to innkeeper", {'2'}, innkeeper_menu, not_bought},
        {"arrow in his own menu: nothing", 14, tavern, "talk to innkeeper", {arrow}, innkeeper_menu,
         not_bought},
        {"Enter in his own menu: nothing", 14, tavern, "talk to innkeeper", {'\r'}, innkeeper_menu,
         not_bought},
        {"coin lying in the baths: not enough money", 14,
         [](Part1& g) { tavern(g); g.place(obj::coin) = 16; }, "talk to innkeeper", {'1', '2'},
         innkeeper_menu + haggle_1 + "You don't have enough money to buy the cask.",
         [](Part1& g) { EXPECT_EQ(g.place(obj::cask), 14); }},
        {"after the purchase he is closing", 14,
         [](Part1& g) { tavern(g); g.place(obj::coin) = gone; g.place(obj::cask) = carried; },
         "talk to innkeeper", {}, "\"I'm sorry but were just closing up.\"\n", nullptr},
        {"away from the tavern", 17, tavern, "talk to innkeeper", {}, "No Inn - no Innkeeper", nullptr},
    };
    run_cases(cases);
}

// The answer depends on where the player stands, where the person is, and sometimes on a flag or a
// carried object. The same command can thus have several rows: the lady cries for help at 2, gives
// thanks at 8, and is reported missing when she and the player are apart.
TEST(Part1Talk, RowsAnswerByPlaceAndState) {
    // Rows that list keys expect a menu first, and their reply starts with that menu's constant.
    // The ghost shows how state decides this: with the bones at 35 or in hand (0) he offers his
    // menu, but when they are not placed at all he thanks the player and hands over the spell
    // without asking for a key.
    std::vector<Case> cases = {
        // Chapter I
        {"lady before the rescue", 2, [](Part1& g) { g.place(obj::lady) = 2; }, "talk to lady", {},
         "\"Save me... Save me...\"", nullptr},
        {"lady after the rescue", 2, [](Part1& g) { g.place(obj::lady) = 8; }, "talk to lady", {},
         "There is no lady here.\n", nullptr},
        {"talk lady: word 3 is empty", 2, [](Part1& g) { g.place(obj::lady) = 2; }, "talk lady", {},
         "I cannot talk to", nullptr},
        {"with works as to", 2, [](Part1& g) { g.place(obj::lady) = 2; }, "talk with lady", {},
         "\"Save me... Save me...\"", nullptr},
        {"someone chapter I does not know", 3, nullptr, "talk to wizard", {}, "I cannot talk to wizard",
         nullptr},
        // Chapter II
        {"lady in the tower", 8, [](Part1& g) { g.place(obj::lady) = 8; }, "talk to lady", {},
         "\"Thanks.... sob.... for saving me... sob...\"", nullptr},
        {"lady elsewhere in the city", 9, [](Part1& g) { g.place(obj::lady) = 8; }, "talk to lady", {},
         "There is no lady here.\n", nullptr},
        {"guard, key 1", 21, [](Part1& g) { g.place(obj::guard) = 21; }, "talk to guard", {'1'},
         guard_menu + "\"No! Now shut up\"\n", nullptr},
        {"guard, key 2", 21, [](Part1& g) { g.place(obj::guard) = 21; }, "talk to guard", {'2'}, guard_menu,
         nullptr},
        {"guard asleep", 21, nullptr, "talk to guard", {}, "The guard is a sleep.\n", nullptr},
        {"guard away from the prison", 11, [](Part1& g) { g.place(obj::guard) = 21; }, "talk to guard", {},
         "The Guard is not here.", nullptr},
        {"someone chapter II does not know", 14, [](Part1& g) { g.place(obj::innkeeper) = 14; },
         "talk to cook", {}, "I cannot talk to cook", nullptr},
        // Chapter III
        {"ghost while the bones lie about, key 1", 35,
         [](Part1& g) { g.place(obj::ghost) = 35; g.place(obj::bones) = 35; g.place(obj::spell) = 35; },
         "talk to ghost", {'1'}, ghost_menu + "\"Please end my torture, rid the world of Abdul.\"",
         [](Part1& g) { EXPECT_EQ(g.place(obj::spell), 35); }},
        {"ghost, other key", 35, [](Part1& g) { g.place(obj::ghost) = 35; g.place(obj::bones) = 0; },
         "talk to ghost", {'3'}, ghost_menu, nullptr},
        {"ghost after the bones were thrown hands over the spell", 35,
         [](Part1& g) { g.place(obj::ghost) = 35; g.place(obj::spell) = 35; },
         "talk to ghost", {},
         "\"Thank you for destroying Abduls remains.\"\n\"Here is the a magic spell.\"",
         [](Part1& g) { EXPECT_EQ(g.place(obj::spell), carried); EXPECT_EQ(g.place(obj::ghost), gone); }},
        {"ghost gone", 35, nullptr, "talk to ghost", {}, "The Ghost is not here.\n", nullptr},
        {"ghost away from his rooms", 37, [](Part1& g) { g.place(obj::ghost) = 35; }, "talk to ghost", {},
         "The Ghost is not here.\n", nullptr},
        {"someone chapter III does not know", 38, [](Part1& g) { g.place(obj::abdul) = 38; },
         "talk to abdul", {}, "I cannot talk to abdul", nullptr},
        // Chapter IV
        {"troll, key 1", 44, [](Part1& g) { g.place(obj::troll) = 44; }, "talk to troll", {'1'},
         troll_menu + "\"It'll cost ye four bits of gold.\"", nullptr},
        {"troll, key 2", 44, [](Part1& g) { g.place(obj::troll) = 44; }, "talk to troll", {'2'}, troll_menu,
         nullptr},
        {"troll gone into the ravine", 44, nullptr, "talk to troll", {}, troll_aside, nullptr},
        {"troll away from the bridge", 40, [](Part1& g) { g.place(obj::troll) = 44; }, "talk to troll", {},
         troll_aside, nullptr},
        {"genie, key 1", 46, [](Part1& g) { g.place(obj::genie) = 46; }, "talk to genie", {'1'},
         genie_menu +
             "\"Sure, I need a part of a dead animal to be able to grant more wishes\n"
             "If you find something then I'll let you into the shrine of Destiny.\"",
         nullptr},
        {"genie, key 3", 46, [](Part1& g) { g.place(obj::genie) = 46; }, "talk to genie", {'3'}, genie_menu,
         nullptr},
        {"genie not out of the bottle", 43, [](Part1& g) { g.place(obj::bottle) = 43; }, "talk to genie", {},
         "There is no genie here.\n", nullptr},
        // Chapter V
        {"cook, key 1", 52, [](Part1& g) { g.place(obj::cook) = 52; }, "talk to cook", {'1'},
         cook_menu + "\"If you find some foodstuffs...\"", nullptr},
        {"cook, arrow", 52, [](Part1& g) { g.place(obj::cook) = 52; }, "talk to cook", {arrow}, cook_menu,
         nullptr},
        {"cook with his herbs", 52, [](Part1& g) { g.place(obj::cook) = 52; g.cook_flag() = 4; },
         "talk to cook", {}, "\"The weathers good for the time of year.\"", nullptr},
        {"cook away from the kitchens", 51, [](Part1& g) { g.place(obj::cook) = 52; }, "talk to cook", {},
         "There is no cook here.\n", nullptr},
        {"leprechaun, key 1 with the diamond", 56,
         [](Part1& g) { g.place(obj::leprechaun) = 56; g.place(obj::diamond) = carried; },
         "talk to leprechaun", {'1'},
         leprechaun_menu +
             "\"NO! They're mine.\"\n\"Thats an lovely jewel!\nFor that jewel I'll give you these Lockpicks.\"\n",
         [](Part1& g) { EXPECT_EQ(g.place(obj::diamond), carried); EXPECT_EQ(g.place(obj::lockpicks), gone); }},
        {"leprechaun, key 1 without the diamond", 56, [](Part1& g) { g.place(obj::leprechaun) = 56; },
         "talk to leprechaun", {'1'}, leprechaun_menu + "\"To get them, I want a fair price paid.\"\n", nullptr},
        {"leprechaun, key 2", 56, [](Part1& g) { g.place(obj::leprechaun) = 56; }, "talk to leprechaun", {'2'},
         leprechaun_menu +
             "Err... hum...\n"
             "\"Seem to have left it at home, however I'll give you these lockpicks if you can\n"
             "find my diamond.\"\n",
         nullptr},
        {"leprechaun, key 3", 56, [](Part1& g) { g.place(obj::leprechaun) = 56; }, "talk to leprechaun", {'3'},
         leprechaun_menu, nullptr},
        {"leprechaun paid", 56, [](Part1& g) { g.place(obj::leprechaun) = 56; g.leprechaun_flag() = 4; },
         "talk to leprechaun", {}, "\"Go away! I have nothing more for you!\"", nullptr},
        {"leprechaun away from the wines", 51, [](Part1& g) { g.place(obj::leprechaun) = 56; },
         "talk to leprechaun", {}, "There is no leprechaun here.\n", nullptr},
        {"jade, key 1", 61, [](Part1& g) { g.place(obj::jade) = 61; }, "talk to jade", {'1'},
         jade_menu + "\"I'm fine... NOW GET ME OUT OF HERE!!!\"\n", nullptr},
        {"jade, key 2 without the lockpicks", 61, [](Part1& g) { g.place(obj::jade) = 61; }, "talk to jade",
         {'2'},
         jade_menu + "\"Have you got a key or something to get me out?\"\n\"Hurry and find something... Quick!\"\n",
         nullptr},
        {"jade, key 2 with the lockpicks", 61,
         [](Part1& g) { g.place(obj::jade) = 61; g.place(obj::lockpicks) = carried; }, "talk to jade", {'2'},
         jade_menu +
             "\"Have you got a key or something to get me out?\"\n"
             "\"You have somelock picks! Hurry, Iqthaqua said he would return soon\"\n",
         nullptr},
        {"jade, key 3", 61, [](Part1& g) { g.place(obj::jade) = 61; }, "talk to jade", {'3'}, jade_menu,
         nullptr},
        {"jade not here", 60, [](Part1& g) { g.place(obj::jade) = 61; }, "talk to jade", {},
         "Jade is not here.\n", nullptr},
        {"someone chapter V does not know", 61, [](Part1& g) { g.place(obj::jade) = 61; }, "talk to lock", {},
         "I cannot talk to lock", nullptr},
    };
    run_cases(cases);
}

// Plays the genie at 48, the shrine, whereas the table has him at 46, so it also shows that he
// still answers after the move. The long answer is checked by its first line and its shape instead
// of word for word.
TEST(Part1Talk, GeniesWishesAnswerHasFourLines) {
    Game t;
    t.at(48);
    t.g.place(obj::genie) = 48;
    t.con.press('2');
    std::string reply = t.command("talk to genie");
    // Searching backwards from position 0 can only match at the very start, so 0 means "begins
    // with". It is an ASSERT because the next line cuts the menu off: substr throws if the reply
    // is shorter than the menu.
    ASSERT_EQ(reply.rfind(genie_menu, 0), 0u);
    std::string answer = reply.substr(genie_menu.size());
    EXPECT_EQ(answer.rfind("\"AARGGHHH!!! Damn three wishes... Ermm...\n", 0), 0u);
    // Together with the check that the last character is a newline, four newlines mean four
    // complete lines and no unfinished fifth.
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '\n'), 4);
    EXPECT_EQ(answer.back(), '\n');
}

// The pauses leave no trace in the reply, so they are measured here, apart from the table that
// checks the words.
TEST(Part1Talk, LeprechaunPausesBetweenHisLines) {
    struct Pause {
        bool diamond;
        int key;
        long ms;
    };
    // The pause belongs to the answer, not to the menu: key 1 with the diamond takes 500 ms, the
    // same key without it takes none, and key 2 takes 10.
    for (Pause p : {Pause{true, '1', 500}, Pause{false, '1', 0}, Pause{false, '2', 10}}) {
        // The key is an int, so the trace shows its character code, 49 for '1' and 50 for '2'. The
        // first two rows share 49 and differ only in the diamond.
        SCOPED_TRACE(p.key);
        Game t;
        t.at(56);
        t.g.place(obj::leprechaun) = 56;
        if (p.diamond) t.g.place(obj::diamond) = carried;
        t.con.press(p.key);
        t.command("talk to leprechaun");
        EXPECT_EQ(t.con.slept_ms, p.ms);
    }
}

// The bones are left unplaced, which is the state in which the ghost gives his reward without a
// menu. The first talk also takes him out of play, and that is what keeps the second from
// rewarding again.
TEST(Part1Talk, GhostRewardsOnlyOnce) {
    Game t;
    t.at(35);
    t.g.place(obj::ghost) = 35;
    t.g.place(obj::spell) = 35;
    t.command("talk to ghost");
    EXPECT_EQ(t.command("talk to ghost"), "The Ghost is not here.\n");
    EXPECT_EQ(t.g.place(obj::spell), carried);
}

// Plays the trade and its consequence in a single game. The table puts the lockpicks into the
// player's hands directly; here they must come from the leprechaun and still count when Jade is
// asked.
TEST(Part1Talk, DiamondGivenThenJadeNamesTheLockpicks) {
    Game t;
    t.at(56);
    t.g.place(obj::leprechaun) = 56;
    t.g.place(obj::diamond) = carried;
    t.g.place(obj::jade) = 61;
    t.command("give diamond to leprechaun");
    // Moves the player within the same game, so everything gained at 56 comes along.
    t.at(61);
    t.con.press('2');
    std::string reply = t.command("talk to jade");
    // Looks only for the sentence that depends on the lockpicks; the table already compares the
    // complete reply.
    EXPECT_NE(reply.find("\"You have somelock picks! Hurry, Iqthaqua said he would return soon\"\n"),
              std::string::npos);
}

}  // namespace
