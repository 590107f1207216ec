// Part three's take, drop, examine, search, wear, open and the small verbs, played
// command by command on a world set up by hand for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world_game.h"
#include "part3.h"

namespace kest {
namespace {

using test::FakeConsole;
using obj = Part3::obj;
using Values = std::vector<std::pair<int, int16_t>>;

constexpr int16_t carried = 0;
constexpr int16_t gone = -1;
constexpr int16_t hidden = -2;  // the books on the shelves; the helmet when worn
constexpr int16_t worn = -2;

// A command on a world set up by hand: what it prints, and every change it makes.
struct Case {
    std::string name;
    int16_t at;
    Values places;
    std::string command;
    std::string expected;
    Values places_after = {};  // objects that change place
    Values masks = {};         // exit masks that change
    Values flags = {};         // status flags that change
};

class Part3VerbsTest : public ::testing::Test, protected test::WorldGame<Part3> {
protected:
    int spawn_result = 0;

    void SetUp() override {
        g.spawner = [this](const std::string&, const std::string& name) {
            started.push_back(name);
            return spawn_result;
        };
        reset();
    }

    // Everything out of play, the flags at their starting values, no exits, no gold.
    void reset() {
        std::fill(g.objects_array.begin(), g.objects_array.end(), gone);
        g.objects_array[0] = 0;
        std::fill(g.location_array.begin(), g.location_array.end(), 0);
        g.status = {0, 2, 0, 0, 0};
        g.coins = 0;
        started.clear();
        con.take();
        con.slept_ms = 0;
        con.textmodes = 0;
        con.clears = 0;
    }



    struct Tables {
        std::vector<int16_t> objects, locations, status;
        int16_t current_location, coins;
    };
    Tables tables() const { return {g.objects_array, g.location_array, g.status, g.current_location, g.coins}; }

    // Each case on its own world; every table must end as the case says.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            reset();
            at(c.at);
            put(c.places);
            Tables want = tables();
            for (auto [k, where] : c.places_after) want.objects[static_cast<size_t>(k)] = where;
            for (auto [n, mask] : c.masks) want.locations[static_cast<size_t>(n)] = mask;
            for (auto [n, value] : c.flags) want.status[static_cast<size_t>(n)] = value;
            EXPECT_EQ(command(c.command.c_str()), c.expected);
            Tables got = tables();
            EXPECT_EQ(got.objects, want.objects);
            EXPECT_EQ(got.locations, want.locations);
            EXPECT_EQ(got.status, want.status);
            EXPECT_EQ(got.current_location, want.current_location);
            EXPECT_EQ(got.coins, want.coins);
            EXPECT_TRUE(started.empty());
        }
    }
};

// ---------------------------------------------------------------- take

// Every word with the standard rule picks up its own object, and only that one.
TEST_F(Part3VerbsTest, TakeStandardRowsPickUpTheirOwnObject) {
    const std::vector<std::pair<const char*, int>> rows = {
        {"wine", obj::wine},       {"librum", obj::librum},     {"tome", obj::tome},
        {"volume", obj::volume},   {"manual", obj::manual},     {"diary", obj::diary},
        {"scroll", obj::scroll},   {"parchment", obj::parchment}, {"jottings", obj::jottings},
        {"silver", obj::silver},   {"pass", obj::pass},         {"candle", obj::candle},
        {"flower", obj::flower},   {"necklace", obj::necklace}, {"coins", obj::coins},
        {"key", obj::key},         {"wand", obj::wand},         {"staff", obj::staff},
        {"twine", obj::twine},     {"sword", obj::sword},       {"helmet", obj::helmet},
        {"letter", obj::letter},   {"eye", obj::eye},
    };
    std::vector<Case> cases;
    for (auto [word, k] : rows) {
        std::string line = std::string("take ") + word;
        cases.push_back({line, 12, {{k, 12}}, line, std::string("You have the ") + word + ".", {{k, carried}}});
    }
    run(cases);
}

TEST_F(Part3VerbsTest, TakeRepliesAndOddRows) {
    run({
        {"already carried", 10, {{obj::wine, carried}}, "take wine", "You are already carrying it!"},
        {"lying elsewhere", 10, {{obj::wine, 3}}, "take wine", "There is no wine here!"},
        {"a book still hidden on the shelves", 6, {{obj::tome, hidden}}, "take tome", "There is no tome here!"},
        {"the boulder will not move", 11, {{obj::boulder, 11}}, "take boulder", "The boulder is to heavy to move."},
        {"no boulder here", 12, {{obj::boulder, 11}}, "take boulder", "There is no boulder here!"},
        {"the hair has its own reply", 29, {{obj::hair, 29}}, "take hair", "You take the hair.",
         {{obj::hair, carried}}},
        {"get is take", 3, {{obj::eye, 3}}, "get eye", "You have the eye.", {{obj::eye, carried}}},
        {"a worn helmet is neither here nor carried", 3, {{obj::helmet, worn}}, "take helmet",
         "There is no helmet here!"},
        {"the pendant has no take row", 3, {{obj::pendant, 3}}, "take pendant", "I cannot get that."},
        {"no second word", 3, {}, "take", "I cannot get that."},
        {"a word no row knows", 3, {}, "take goat", "I cannot get that."},
    });
}

// The coins object is only the purse: taking it leaves the count of gold alone.
TEST_F(Part3VerbsTest, TakingTheCoinsLeavesTheGoldCount) {
    at(25);
    put({{obj::coins, 25}});
    g.coins = 11;
    EXPECT_EQ(command("take coins"), "You have the coins.");
    EXPECT_EQ(g.coins, 11);
}

TEST_F(Part3VerbsTest, TakeHammerServesBothHammers) {
    run({
        {"plain hammer carried, silver hammer not here", 31, {{obj::hammer, carried}, {obj::silver_hammer, 5}},
         "take hammer", "You are already carrying it!"},
        {"plain hammer carried, silver hammer here", 31, {{obj::hammer, carried}, {obj::silver_hammer, 31}},
         "take hammer", "You have the hammer.", {{obj::silver_hammer, carried}}},
        {"both here: both taken", 31, {{obj::hammer, 31}, {obj::silver_hammer, 31}}, "take hammer",
         "You have the hammer.You have the hammer.", {{obj::hammer, carried}, {obj::silver_hammer, carried}}},
        {"plain hammer here", 31, {{obj::hammer, 31}}, "take hammer", "You have the hammer.",
         {{obj::hammer, carried}}},
        {"silver hammer here", 31, {{obj::silver_hammer, 31}}, "take hammer", "You have the hammer.",
         {{obj::silver_hammer, carried}}},
        {"only the silver hammer, carried", 31, {{obj::silver_hammer, carried}}, "take hammer",
         "You are already carrying it!"},
        {"no hammer anywhere near", 31, {{obj::hammer, 12}}, "take hammer", "There is no hammer here!"},
    });
}

// ---------------------------------------------------------------- drop

TEST_F(Part3VerbsTest, DropStandardRowsPutDownTheirOwnObject) {
    const std::vector<std::pair<const char*, int>> rows = {
        {"wine", obj::wine},     {"librum", obj::librum}, {"tome", obj::tome},
        {"volume", obj::volume}, {"manual", obj::manual}, {"diary", obj::diary},
        {"scroll", obj::scroll}, {"parchment", obj::parchment}, {"jottings", obj::jottings},
        {"silver", obj::silver}, {"pass", obj::pass},     {"candle", obj::candle},
        {"flower", obj::flower}, {"hair", obj::hair},     {"coins", obj::coins},
        {"key", obj::key},       {"wand", obj::wand},     {"staff", obj::staff},
        {"sword", obj::sword},   {"helmet", obj::helmet}, {"letter", obj::letter},
        {"eye", obj::eye},
    };
    std::vector<Case> cases;
    for (auto [word, k] : rows) {
        std::string line = std::string("drop ") + word;
        cases.push_back({line, 17, {{k, carried}}, line, std::string("You have dropped the ") + word + ".", {{k, 17}}});
    }
    run(cases);
}

TEST_F(Part3VerbsTest, DropRepliesAndOddRows) {
    const std::string no_such =
        "To drop something you need to be carrying it, but as \"%s\" does no exist\ncarrying it is a problem.\n";
    auto long_reply = [&](const std::string& word) {
        std::string s = no_such;
        s.replace(s.find("%s"), 2, word);
        return s;
    };
    run({
        {"not carried", 17, {{obj::wine, 17}}, "drop wine", "You have no wine to drop"},
        {"both hammers carried", 17, {{obj::hammer, carried}, {obj::silver_hammer, carried}}, "drop hammer",
         "You drop the hammer.You drop the hammer.", {{obj::hammer, 17}, {obj::silver_hammer, 17}}},
        {"silver hammer carried", 17, {{obj::silver_hammer, carried}}, "drop hammer", "You drop the hammer.",
         {{obj::silver_hammer, 17}}},
        {"no hammer carried", 17, {{obj::hammer, 31}}, "drop hammer", "You have no hammer to drop"},
        {"the pendant stays", 17, {{obj::pendant, carried}}, "drop pendant", "You do not want to drop your pendant."},
        {"a worn helmet comes off and is dropped", 17, {{obj::helmet, worn}}, "drop helmet",
         "You have dropped the helmet.", {{obj::helmet, 17}}},
        {"the necklace has no drop row", 17, {{obj::necklace, carried}}, "drop necklace", long_reply(" necklace")},
        {"the twine has no drop row", 34, {{obj::twine, carried}}, "drop twine", long_reply(" twine")},
        {"no second word", 17, {}, "drop", long_reply("")},
    });
}

// ---------------------------------------------------------------- examine

// Every plain row shows its own text when its object is where the row wants it.
TEST_F(Part3VerbsTest, ExamineDescriptions) {
    struct Row {
        const char* word;
        int object;
        const char* text;
    };
    const std::vector<Row> rows = {
        {"plaque", obj::plaque, "Its a plaque. It is made of copper and has writing inscribed upon it."},
        {"underling", obj::underling, "He looks bored."},
        {"writings", obj::writings, "It is barely legible, but you can make out some words."},
        {"wine", obj::wine, "It has magical properties - esp. when drunk."},
        {"priest", obj::priest, "He is fat. He seems to drink a lot."},
        {"abbot", obj::abbot, "He is short, fat and balding."},
        {"librum", obj::librum, "A book, titled \n\t\"The top ten blasphemous books in ONE volume!\""},
        {"tome", obj::tome, "It has been bound in leather. It's titled\n\t\"The Chronicles of Kestrin\""},
        {"volume", obj::volume, "It's very old. It's titled:\n\t\"God... the biggist con since time began?\""},
        {"manual", obj::manual, "It's titled\n\t\"How to make friends and Influence people\""},
        {"diary", obj::diary, "The cover reads\n\t\"Vorgalix's Diary\n\tSo hands off\"."},
        {"scroll", obj::scroll, "It doesn't look very important."},
        {"parchment", obj::parchment, "Its old and smelly."},
        {"jottings", obj::jottings, "Lots of random scribblings."},
        {"silver", obj::silver, "It glistens in the sun..."},
        {"goat", obj::goat, "It is tied to the post."},
        {"troll", obj::troll, "The troll is fat and smelly."},
        {"pass", obj::pass, "It reads\n\t\"Member of the Merchants guild\"."},
        {"candle", obj::candle, "Its a black magic candle."},
        {"flower", obj::flower, "Flower power."},
        {"hair", obj::hair, "It is used in herbalism and druidic medecine."},
        {"necklace", obj::necklace, "It is a womans necklace."},
        {"merchant", obj::merchant, "A jolly merchant."},
        {"blacksmith", obj::blacksmith, "He is hard at work."},
        {"key", obj::key, "It has been hand crafted."},
        {"trapdoor", obj::trapdoor, "It has been seeled by magic."},
        {"wand", obj::wand, "Vorgalix's name has been inscribed on the side."},
        {"staff", obj::staff, "It looks like a handle from an old broom."},
        {"vorgalix", obj::vorgalix, "Its the evil Vorgalix."},
        {"lever", obj::lever, "A notice next to the lever reads\n\"Pull to operate.\""},
        {"archcleric", obj::archcleric, "He looks important."},
        {"twine", obj::twine, "The twine is tied to a post and the goat."},
        {"sword", obj::sword, "A warriors sword."},
        {"pendant", obj::pendant, "Its a mysterious, magical looking Pendant."},
        {"helmet", obj::helmet, "A warriors helmet."},
        {"letter", obj::letter, "The Underling gave you this letter."},
        {"eye", obj::eye, "The eye of the thulgar."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        reset();
        at(40);
        g.place(row.object) = 40;
        std::string line = std::string("examine ") + row.word;
        EXPECT_EQ(command(line.c_str()), row.text);
        reset();
        at(40);
        g.place(row.object) = 39;
        EXPECT_EQ(command(line.c_str()), std::string("I cannot find ") + row.word + ".");
    }
}

// Some things must be looked at where they are; others may be carried too.
TEST_F(Part3VerbsTest, ExaminePresenceRules) {
    run({
        {"a carried book", 3, {{obj::diary, carried}}, "x diary",
         "The cover reads\n\t\"Vorgalix's Diary\n\tSo hands off\"."},
        {"a hidden book", 6, {{obj::librum, hidden}}, "x librum", "I cannot find librum."},
        {"the twine carried is not seen", 34, {{obj::twine, carried}}, "x twine", "I cannot find twine."},
        {"the goat, here only", 3, {{obj::goat, carried}}, "x goat", "I cannot find goat."},
        {"a worn helmet", 3, {{obj::helmet, worn}}, "x helmet", "A warriors helmet."},
        {"only the helmet row counts a worn thing", 3, {{obj::sword, worn}}, "x sword", "I cannot find sword."},
        {"a word no row knows", 3, {}, "x dragon", "I cannot see \" dragon\" here."},
        {"no second word", 3, {}, "examine", "I cannot see \"\" here."},
    });
}

TEST_F(Part3VerbsTest, ExamineRowsThatLookAtTheWorld) {
    struct Special {
        const char* name;
        int16_t at;
        Values places;
        Values flags;
        int16_t coins;
        const char* command;
        const char* expected;
    };
    const std::vector<Special> cases = {
        {"hammer before the deal", 31, {{obj::hammer, 31}}, {}, 0, "x hammer", "A standard hammer."},
        {"hammer after the deal", 20, {{obj::silver_hammer, carried}}, {{0, 1}}, 0, "x hammer", "A silver hammer."},
        {"no hammer", 20, {{obj::hammer, 31}}, {}, 0, "x hammer", "I cannot find hammer."},
        {"coins carried", 25, {{obj::coins, carried}}, {}, 25, "x coins", "You are carrying 25 gold coins."},
        {"coins lying here", 25, {{obj::coins, 25}}, {}, 11, "x coins", "I am not carrying any coins."},
        {"door locked", 54, {{obj::door, 54}}, {}, 0, "x door", "The door is locked."},
        {"door unlocked", 54, {{obj::door, 54}}, {{3, 2}}, 0, "x door", "The door is closed."},
        {"door open", 54, {{obj::door, 54}}, {{3, 3}}, 0, "x door", "The door is open."},
        {"door away from the tower", 53, {{obj::door, 54}}, {{3, 3}}, 0, "x door", "I cannot find door."},
        {"machine without its lever", 58, {{obj::machine, 58}, {obj::staff, carried}}, {}, 0, "x machine",
         "There is no apparent way to operate it."},
        {"machine once the staff is in it", 58, {{obj::machine, 58}}, {}, 0, "x machine", "I wonder what it does?."},
        {"machine elsewhere", 57, {{obj::machine, 58}}, {}, 0, "x machine", "I cannot find machine."},
    };
    for (const Special& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        at(c.at);
        put(c.places);
        for (auto [n, v] : c.flags) g.status[static_cast<size_t>(n)] = v;
        g.coins = c.coins;
        EXPECT_EQ(command(c.command), c.expected);
    }
}

// The flower and the eye lie on the boulder while they are out of play.
TEST_F(Part3VerbsTest, ExamineBoulderShowsWhatRestsOnIt) {
    const char* flower = "There is a flower resting on it.\n";
    const char* eye = "There is a Thulgar's eye placed on it.";
    const char* rock = "Its a big rock.";
    run({
        {"flower and eye", 11, {{obj::boulder, 11}, {obj::flower, gone}, {obj::eye, gone}}, "x boulder",
         std::string(flower) + eye},
        {"eye only", 11, {{obj::boulder, 11}, {obj::flower, 33}, {obj::eye, gone}}, "x boulder", eye},
        {"flower only", 11, {{obj::boulder, 11}, {obj::flower, gone}, {obj::eye, carried}}, "x boulder",
         std::string(flower) + rock},
        {"nothing on it", 11, {{obj::boulder, 11}, {obj::flower, 33}, {obj::eye, carried}}, "x boulder", rock},
        {"both destroyed", 11, {{obj::boulder, 11}, {obj::flower, -2}, {obj::eye, -2}}, "x boulder", rock},
        {"flower carried", 11, {{obj::boulder, 11}, {obj::flower, carried}, {obj::eye, carried}}, "x boulder", rock},
        {"boulder elsewhere", 12, {{obj::boulder, 11}, {obj::flower, gone}}, "x boulder", "I cannot find boulder."},
    });
}

// Jade's picture runs from the game directory and leaves a 25-line screen behind, which
// the game sets back to its own mode, picture or no picture.
TEST_F(Part3VerbsTest, ExamineJadeShowsHerPicture) {
    for (int result : {0, -1}) {
        SCOPED_TRACE(result);
        reset();
        spawn_result = result;
        at(60);
        put({{obj::jade, 60}});
        EXPECT_EQ(command("x jade"), "Jade the Amazon Queen.");
        EXPECT_EQ(started, std::vector<std::string>{"AMAZON.EXE"});
        EXPECT_EQ(con.textmodes, 1);
        EXPECT_EQ(con.clears, 0);
        EXPECT_EQ(g.current_location, 60);
        EXPECT_EQ(g.l, 60);
    }
    reset();
    at(59);
    put({{obj::jade, 60}});
    EXPECT_EQ(command("x jade"), "I cannot find jade.");
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(con.textmodes, 0);
}

// ---------------------------------------------------------------- search

class Part3SearchTest : public Part3VerbsTest {
protected:
    long now = 1000;
    void SetUp() override {
        Part3VerbsTest::SetUp();
        g.clock_seconds = [this] { return now; };
    }
    const std::vector<int> library = {obj::librum, obj::tome, obj::volume, obj::manual};
    const std::vector<std::string> library_lines = {"You find a LIBRUM", "You find a TOME", "You find a VOLUME",
                                                    "You find a MANUAL"};
    const std::vector<int> lower = {obj::scroll, obj::parchment, obj::jottings, obj::diary};
    const std::vector<std::string> lower_lines = {"You find a SCROLL", "You find a PARCHMENT",
                                                  "You find some JOTTINGS\t", "You find a DIARY"};

    // The position on the shelf of the one book the search took, or -1.
    int found(const std::vector<int>& shelf, const std::vector<int16_t>& before) {
        int position = -1;
        for (size_t i = 0; i < shelf.size(); ++i)
            if (before[static_cast<size_t>(shelf[i])] != carried && g.place(shelf[i]) == carried) {
                EXPECT_EQ(position, -1) << "more than one book found";
                position = static_cast<int>(i);
            }
        return position;
    }
};

// Each search finds one more book, whatever the clock, until the shelf is bare.
TEST_F(Part3SearchTest, EachSearchFindsOneBookUntilAllAreCarried) {
    struct Shelf {
        int16_t at;
        const std::vector<int>& books;
        const std::vector<std::string>& lines;
    };
    for (const Shelf& s : {Shelf{6, library, library_lines}, Shelf{7, lower, lower_lines}}) {
        SCOPED_TRACE(s.at);
        reset();
        at(s.at);
        for (int k : s.books) g.place(k) = hidden;
        std::set<int> seen;
        for (int round = 0; round < 4; ++round) {
            now = 5000 + round * 7;
            std::vector<int16_t> before = g.objects_array;
            std::string said = command("search");
            int position = found(s.books, before);
            ASSERT_GE(position, 0) << said;
            EXPECT_EQ(said, s.lines[static_cast<size_t>(position)]);
            seen.insert(position);
        }
        EXPECT_EQ(seen.size(), 4u);
        std::vector<int16_t> before = g.objects_array;
        EXPECT_EQ(command("search"), "You find nothing new.");
        EXPECT_EQ(g.objects_array, before);
    }
}

// The clock picks the starting place on the shelf; the search goes on from there.
TEST_F(Part3SearchTest, TheClockPicksWhereTheSearchStarts) {
    std::set<int> starts;
    for (now = 0; now < 40; ++now) {
        SCOPED_TRACE(now);
        reset();
        at(6);
        for (int k : library) g.place(k) = hidden;
        std::vector<int16_t> before = g.objects_array;
        command("search");
        int start = found(library, before);
        ASSERT_GE(start, 0);
        starts.insert(start);

        // Same second, the book at the start already carried: the next one along.
        reset();
        at(6);
        for (int k : library) g.place(k) = hidden;
        g.place(library[static_cast<size_t>(start)]) = carried;
        before = g.objects_array;
        command("search");
        EXPECT_EQ(found(library, before), (start + 1) % 4);
    }
    EXPECT_GT(starts.size(), 1u);
}

// A book is found wherever it is: dropped in another room, or given away.
TEST_F(Part3SearchTest, SearchFindsBooksWhereverTheyAre) {
    for (int16_t where : {int16_t{3}, gone, hidden}) {
        SCOPED_TRACE(where);
        reset();
        at(7);
        for (int k : lower) g.place(k) = carried;
        g.place(obj::parchment) = where;
        EXPECT_EQ(command("search"), "You find a PARCHMENT");
        EXPECT_EQ(g.place(obj::parchment), carried);
    }
    reset();
    at(5);
    for (int k : library) g.place(k) = hidden;
    std::vector<int16_t> before = g.objects_array;
    EXPECT_EQ(command("search"), "I cannot find anything of interest.");
    EXPECT_EQ(g.objects_array, before);
}

// ---------------------------------------------------------------- wear, open, small verbs

TEST_F(Part3VerbsTest, WearAndOpen) {
    run({
        {"wear the helmet", 3, {{obj::helmet, carried}}, "wear helmet", "You place the Helmet on your head.",
         {{obj::helmet, worn}}},
        {"wear it again", 3, {{obj::helmet, worn}}, "wear helmet", "You are already wearing it!"},
        {"helmet lying somewhere", 3, {{obj::helmet, 5}}, "wear helmet", "You are not carrying a helmet."},
        {"wear anything else", 3, {{obj::sword, carried}}, "wear sword",
         "You wear sword but fearing that you look like a fool you remove it."},
        {"wear nothing", 3, {}, "wear", "You wear but fearing that you look like a fool you remove it."},
        {"open the locked door", 54, {{obj::door, 54}}, "open door", "The door opens.\n", {}, {{54, 6}}, {{3, 3}}},
        {"door away from the tower", 53, {{obj::door, 54}}, "open door", "That cannot be opened!"},
        {"open anything else", 54, {{obj::door, 54}}, "open trapdoor", "I cannot open that."},
    });
}

// Opening the door whatever its state: once the key has turned, and again once open.
TEST_F(Part3VerbsTest, OpenDoorFromEveryState) {
    for (int16_t state : {0, 2, 3}) {
        SCOPED_TRACE(state);
        reset();
        at(54);
        put({{obj::door, 54}});
        g.location_array[54] = 4;
        g.status[3] = state;
        EXPECT_EQ(command("open door"), "The door opens.\n");
        EXPECT_EQ(g.status[3], 3);
        EXPECT_EQ(g.location_array[54], 6);
    }
}

TEST_F(Part3VerbsTest, SmallVerbs) {
    run({
        {"buy", 25, {}, "buy necklace", "I don't want to buy that."},
        {"eat", 10, {{obj::wine, 10}}, "eat wine", "I'm not hungry."},
        {"throw", 3, {{obj::sword, carried}}, "throw sword", "Waste not want not"},
        {"wait", 3, {}, "wait", "Time passes."},
        {"drink", 10, {{obj::wine, carried}}, "drink wine", "You cannot drink wine.\n"},
        {"drink nothing", 10, {}, "drink", "You cannot drink.\n"},
    });
    reset();
    EXPECT_EQ(command("wait"), "Time passes.");
    EXPECT_EQ(con.slept_ms, 1000);
}

}  // namespace
}  // namespace kest
