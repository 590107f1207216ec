// Part three: give, use, read and attack, and the ends of the chapters, played command
// by command on a world set up by hand for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "world_game.h"
#include "part3.h"

namespace fs = std::filesystem;

namespace kest {
namespace {

using test::FakeConsole;
using obj = Part3::obj;
using Values = std::vector<std::pair<int, int16_t>>;

// The reply when an object is used on a target it does not go with, or on no target. Where another
// refusal comes first, the two run together with no space between, as the case of the eye that is
// not carried shows.
const char* const does_not_work = "As much as you try it just does not work.";

// A command on a world set up by hand: what it prints, and every change it makes.
struct Case {
    // Goes into the trace, so a failed check names the case it belongs to.
    const char* name;
    // The room the hero stands in. It is expected to be the same after the command, so a command
    // that moves him needs a test of its own.
    int16_t at;
    // Pairs of object and place: 0 is carried by the hero, a positive number is the room it lies
    // in, -1 is out of play. An object not listed stays at -1.
    Values places;
    const char* command;
    // The whole output, compared character for character, so spelling, a missing full stop and the
    // difference between "\n" and "\n\r" all count.
    const char* expected;
    // The three lists below hold differences only. An entry is written over the state before the
    // command, and whatever is not listed must stay as it was.
    Values places_after = {};  // objects that change place
    Values masks = {};         // exit masks that change
    Values flags = {};         // status flags that change
    // The full amount afterwards, not the gain: selling the hair for 10 with 1 coin in hand needs
    // 11 here. A case whose setup gives the hero gold must repeat the sum even if the command
    // leaves it alone, since the default asks for 0.
    int16_t coins_after = 0;
    // Runs after the places are set and before the expected tables are copied, so what it changes
    // counts as the starting state. The cases pass a lambda with a leading +, which turns it into
    // this plain function pointer.
    void (*setup)(Part3&) = nullptr;
};

// Plays typed commands against a Part3 object and compares its tables before and after. The
// table-driven cases go through run(); tests where the hero moves, a scene starts or the program
// ends set up the world themselves.
class Part3PuzzlesTest : public ::testing::Test, protected test::WorldGame<Part3> {
protected:

    // Each test starts from the empty world; tests that loop over several cases call reset() again
    // for each one.
    void SetUp() override { reset(); }

    // Everything out of play, the flags at their starting values, no exits, no gold.
    void reset() {
        // The current location is not touched here, so a call of at() has to follow before a
        // command is given.
        std::fill(g.objects_array.begin(), g.objects_array.end(), -1);
        // Entry 0 is the one place that does not start at -1.
        g.objects_array[0] = 0;
        std::fill(g.location_array.begin(), g.location_array.end(), 0);
        // Flag 1 starts at 2, not 0: opening the trapdoor takes it to 1. The others are raised
        // from 0, for example flag 0 by the pendant and flag 3 by the key.
        g.status = {0, 2, 0, 0, 0};
        g.coins = 0;
        // Scenes, printed text, coloured pieces and the key count pile up in the fixture and the
        // console. Left over from one case, they would be counted in the next one of the same
        // test.
        started.clear();
        con.take();
        con.coloured.clear();
        con.keys_read = 0;
    }



    // A copy of the state a command may change. The vectors are held by value, so later changes in
    // the game do not reach a copy taken earlier.
    struct Tables {
        std::vector<int16_t> objects, locations, status;
        int16_t current_location, coins;
    };
    // The values are matched to the members by order. The location and the coins have the same
    // type, so swapping them would still compile.
    Tables tables() const { return {g.objects_array, g.location_array, g.status, g.current_location, g.coins}; }

    // Each case on its own world; every table must end as the case says.
    void run(const std::vector<Case>& cases) {
        // Builds the expected state by copying the real one just before the command and writing
        // the listed differences over it. Comparing whole tables afterwards also catches a change
        // that the case did not mention.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The order matters: clear the world, place the hero, place the objects, run the
            // setup, and only then copy the tables. A copy taken earlier would report the setup
            // itself as a change made by the command.
            reset();
            at(c.at);
            for (auto [k, where] : c.places) g.place(k) = where;
            if (c.setup) c.setup(g);
            Tables want = tables();
            for (auto [k, where] : c.places_after) want.objects[static_cast<size_t>(k)] = where;
            for (auto [n, mask] : c.masks) want.locations[static_cast<size_t>(n)] = mask;
            for (auto [n, value] : c.flags) want.status[static_cast<size_t>(n)] = value;
            // Replaces the copied amount, unlike the lists above, which touch single entries.
            want.coins = c.coins_after;
            EXPECT_EQ(command(c.command), c.expected);
            Tables got = tables();
            EXPECT_EQ(got.objects, want.objects);
            EXPECT_EQ(got.locations, want.locations);
            EXPECT_EQ(got.status, want.status);
            // Taken from the copy and not adjustable by a case.
            EXPECT_EQ(got.current_location, want.current_location);
            EXPECT_EQ(got.coins, want.coins);
            // No command in these tables may start a cut scene; the ones that do are tested
            // separately below.
            EXPECT_TRUE(started.empty());
        }
    }
};

// ---------------------------------------------------------------- give

TEST_F(Part3PuzzlesTest, GiveInTheMonastery) {
    // Flag 4 decides what the underling says to the librum: at 0 he sends the hero off, at 1 he
    // takes it, at 2 the command prints nothing. The case with the flag at 2 lists {4, 2} although
    // its setup has already set it, so the expected value is the starting one. Several wrong
    // recipients also print nothing, and an empty expected text is a real check there, not a gap.
    const std::vector<Case> cases = {
        {"librum before he asked for it", 4, {{obj::librum, 0}, {obj::underling, 4}}, "give librum to underling",
         "Be gone! Uneducated one!"},
        {"librum once returned: nothing more", 4, {{obj::librum, 0}, {obj::underling, 4}},
         "give librum to underling", "", {}, {}, {{4, 2}}, 0, +[](Part3& g) { g.status[4] = 2; }},
        {"librum not carried", 4, {{obj::librum, 6}, {obj::underling, 4}}, "give librum to underling",
         "You are not carrying a librum"},
        {"librum, underling elsewhere", 6, {{obj::librum, 0}, {obj::underling, 4}}, "give librum to underling",
         "The Underling is not here."},
        {"librum to someone else: nothing", 4, {{obj::librum, 0}, {obj::underling, 4}}, "give librum to priest",
         ""},
        {"word 3 is never read", 4, {{obj::tome, 0}, {obj::underling, 4}}, "give tome xyz underling",
         "\"This is not what I asked for.\"\n"},
        {"volume", 4, {{obj::volume, 0}, {obj::underling, 4}}, "give volume to underling",
         "\"This is not what I asked for.\"\n"},
        {"manual", 4, {{obj::manual, 0}, {obj::underling, 4}}, "give manual to underling",
         "\"This is not what I asked for.\"\n"},
        {"diary", 4, {{obj::diary, 0}, {obj::underling, 4}}, "give diary to underling",
         "\"This is not what I asked for.\"\n"},
        {"scroll", 4, {{obj::scroll, 0}, {obj::underling, 4}}, "give scroll to underling",
         "\"This book does not tell about killing imortals.\"\n"},
        {"jottings", 4, {{obj::jottings, 0}, {obj::underling, 4}}, "give jottings to underling",
         "\"This book does not tell about killing imortals.\"\n"},
        {"jottings not carried", 4, {{obj::underling, 4}}, "give jottings to underling",
         "You are not carrying any jottings"},
        {"wine, priest elsewhere", 9, {{obj::wine, 0}, {obj::priest, 8}}, "give wine to priest",
         "I do not see a priest here."},
        {"wine to the abbot: nothing", 9, {{obj::wine, 0}, {obj::abbot, 9}}, "give wine to abbot", ""},
        {"letter not carried", 9, {{obj::abbot, 9}}, "give letter to abbot", "You are not carrying a letter"},
        {"letter, abbot elsewhere", 8, {{obj::letter, 0}, {obj::abbot, 9}}, "give letter to abbot",
         "I do not see the Abbot here."},
        {"no fourth word, carried: nothing", 4, {{obj::tome, 0}, {obj::underling, 4}}, "give tome", ""},
        {"no fourth word, not carried", 4, {{obj::underling, 4}}, "give tome", "You are not carrying a tome"},
        {"a word no row knows: nothing", 4, {{obj::underling, 4}}, "give sword to underling", ""},
        {"nothing at all", 4, {{obj::underling, 4}}, "give", ""},
        {"use in the monastery", 8, {{obj::wine, 0}, {obj::priest, 8}}, "use wine on priest",
         "You cannot do that."},
        // The tome row runs as well once the librum row has put " tome" in the buffer.
        {"give librum to tome", 4, {{obj::librum, 0}, {obj::tome, 0}, {obj::underling, 4}},
         "give librum to tome", ""},
        {"give librum to tome, tome not carried", 4, {{obj::librum, 0}, {obj::underling, 4}},
         "give librum to tome", "You are not carrying a tome"},
    };
    run(cases);
}

// Not a table case, because the priest's long speech is checked by its beginning and its number of
// lines instead of in full.
TEST_F(Part3PuzzlesTest, WineSendsThePriestToSleep) {
    at(8);
    g.place(obj::wine) = 0;
    g.place(obj::priest) = 8;
    // Room 8 starts with mask 4, so the expected 5 (4 + 1) shows that a new exit is added while
    // the old one is kept. Starting from 0 would not show the second half.
    g.location_array[8] = 4;
    std::string out = command("give wine to priest");
    // rfind with position 0 can only match at the very start, so a result of 0 means that the
    // output begins with this text.
    EXPECT_EQ(out.rfind("\"Ahh. Thank you my fine fellow, I shall drink it in memory of... err...", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    // The two line feeds belong to the speech, so the remark after it is the third line and ends
    // without one.
    EXPECT_NE(out.back(), '\n');
    // The waking priest and the sleeping one are two objects. One leaves play and the other
    // appears in the same room; the wine is used up.
    EXPECT_EQ(g.place(obj::priest), -1);
    EXPECT_EQ(g.place(obj::wine), -1);
    EXPECT_EQ(g.place(obj::sleeping_priest), 8);
    EXPECT_EQ(g.location_array[8], 5);
    // The priest's two lines are his speech, the remark is not.
    ASSERT_FALSE(con.coloured.empty());
    // 14 is yellow. Both line feeds of the output must lie in this first piece, which places the
    // whole speech in it and leaves the remark outside.
    EXPECT_EQ(con.coloured[0].colour, 14);
    EXPECT_EQ(std::count(con.coloured[0].text.begin(), con.coloured[0].text.end(), '\n'), 2);
}

// The underling's side of the book and the parchment; his menu and the letter are
// his own dialogue, which follows at once.
TEST_F(Part3PuzzlesTest, TheUnderlingsBookAndTheParchment) {
    at(4);
    g.place(obj::underling) = 4;
    g.place(obj::librum) = 0;
    // The state in which he accepts the book; reading the writings in room 3 sets this flag to 1.
    g.status[4] = 1;
    // Queued before the command, because the menu reads its key while the command is still
    // running.
    con.press('3');  // the menu that follows: the apology
    std::string out = command("give librum to underling");
    EXPECT_EQ(out.rfind("Excuse me? I've found your book!\n", 0), 0u) << out;
    EXPECT_NE(out.find("Select option\n"), std::string::npos) << out;
    EXPECT_EQ(g.status[4], 2);
    EXPECT_EQ(g.place(obj::librum), -1);
    // One key answers the whole dialogue. A second read would mean that the menu had come up
    // again.
    EXPECT_EQ(con.keys_read, 1);

    // In any state: the parchment is shown, kept, and the letter is handed over.
    for (int16_t state : {0, 1, 2, 3}) {
        SCOPED_TRACE(state);
        g.status[4] = state;
        g.place(obj::parchment) = 0;
        g.place(obj::letter) = -1;
        out = command("give parchment to underling");
        // Only the opening is compared, since his own dialogue follows in the same output.
        EXPECT_EQ(out.rfind("\"Hello again! I think I've found the parchment you were talking about.\"\n"
                            "\"You should keep the parchment, it will help you.\"\n\r",
                            0),
                  0u)
            << out;
        EXPECT_EQ(g.place(obj::parchment), 0);
        EXPECT_EQ(g.place(obj::letter), 0);
        // The flag ends at 0 from every starting value, even from 2, which the returned librum
        // leaves behind.
        EXPECT_EQ(g.status[4], 0);
    }
}

// The command runs through the abbot's dialogue into the end of the chapter, so scene, new room
// and luggage are checked together.
TEST_F(Part3PuzzlesTest, TheLetterForTheAbbotEndsTheFirstChapter) {
    at(9);
    g.place(obj::abbot) = 9;
    g.place(obj::letter) = 0;
    // The key has to be waiting before the command is given, as nothing can be typed while it
    // runs.
    con.press('k');
    std::string out = command("give letter to abbot");
    EXPECT_NE(out.find("\"Do you have an appointment?!?\"\n\r"), std::string::npos) << out;
    EXPECT_EQ(started, std::vector<std::string>{"CUT31"});
    EXPECT_EQ(g.current_location, 11);
    EXPECT_EQ(g.place(obj::silver), 0);
    // The letter stays with the hero after he has given it: the archcleric in the second chapter
    // is handed a letter too.
    EXPECT_EQ(g.place(obj::letter), 0);
}

TEST_F(Part3PuzzlesTest, GiveInTheCity) {
    // What a sale needs besides the goods: the merchant in the hero's room and the guild pass
    // carried. The cases for a missing pass or a merchant elsewhere differ from it in one of
    // these.
    const Values shop = {{obj::merchant, 25}, {obj::pass, 0}};
    // Returns the shop with extra objects. It works on a copy, so the list shared by the cases
    // stays as it is. The extras come last, and since places are written in order, an extra entry
    // for the same object would win.
    auto with = [&](Values extra) {
        Values v = shop;
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    // The three sales are chained by hand: 0 + 1 for the candle, 1 + 10 for the hair, 11 + 14 for
    // the necklace, which gives 25. A sale also puts the coins object in the hero's hands; the
    // necklace case carries it already and so lists no change for it. When the letter is not
    // carried, two rows answer one after the other, one with a full stop and one without. The
    // archcleric's refusal has the eye at -1, which is not the -2 of an eye that was destroyed.
    const std::vector<Case> cases = {
        {"candle sold", 25, with({{obj::candle, 0}}), "give candle to merchant",
         "\"Ahh! A fine product, I'll give you 1 gold.\".\n\r", {{obj::candle, -1}, {obj::coins, 0}}, {}, {}, 1},
        {"hair sold", 25, with({{obj::hair, 0}}), "give hair to merchant",
         "\"Ahh! A fine product, often used in herbal brews, I'll give you 10 gold.\".\n\r",
         {{obj::hair, -1}, {obj::coins, 0}}, {}, {}, 11, +[](Part3& g) { g.coins = 1; }},
        {"necklace sold", 25, with({{obj::necklace, 0}, {obj::coins, 0}}), "give necklace to merchant",
         "\"Ahh! A this would make a fine gift, I'll give you 14 gold.\".\n\r", {{obj::necklace, -1}}, {}, {}, 25,
         +[](Part3& g) { g.coins = 11; }},
        {"sold twice", 25, shop, "give candle to merchant", "You are not carrying a candle.", {}, {}, {}, 1,
         +[](Part3& g) { g.coins = 1; }},
        {"hair not carried", 25, shop, "give hair to merchant", "You are not carrying any hair."},
        {"parchment", 25, with({{obj::parchment, 0}}), "give parchment to merchant",
         "\"What do I want this rubbish for?\"\n\r"},
        {"silver", 25, with({{obj::silver, 0}}), "give silver to merchant",
         "\"I'm sorry, but with the silver market as it is, I'm just not interested?\"\n\r"},
        {"pass", 25, shop, "give pass to merchant", "\"I am already a member of the guild.\".\n\r"},
        {"hammer", 25, with({{obj::hammer, 0}}), "give hammer to merchant",
         "\"Sorry, but theres no demand for that item.\"\n\r"},
        {"flower", 25, with({{obj::flower, 0}}), "give flower to merchant",
         "\"Ohhh! A flower for me?!? What the fuck do I want some flowers for?\".\n\r"},
        {"coins", 25, with({{obj::coins, 0}}), "give coins to merchant",
         "Come on. I don't want to give my money away.\n\r", {}, {}, {}, 25, +[](Part3& g) { g.coins = 25; }},
        {"sword", 25, with({{obj::sword, 0}}), "give sword to merchant",
         "\"The market is stretched to saturation already for that product.\"\n\r"},
        {"pendant", 25, with({{obj::pendant, 0}}), "give pendant to merchant",
         "\"Theres not enough demand for that at the moment.\"\n\r"},
        {"helmet", 25, with({{obj::helmet, 0}}), "give helmet to merchant", "\"I don't like that one.\"\n\r"},
        {"eye", 25, with({{obj::eye, 0}}), "give eye to merchant", "\"Hmm, I don't like the colours in it.\"\n\r"},
        {"letter", 25, with({{obj::letter, 0}}), "give letter to merchant", "\"Its not addressed to me.\"\n\r"},
        {"letter not carried: both rows answer", 25, shop, "give letter to merchant",
         "You are not carrying a letterYou are not carrying a letter."},
        {"a word he does not know", 25, with({{obj::wand, 0}}), "give wand to merchant", ""},
        {"without the pass", 25, {{obj::merchant, 25}, {obj::candle, 0}}, "give candle to merchant",
         "\"Hey, you're not a member of the merchants guild.\"\n\r"},
        {"merchant elsewhere", 24, with({{obj::candle, 0}}), "give candle to merchant",
         "The merchant is not here."},
        {"someone else: nothing", 24, with({{obj::candle, 0}, {obj::blacksmith, 24}}),
         "give candle to blacksmith", ""},
        {"letter, eye not yet destroyed", 23, {{obj::letter, 0}, {obj::archcleric, 23}, {obj::eye, -1}},
         "give letter to archcleric", "\"You must complete you mission first.\"\n\r"},
        {"letter, archcleric elsewhere", 22, {{obj::letter, 0}, {obj::archcleric, 23}, {obj::eye, -2}},
         "give letter to archcleric", "I do not see the Archcleric here."},
        {"give in the forest: nothing", 34, {{obj::sword, 0}, {obj::troll, 34}}, "give sword to troll", ""},
        {"give in the tower: nothing", 60, {{obj::pendant, 0}, {obj::vorgalix, 60}}, "give pendant to vorgalix",
         ""},
    };
    run(cases);
}

TEST_F(Part3PuzzlesTest, TheLetterForTheArchclericEndsTheSecondChapter) {
    at(23);
    g.place(obj::letter) = 0;
    g.place(obj::archcleric) = 23;
    // -2 is the value the silver hammer leaves when it shatters the eye. With -1 he answers that
    // the mission must be completed first.
    g.place(obj::eye) = -2;
    // The command itself prints nothing; its effect is the scene and the move to room 34.
    EXPECT_EQ(command("give letter to archcleric"), "");
    EXPECT_EQ(started, std::vector<std::string>{"CUT32"});
    EXPECT_EQ(g.current_location, 34);
}

// Speech is yellow coloured output; the hero's lines and the plain answers are not.
TEST_F(Part3PuzzlesTest, SpeechIsColoured) {
    // A case with the exact reply and whether all of it is speech. Unlike the other table, it does
    // not look at what changes in the world.
    struct Spoken {
        const char* command;
        int16_t at;
        Values places;
        const char* text;
        bool coloured;
    };
    const Spoken cases[] = {
        {"give tome to underling", 4, {{obj::tome, 0}, {obj::underling, 4}}, "\"This is not what I asked for.\"\n",
         true},
        {"give candle to merchant", 25, {{obj::candle, 0}, {obj::pass, 0}, {obj::merchant, 25}},
         "\"Ahh! A fine product, I'll give you 1 gold.\".\n\r", true},
        {"give candle to merchant", 25, {{obj::candle, 0}, {obj::merchant, 25}},
         "\"Hey, you're not a member of the merchants guild.\"\n\r", true},
        {"give coins to merchant", 25, {{obj::coins, 0}, {obj::pass, 0}, {obj::merchant, 25}},
         "Come on. I don't want to give my money away.\n\r", false},
        {"give letter to archcleric", 23, {{obj::letter, 0}, {obj::archcleric, 23}},
         "\"You must complete you mission first.\"\n\r", true},
        {"give librum to underling", 4, {{obj::librum, 0}, {obj::underling, 4}}, "Be gone! Uneducated one!", false},
    };
    for (const Spoken& c : cases) {
        SCOPED_TRACE(c.command);
        // Also empties the list of coloured pieces. Without it the count of one below would fail
        // from the second spoken case on.
        reset();
        at(c.at);
        for (auto [k, where] : c.places) g.place(k) = where;
        EXPECT_EQ(command(c.command), c.text);
        if (c.coloured) {
            // One piece holding the full reply, so speech may not be split up or mixed with plain
            // text. The check has to stop the test on failure, because the next lines read the
            // first piece.
            ASSERT_EQ(con.coloured.size(), 1u);
            EXPECT_EQ(con.coloured[0].colour, 14);
            EXPECT_EQ(con.coloured[0].text, c.text);
        } else {
            EXPECT_TRUE(con.coloured.empty());
        }
    }
}

// ---------------------------------------------------------------- use

TEST_F(Part3PuzzlesTest, UsePairsThatWork) {
    // The hammer row chooses between two objects for one word: the silver hammer has its effect
    // when the eye is at -1, the value that placing it on the boulder leaves. The blow sets eye
    // and flower to -2, even a flower still carried. Masks start at 0, so the trapdoor's 48 (32 +
    // 16) is the complete new value. Sword, wand and pendant have no entry under the changed
    // places, which means that the hero must keep them.
    const std::vector<Case> cases = {
        {"flower on the boulder", 11, {{obj::flower, 0}, {obj::boulder, 11}}, "use flower on boulder",
         "You place the flower on the boulder.", {{obj::flower, -1}}},
        {"eye on the boulder", 11, {{obj::eye, 0}, {obj::boulder, 11}}, "use eye on boulder",
         "You place the thulgar eye on the boulder.", {{obj::eye, -1}}},
        {"silver hammer on the eye, flower still carried", 11,
         {{obj::hammer, -1}, {obj::silver_hammer, 0}, {obj::eye, -1}, {obj::flower, 0}, {obj::boulder, 11}},
         "use hammer on boulder",
         "You strike the eye with the silver hammer, and true to the ancient texts\n"
         "the eye shatters into thousands of pieces.",
         {{obj::eye, -2}, {obj::flower, -2}}},
        {"sword on the twine", 34, {{obj::sword, 0}, {obj::twine, 34}, {obj::troll, 34}, {obj::goat, 34}},
         "use sword on twine",
         "The goat, now free from its master and future consumer, runs off over bridge\n"
         "butting the troll into the ravine below.\n",
         {{obj::twine, -1}, {obj::troll, -1}, {obj::goat, -1}}, {{34, 2}}},
        {"key on the door", 54, {{obj::key, 0}, {obj::door, 54}}, "use key on door", "You unlock the door",
         {{obj::key, -1}}, {}, {{3, 2}}},
        {"wand on the trapdoor", 57, {{obj::wand, 0}, {obj::trapdoor, 57}}, "use wand on trapdoor",
         "The trapdoor falls open.", {}, {{57, 48}}, {{1, 1}}},
        {"staff in the machine", 58, {{obj::staff, 0}, {obj::machine, 58}}, "use staff on machine",
         "You insert the staff into a hole, the machine now has a lever.", {{obj::staff, -1}, {obj::lever, 58}}},
        {"pendant on vorgalix", 60, {{obj::pendant, 0}, {obj::vorgalix, 60}}, "use pendant on vorgalix",
         "Vorgalix appears to weaken.", {}, {}, {{0, 1}}},
    };
    run(cases);
}

// Every way a pair fails: a fixed reply and no change at all.
TEST_F(Part3PuzzlesTest, UseRefusalsChangeNothing) {
    // No case lists a change, so the tables must come out exactly as they went in. The plain
    // hammer gets its reply in room 30 as well, far from the boulder, while the silver one is
    // refused in room 12: only the latter depends on the place. The words known differ by region,
    // which is why the sword and twine of the forest get the general refusal in room 11.
    const std::vector<Case> cases = {
        {"flower away from the boulder", 12, {{obj::flower, 0}, {obj::boulder, 11}}, "use flower on boulder",
         "There is no boulder here."},
        {"eye away from the boulder", 25, {{obj::eye, 0}, {obj::boulder, 11}}, "use eye on boulder",
         "There is no boulder here."},
        {"flower not carried", 11, {{obj::boulder, 11}}, "use flower on boulder", "You are not carrying flower."},
        {"eye not carried, wrong target: one line", 11, {{obj::boulder, 11}}, "use eye on oak",
         "You are not carrying a eye.As much as you try it just does not work."},
        {"no target at all", 11, {{obj::eye, 0}, {obj::boulder, 11}}, "use eye", does_not_work},
        {"wrong target", 11, {{obj::eye, 0}, {obj::boulder, 11}}, "use eye on merchant", does_not_work},
        {"plain hammer at the boulder", 11, {{obj::hammer, 0}, {obj::eye, -1}, {obj::boulder, 11}},
         "use hammer on boulder", "You hit the boulder with the hammer, nothing happens."},
        {"plain hammer anywhere in the city", 30, {{obj::hammer, 0}, {obj::boulder, 11}}, "use hammer on boulder",
         "You hit the boulder with the hammer, nothing happens."},
        {"silver hammer before the eye lies there", 11,
         {{obj::silver_hammer, 0}, {obj::eye, 0}, {obj::boulder, 11}}, "use hammer on boulder",
         "You hit the boulder with the hammer, nothing happens."},
        {"silver hammer away from the boulder", 12, {{obj::silver_hammer, 0}, {obj::boulder, 11}},
         "use hammer on boulder", "There is no boulder here."},
        {"no hammer", 11, {{obj::hammer, 31}, {obj::boulder, 11}}, "use hammer on boulder",
         "You are not carrying a hammer."},
        {"a word no row knows", 11, {{obj::boulder, 11}}, "use candle on boulder", "I cannot do that."},
        {"a forest word in the city", 11, {{obj::sword, 0}}, "use sword on twine", "I cannot do that."},
        {"sword, twine elsewhere", 35, {{obj::sword, 0}, {obj::twine, 34}}, "use sword on twine",
         "There is no twine here."},
        {"key, no door", 42, {{obj::key, 0}, {obj::door, 54}}, "use key on door", "There is no door here."},
        {"key not carried", 54, {{obj::key, 42}, {obj::door, 54}}, "use key on door", "You are not carrying a key."},
        {"wand not carried", 57, {{obj::trapdoor, 57}}, "use wand on trapdoor", "You are not carrying a wand."},
        {"staff, machine elsewhere", 59, {{obj::staff, 0}, {obj::machine, 58}}, "use staff on machine",
         "There is no machine here."},
        {"lever not yet there", 58, {{obj::machine, 58}}, "use lever on machine", "There arn't and lever here."},
        {"pendant not carried", 60, {{obj::vorgalix, 60}}, "use pendant on vorgalix",
         "YoU ArE NoT CaRrYiNg A pendant."},
        {"pendant away from vorgalix: the name twice", 59, {{obj::pendant, 0}, {obj::vorgalix, 60}},
         "use pendant on vorgalix", "Vorgalix is not vorgalix here."},
        {"a word no row knows in the tower", 60, {{obj::vorgalix, 60}}, "use sword on vorgalix", "I cannot do that."},
    };
    run(cases);
}

// Has its own test because the hero moves, which the table cases do not allow.
TEST_F(Part3PuzzlesTest, TheLeverTransportsToTheObservatory) {
    at(58);
    g.place(obj::lever) = 58;
    g.place(obj::machine) = 58;
    // Answers the prompt at the end of the text; the key count below confirms that it was read.
    con.press('k');
    std::string out = command("use lever on machine");
    EXPECT_EQ(out.rfind("As you pull the lever a great whirring sound starts from inside the machine\n", 0), 0u)
        << out;
    // The output must end right after the prompt. Anything printed once the key is pressed, such
    // as a room description, would fail here.
    const std::string tail = "transporter.\n\t\t\t[PRESS ANY KEY]";
    // Guards the subtraction below. The sizes are unsigned, so a shorter output would wrap round
    // to a huge position and substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6) << out;
    EXPECT_EQ(con.keys_read, 1);
    // The new room is set while l still holds the old one, 58. Both are checked because the
    // difference between them is what the main loop goes by.
    EXPECT_EQ(g.current_location, 60);
    EXPECT_EQ(g.l, 58);  // the main loop describes the observatory next
}

// ---------------------------------------------------------------- read

TEST_F(Part3PuzzlesTest, Read) {
    // The plaque and the writings are read where they stand, while books, letter and pass have to
    // be carried: lying in the hero's own room is not enough. The writings set flags 2 and 4 to 1
    // each time. Read after the librum was returned, they take flag 4 from 2 back to 1, which is
    // the state in which the underling accepts the book.
    const std::vector<Case> cases = {
        {"plaque", 1, {{obj::plaque, 1}}, "read plaque", "\"The Monastery of Lost Souls\""},
        {"plaque elsewhere", 2, {{obj::plaque, 1}}, "read plaque", "I cannot see the plaque here"},
        {"writings", 3, {{obj::writings, 3}}, "read writings",
         "As you read the ancient words you are calmed and tranquil.", {}, {}, {{2, 1}, {4, 1}}},
        {"writings again, after the librum", 3, {{obj::writings, 3}}, "read writings",
         "As you read the ancient words you are calmed and tranquil.", {}, {}, {{2, 1}, {4, 1}}, 0,
         +[](Part3& g) {
             // Flag 2 already has its final value here, so flag 4 is the only one that the command
             // still changes.
             g.status[2] = 1;
             g.status[4] = 2;
         }},
        {"writings elsewhere", 4, {{obj::writings, 3}}, "read writings", "I cannot see the writings here"},
        {"volume", 6, {{obj::volume, 0}}, "read volume",
         "A disclaimer an the cover reads:\n\"This book is not to be taken seriously.\""},
        {"manual", 6, {{obj::manual, 0}}, "read manual", "Try going out and not playing this game."},
        {"scroll", 7, {{obj::scroll, 0}}, "read scroll", "Goblin your food is bad for your elf."},
        {"jottings: two texts on one line", 7, {{obj::jottings, 0}}, "read jottings",
         "The only words you are able to make out are.\"Veni Vidi Vomiti\""},
        {"letter", 11, {{obj::letter, 0}}, "read letter",
         "It details your quest to save Queen Jade, and destroy the evil Vorgalix."},
        {"pass", 13, {{obj::pass, 0}}, "read pass", "It reads\n\"Member of the Merchants Guild.\""},
        {"a book lying here is not read", 6, {{obj::librum, 6}}, "read librum", "I cannot see the librum here"},
        {"pass lying here", 13, {{obj::pass, 13}}, "read pass", "I cannot see the pass here"},
        {"a hidden book", 7, {}, "read diary", "I cannot see the diary here"},
        {"something unreadable", 60, {{obj::sword, 0}}, "read sword", "That cannot be read."},
        {"nothing", 60, {}, "read", "That cannot be read."},
    };
    run(cases);
}

// The longer texts: their first lines, their number of lines, and who speaks.
TEST_F(Part3PuzzlesTest, ReadTheLongerTexts) {
    // Lines are counted as seen on the screen, including a last one without a line feed; spoken
    // lines are counted by the line feeds inside coloured pieces.
    struct Text {
        const char* command;
        int object;
        const char* first_line;
        int lines;
        int spoken_lines;
    };
    const Text cases[] = {
        {"read librum", obj::librum, "The introduction reads\n", 3, 0},
        {"read diary", obj::diary, "You flick through a few pages, you stop on the 10th May.\n", 4, 2},
        {"read parchment", obj::parchment, "The ancient text details how immortals can be destroyed. It says\n", 5,
         0},
    };
    for (const Text& c : cases) {
        SCOPED_TRACE(c.command);
        reset();
        at(7);
        g.place(c.object) = 0;
        std::string out = command(c.command);
        EXPECT_EQ(out.rfind(c.first_line, 0), 0u) << out;
        // The last line has no line feed, so a text of 4 lines such as the diary contains 3.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.lines - 1) << out;
        EXPECT_NE(out.back(), '\n');
        int spoken = 0;
        // Adds up over all pieces, so it does not matter whether speech is printed in one call or
        // in several. For the librum and the parchment the sum must be 0.
        for (const auto& piece : con.coloured) {
            EXPECT_EQ(piece.colour, 14);
            spoken += static_cast<int>(std::count(piece.text.begin(), piece.text.end(), '\n'));
        }
        EXPECT_EQ(spoken, c.spoken_lines);
    }
}

// Speech is coloured output, whose bare line feed keeps the column on the PC screen:
// every line of it must still begin at the left edge, never half across the screen.
TEST_F(Part3PuzzlesTest, EveryLineOfSpeechBeginsAtTheLeftEdge) {
    struct Speech {
        const char* command;
        int16_t at;
        Values places;
    };
    const Speech cases[] = {
        {"give wine to priest", 8, {{obj::wine, 0}, {obj::priest, 8}}},
        {"read diary", 7, {{obj::diary, 0}}},
        {"give parchment to underling", 4, {{obj::parchment, 0}, {obj::underling, 4}}},
    };
    for (const Speech& c : cases) {
        SCOPED_TRACE(c.command);
        reset();
        at(c.at);
        for (auto [k, place] : c.places) g.place(k) = place;
        // reset() does not clear the screen, so rows from the case before would otherwise be
        // judged again.
        con.screen.clear();
        // The returned text is ignored, because it does not show the column in which a line
        // begins; the rows on the screen do.
        command(c.command);
        // Without any speech the loop below could pass without having tested what this is about.
        ASSERT_FALSE(con.coloured.empty());
        for (const std::string& row : con.screen.rows()) {
            // An empty row has no first character to judge. Every other row is checked, spoken or
            // not.
            if (row.empty()) continue;
            EXPECT_NE(row[0], ' ') << "[" << row << "]";
        }
    }
}

// Reading the tome leads to a screen of its own, so one line that identifies it is looked for
// instead of the full text.
TEST_F(Part3PuzzlesTest, ReadTheTomeShowsTheAboutScreen) {
    at(6);
    g.place(obj::tome) = 0;
    std::string out = command("read tome");
    EXPECT_NE(out.find("Kallamehr III - The Tower Of Vorgalix (V1.01), programmed by Kest Software"),
              std::string::npos)
        << out;
}

// ---------------------------------------------------------------- attack

TEST_F(Part3PuzzlesTest, AttackRefusals) {
    // Each case lacks one thing the attack needs: the right target, a target at all, Vorgalix in
    // the room, the sword in hand, and flag 0 raised. The last one still has the flag at its
    // starting 0, so the blow is thrown back.
    const std::vector<Case> cases = {
        {"not vorgalix", 34, {{obj::sword, 0}, {obj::troll, 34}}, "attack troll",
         "Attacking that would be a futile waste of my energy and time."},
        {"nothing named", 60, {{obj::sword, 0}, {obj::vorgalix, 60}}, "attack",
         "Attacking that would be a futile waste of my energy and time."},
        {"vorgalix elsewhere", 59, {{obj::sword, 0}, {obj::vorgalix, 60}}, "attack vorgalix",
         "Vorgalix is not here!"},
        {"without the sword", 60, {{obj::sword, 59}, {obj::vorgalix, 60}}, "attack vorgalix",
         "And what, am I supposed to attack Vorgalix with?"},
        {"not yet weakened", 60, {{obj::sword, 0}, {obj::vorgalix, 60}}, "attack vorgalix",
         "You raise your sword to the Mighty Vorgalix, as you are about to strike, you\n"
         "are thrown back by the power of Vorgalix's magic.\n"},
    };
    run(cases);
}

// Either the pendant or the silver hammer leaves the flag at 1; the blow ends the
// program at once.
TEST_F(Part3PuzzlesTest, TheLastBlowEndsTheGame) {
    at(60);
    g.place(obj::sword) = 0;
    g.place(obj::vorgalix) = 60;
    // The state after the pendant was used on Vorgalix. At 0 the same command is only a refusal.
    g.status[0] = 1;
    // Waiting for the key that is read before the program ends.
    con.press('k');
    // The end of the program arrives as an exception, so command() does not return and its text is
    // lost. The output is therefore taken from the console afterwards.
    try {
        command("attack vorgalix");
        // Reached only if the command returns normally; it fails the test and leaves it at once.
        FAIL() << "the game went on";
    } catch (const GameExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    std::string out = con.take();
    EXPECT_EQ(out.rfind("You raise your sword to Vorgalix and strike. Vorgalix, already weakened\n", 0), 0u) << out;
    const std::string end = "\n\n\n\n\t\t\t\t[THE END]";
    // Keeps the unsigned subtraction below from wrapping when the output is too short.
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    // Three line feeds in the story and four in front of the closing words.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3 + 4) << out;
    EXPECT_EQ(con.keys_read, 1);
}

// ---------------------------------------------------------------- chapter ends

// A scratch game directory with a DATA folder, current while the test runs.
class GameDirectory {
public:
    // Makes the new directory current, so relative paths used by the game lead into it.
    GameDirectory() {
        // mkdtemp writes the final name over the X characters, so this must be an array that can
        // be changed and not a pointer to a literal.
        char tmpl[] = "/tmp/kest-p3-XXXXXX";
        path_ = mkdtemp(tmpl);
        fs::create_directory(path_ / "DATA");
        // Has to be remembered before the change of directory on the next line.
        old_ = fs::current_path();
        fs::current_path(path_);
    }
    ~GameDirectory() {
        // Go back first, then delete. The other way round, the process would be standing in a
        // directory that no longer exists.
        fs::current_path(old_);
        fs::remove_all(path_);
    }
    // The current directory is reported with symbolic links resolved, so the path is resolved as
    // well before the two are compared.
    fs::path path() const { return fs::canonical(path_); }

private:
    fs::path path_, old_;
};

TEST_F(Part3PuzzlesTest, ChapterEnds) {
    struct End {
        const char* name;
        // A pointer to a member function, so that one loop can call all three endings directly,
        // without playing the commands that lead to them.
        void (Part3::*routine)();
        const char* scene;  // null: none
        int16_t location;
    };
    // The third ending starts no scene and only moves the hero, hence the null.
    const End ends[] = {
        {"first", &Part3::cut_scene_p1_end, "CUT31", 11},
        {"second", &Part3::cut_scene_p2_end, "CUT32", 34},
        {"third", &Part3::cut_scene_p3_end, nullptr, 55},
    };
    GameDirectory dir;
    // A scene that cannot be started must not stop the story: with -1 from the spawner the hero
    // still has to reach the next chapter, and nothing may be printed.
    for (bool scene_found : {true, false}) {
        for (const End& e : ends) {
            SCOPED_TRACE(std::string(e.name) + (scene_found ? "" : ", scene missing"));
            reset();
            // Starts in a room other than the target, 9 for 11, 23 for 34 and 54 for 55. Starting
            // in the target room would hide an ending that does not move him.
            at(e.location == 11 ? 9 : e.location == 34 ? 23 : 54);
            // Made anew for each ending and filled through the reference in the lambda, so the
            // count of one covers this call alone.
            std::vector<std::pair<std::string, std::string>> runs;
            // Stands in for starting a real program. It receives the directory first and the name
            // second but stores them the other way round, which the checks on first and second
            // below rely on.
            g.spawner = [&](const std::string& dir, const std::string& name) {
                runs.push_back({name, dir});
                return scene_found ? 0 : -1;
            };
            (g.*e.routine)();
            EXPECT_EQ(g.current_location, e.location);
            // Whatever an ending does to start its scene, the game must be back in its own
            // directory afterwards, also when the start failed.
            EXPECT_EQ(fs::current_path(), dir.path());
            if (e.scene) {
                ASSERT_EQ(runs.size(), 1u);
                EXPECT_EQ(runs[0].first, e.scene);
                EXPECT_EQ(runs[0].second, "data");
            } else {
                EXPECT_TRUE(runs.empty());
            }
            EXPECT_EQ(con.take(), "");
        }
    }
}

// Only the six spare books leave play, wherever they were; what the hero carries
// goes on with him.
TEST_F(Part3PuzzlesTest, TheFirstChapterEndTakesTheSpareBooks) {
    at(9);
    // The six spare books begin in different states: carried (0), in a room (6 or 7) and at -2.
    // All must end at -1. The other objects are spread in the same way to show that they stay put,
    // among them the wine in room 5 and the helmet at -2.
    const Values before = {{obj::tome, 0},     {obj::volume, 6},     {obj::manual, -2}, {obj::diary, 0},
                           {obj::scroll, 7},   {obj::jottings, -2},  {obj::librum, -1}, {obj::parchment, 0},
                           {obj::silver, 0},   {obj::letter, 0},     {obj::wine, 5},    {obj::sword, 0},
                           {obj::pendant, 0},  {obj::helmet, -2},    {obj::eye, 0},     {obj::abbot, 9}};
    for (auto [k, where] : before) g.place(k) = where;
    // A copy of the complete array, so objects that are not named above are compared too.
    std::vector<int16_t> want = g.objects_array;
    for (int k : {obj::tome, obj::volume, obj::manual, obj::diary, obj::scroll, obj::jottings})
        want[static_cast<size_t>(k)] = -1;
    // Copied before the call, since this ending may change neither exits nor flags.
    std::vector<int16_t> masks = g.location_array, status = g.status;
    g.cut_scene_p1_end();
    EXPECT_EQ(g.objects_array, want);
    EXPECT_EQ(g.location_array, masks);
    EXPECT_EQ(g.status, status);
    EXPECT_EQ(started, std::vector<std::string>{"CUT31"});
}

}  // namespace
}  // namespace kest
