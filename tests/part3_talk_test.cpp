// Part three's talk: the people of each chapter, their menus (one key, unechoed, no
// Enter), the underling's dialogue, the blacksmith's deal, the chapter ends that talk
// reaches, and the credits behind our names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
constexpr int16_t destroyed = -2;

constexpr int arrow = 0x1b;       // an arrow key arrives whole, as its first byte
constexpr int accented = 0xc3;    // the first byte of a two-byte key (an accented letter)
constexpr int speech_colour = 14;

// The lines of a text, each with its own line end ("\n", "\n\r" or "\r\n"); the last
// piece is what follows the last line end (empty when the text ends with one).
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        bool end = text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        lines.back() += text[i];
        if (!end) continue;
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != text[i])
            lines.back() += text[++i];
        lines.emplace_back();
    }
    return lines;
}

// A line without its line end.
std::string bare(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Part3TalkTest : public ::testing::Test, public test::WorldGame<Part3> {
public:

    void SetUp() override { reset(); }

    // Everything out of play, the flags at their starting values, no exits, no gold.
    void reset() {
        std::fill(g.objects_array.begin(), g.objects_array.end(), gone);
        g.objects_array[0] = 0;
        std::fill(g.location_array.begin(), g.location_array.end(), 0);
        g.location_array[6] = 5;
        g.status = {0, 2, 0, 0, 0};
        g.coins = 0;
        started.clear();
        con.take();
        con.coloured.clear();
        con.keys_read = 0;
        con.colour = 7;
    }



    // Everything said in speech since the reset; every piece of it must be yellow.
    std::string speech() {
        std::string s;
        for (const auto& piece : con.coloured) {
            EXPECT_EQ(piece.colour, speech_colour) << piece.text;
            s += piece.text;
        }
        return s;
    }

    struct Tables {
        std::vector<int16_t> objects, locations, status;
        int16_t current_location, coins;
        bool operator==(const Tables&) const = default;
    };
    Tables tables() const { return {g.objects_array, g.location_array, g.status, g.current_location, g.coins}; }
};

// A talk command on a world set up by hand, with the keys pressed at its menus.
struct Case {
    const char* name;
    int16_t at;
    Values places;
    const char* command;
    std::vector<int> keys;
    std::string expected;
    std::string spoken;  // the part of it printed as speech
    void (*setup)(Part3&) = nullptr;
};

// Every case here leaves the world as it found it and reads exactly the keys given.
void run_unchanging(Part3TalkTest& t, const std::vector<Case>& cases);

// ---------------------------------------------------------------- chapter one

const std::string underling_greeting =
    "\"Ahh! Good you seem like a knowledgable and noble man, may I help you?\"\r\n";
const std::string underling_menu =
    "Select option\n"
    "1: \"Yes, I'm on a gallant quest to save the beautiful Queen Jade, and to\n"
    "   stop the evil Vorgalix from taking over the world!\"\n"
    "2: \"No I'm a low piece of scum\".\n"
    "3: Sorry for wasting your time.\n";

void state(Part3& g, int16_t underling, int16_t writings) {
    g.status[4] = underling;
    g.status[2] = writings;
}

TEST_F(Part3TalkTest, UnderlingByHisDialogueState) {
    const char* asks =
        "\"You seem the educated sort. I seem to have left one of my books titled \n\r"
        "\"The top ten blasphemous books in ONE volume!\" in the library.\"";
    run_unchanging(*this, {
        {"away from his quarters", 3, {{obj::underling, 4}}, "talk to underling", {}, "The Underling is not here.", ""},
        {"writings unread", 4, {{obj::underling, 4}}, "talk to underling", {},
         "\"Go! I am only to talk to educated ones.\"\n", "\"Go! I am only to talk to educated ones.\"\n"},
        {"all done", 4, {{obj::underling, 4}}, "talk to underling", {}, "\"I have helped you all that I can.\"",
         "\"I have helped you all that I can.\"", +[](Part3& g) { state(g, 0, 1); }},
        {"asks for his book", 4, {{obj::underling, 4}}, "talk to underling", {}, asks, asks,
         +[](Part3& g) { state(g, 1, 1); }},
        {"his menu: 2", 4, {{obj::underling, 4}}, "talk to underling", {'2'},
         underling_greeting + underling_menu + "\"Begone with you.\"", underling_greeting + "\"Begone with you.\"",
         +[](Part3& g) { state(g, 2, 1); }},
        {"his menu: 3", 4, {{obj::underling, 4}}, "talk to underling", {'3'}, underling_greeting + underling_menu,
         underling_greeting, +[](Part3& g) { state(g, 2, 1); }},
        {"his menu: a key not offered", 4, {{obj::underling, 4}}, "talk to underling", {'4'},
         underling_greeting + underling_menu, underling_greeting, +[](Part3& g) { state(g, 2, 1); }},
        {"his menu: an arrow key", 4, {{obj::underling, 4}}, "talk to underling", {arrow},
         underling_greeting + underling_menu, underling_greeting, +[](Part3& g) { state(g, 2, 1); }},
        {"his menu: a two-byte key", 4, {{obj::underling, 4}}, "talk to underling", {accented},
         underling_greeting + underling_menu, underling_greeting, +[](Part3& g) { state(g, 2, 1); }},
    });
}

// Key 1 of his menu: the stairs down from the library. He tells it again every time.
TEST_F(Part3TalkTest, UnderlingTellsOfTheLowerLibrary) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        reset();
        at(4);
        put({{obj::underling, 4}});
        state(g, 2, 1);
        if (round == 1) g.location_array[6] = 21;
        con.press('1');
        std::string out = command("talk to underling");
        ASSERT_TRUE(starts_with(out, underling_greeting + underling_menu)) << out;
        std::string tale = out.substr(underling_greeting.size() + underling_menu.size());
        ASSERT_TRUE(starts_with(tale, "\n\"A truly noble quest, only someone as good and as noble as you can be told"))
            << tale;
        std::vector<std::string> lines = lines_of(tale.substr(1));
        ASSERT_EQ(lines.size(), 6u) << tale;
        for (const std::string& line : lines) EXPECT_LE(bare(line).size(), 79u) << line;
        // All of it is his but for the hero's one question.
        std::string spoken = speech().substr(underling_greeting.size());
        int heros = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string his = "\n";
            for (size_t j = 0; j < lines.size(); ++j)
                if (j != i) his += lines[j];
            if (his == spoken) ++heros;
        }
        EXPECT_EQ(heros, 1) << spoken;
        EXPECT_EQ(g.location_array[6], 21);
        EXPECT_EQ(g.status[4], 2);
        EXPECT_EQ(con.keys_read, 1);
    }
}

TEST_F(Part3TalkTest, PriestGuardsTheWayToTheAbbot) {
    run_unchanging(*this, {
        {"away from the passage", 6, {{obj::priest, 8}, {obj::wine, carried}}, "talk to priest", {},
         "The PRIEST is not here.", ""},
        {"asleep after the wine", 8, {{obj::sleeping_priest, 8}}, "talk to priest", {}, "\"Zzzzz.\"\n", ""},
    });
    reset();
    at(8);
    put({{obj::priest, 8}, {obj::wine, carried}});
    std::string out = command("talk to priest");
    ASSERT_TRUE(starts_with(out, "\"Do you have an appointment???\"\r\n")) << out;
    std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_FALSE(lines[2].empty());
    // He speaks the first and the last line; the hero falters in between.
    EXPECT_EQ(speech(), lines[0] + lines[2]);
}

// Without the letter the abbot shows the hero out into the passage.
TEST_F(Part3TalkTest, AbbotWithoutTheLetterSendsTheHeroBack) {
    at(9);
    put({{obj::abbot, 9}, {obj::silver, 5}});
    con.press('x');
    Tables before = tables();
    std::string out = command("talk to abbot");
    const std::string key_line = "\t\t\t[PRESS ANY KEY]\n";
    ASSERT_TRUE(starts_with(out, "\"Do you have an appointment?!?\"\n\r")) << out;
    ASSERT_TRUE(ends_with(out, key_line)) << out;
    std::string talk = out.substr(0, out.size() - key_line.size());
    std::vector<std::string> lines = lines_of(talk);
    ASSERT_EQ(lines.size(), 6u) << talk;  // five lines, each with its line end
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(speech(), lines[0] + lines[2] + lines[4]);
    EXPECT_EQ(con.keys_read, 1);
    EXPECT_EQ(con.colour, 15);
    EXPECT_EQ(g.current_location, 8);
    before.current_location = 8;
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(started.empty());
}

// With the letter he pays in silver and the first chapter ends, silver or no silver.
TEST_F(Part3TalkTest, AbbotWithTheLetterEndsTheFirstChapter) {
    for (int16_t silver : {gone, carried}) {
        SCOPED_TRACE(silver);
        reset();
        at(9);
        put({{obj::abbot, 9}, {obj::letter, carried}, {obj::silver, silver}, {obj::tome, 6}, {obj::diary, carried}});
        con.press(' ');
        std::string out = command("talk to abbot");
        const std::string key_line = "\t\t\t[PRESS ANY KEY]\n";
        ASSERT_TRUE(starts_with(out, "\"Do you have an appointment?!?\"\n\r")) << out;
        ASSERT_TRUE(ends_with(out, key_line)) << out;
        std::vector<std::string> lines = lines_of(out.substr(0, out.size() - key_line.size()));
        ASSERT_EQ(lines.size(), 7u);  // six lines, each with its line end
        // The abbot and the hero take turns; the abbot has the last two lines.
        EXPECT_EQ(speech(), lines[0] + lines[2] + lines[4] + lines[5]);
        EXPECT_EQ(con.keys_read, 1);
        EXPECT_EQ(con.colour, 15);
        EXPECT_EQ(g.place(obj::silver), carried);
        EXPECT_EQ(g.place(obj::letter), carried);
        EXPECT_EQ(g.place(obj::tome), gone);
        EXPECT_EQ(g.place(obj::diary), gone);
        EXPECT_EQ(started, std::vector<std::string>{"CUT31"});
        EXPECT_EQ(g.current_location, 11);
    }
}

// ---------------------------------------------------------------- no one to talk to

TEST_F(Part3TalkTest, NamesNobodyKnows) {
    run_unchanging(*this, {
        {"the monastery says nothing", 4, {{obj::underling, 4}}, "talk to nobody", {}, "", ""},
        {"two words: the person is no third word", 4, {{obj::underling, 4}}, "talk underling", {}, "", ""},
        {"the abbot away from his quarters", 8, {{obj::letter, carried}}, "talk to abbot", {}, "", ""},
        {"the city", 24, {{obj::blacksmith, 24}}, "talk blacksmith", {}, "I cannot talk to that.", ""},
        {"a monastery name in the city", 24, {}, "talk to underling", {}, "I cannot talk to that.", ""},
        {"the forest", 34, {{obj::troll, 34}}, "talk to dragon", {}, "You cannot talk to that.", ""},
        {"the tower", 60, {{obj::jade, 60}}, "talk jade", {}, "I cannot talk to that.", ""},
    });
}

// ---------------------------------------------------------------- chapter two

const std::string asks_smith = "\"Could you cover this hammer with this silver?\"\n";
const std::string price = "\"It'll cost ye 25 bits'o'gold.\"\n\r";
const std::string smith_menu = "Select an option\n\t1: \"Heres 25 gold\"\n\t2: \"I'll be back later\"\n";

void hammer_and_silver(Part3& g) {
    g.place(obj::hammer) = carried;
    g.place(obj::silver) = carried;
}

TEST_F(Part3TalkTest, BlacksmithWantsExactlyTwentyFiveGold) {
    run_unchanging(*this, {
        {"away from the smithy", 23, {{obj::hammer, carried}, {obj::silver, carried}}, "talk to blacksmith", {},
         "The BLACKSMITH is not here.", ""},
        {"no hammer", 24, {{obj::hammer, 31}, {obj::silver, carried}}, "talk to blacksmith", {},
         "He looks to busy to be disturbed.", ""},
        {"no silver", 24, {{obj::hammer, carried}}, "talk to blacksmith", {}, "He looks to busy to be disturbed.", ""},
        {"24 gold", 24, {}, "talk to blacksmith", {},
         asks_smith + price + "\"I'll come back later when I have enough gold.\"", price,
         +[](Part3& g) { hammer_and_silver(g); g.coins = 24; g.place(obj::coins) = carried; }},
        {"26 gold", 24, {}, "talk to blacksmith", {},
         asks_smith + price + "\"I'll come back later when I have enough gold.\"", price,
         +[](Part3& g) { hammer_and_silver(g); g.coins = 26; g.place(obj::coins) = carried; }},
        {"25 gold, key 2", 24, {}, "talk to blacksmith", {'2'},
         asks_smith + price + smith_menu + "\"I look forward to it.\"\n\r", price + "\"I look forward to it.\"\n\r",
         +[](Part3& g) { hammer_and_silver(g); g.coins = 25; g.place(obj::coins) = carried; }},
        {"25 gold, a key not offered", 24, {}, "talk to blacksmith", {'3'}, asks_smith + price + smith_menu, price,
         +[](Part3& g) { hammer_and_silver(g); g.coins = 25; g.place(obj::coins) = carried; }},
        {"25 gold, an arrow key", 24, {}, "talk to blacksmith", {arrow}, asks_smith + price + smith_menu, price,
         +[](Part3& g) { hammer_and_silver(g); g.coins = 25; g.place(obj::coins) = carried; }},
    });
}

TEST_F(Part3TalkTest, BlacksmithMakesTheSilverHammer) {
    at(24);
    put({{obj::blacksmith, 24}, {obj::coins, carried}});
    hammer_and_silver(g);
    g.coins = 25;
    con.press('1');
    std::string out = command("talk to blacksmith");
    const std::string deal_head = asks_smith + price + smith_menu +
                                  "You give the blacksmith 25 gold, your hammer and the silver.\n";
    ASSERT_TRUE(starts_with(out, deal_head)) << out;
    std::vector<std::string> rest = lines_of(out.substr(deal_head.size()));
    ASSERT_EQ(rest.size(), 2u) << out;  // the hero steps back; the smith hands it over
    EXPECT_EQ(speech(), price + rest[1]);
    EXPECT_EQ(g.place(obj::silver), gone);
    EXPECT_EQ(g.place(obj::hammer), gone);
    EXPECT_EQ(g.place(obj::coins), gone);
    EXPECT_EQ(g.place(obj::silver_hammer), carried);
    EXPECT_EQ(g.coins, 0);
    EXPECT_EQ(g.status[0], 1);
    EXPECT_EQ(con.keys_read, 1);
}

TEST_F(Part3TalkTest, MerchantTalksShopWithGuildMembers) {
    const std::string licence =
        "\"I'm sorry, but I'm only licensed to trade with members of the merchants guild.\"\n\r";
    run_unchanging(*this, {
        {"away from his shop", 20, {{obj::merchant, 25}, {obj::pass, carried}}, "talk to merchant", {},
         "The merchant is not here.", ""},
        {"no pass", 25, {{obj::merchant, 25}, {obj::pass, 13}}, "talk to merchant", {}, licence, licence},
    });

    const std::string menu = "Select an option:\n\t1: \"I'm buying\"\n\t2: \"I'm selling\"\n";
    struct Answer {
        int key;
        std::string reply;
    };
    std::string exchange;
    for (const Answer& a : {Answer{'x', ""}, Answer{arrow, ""}, Answer{'1', "\"I'm sorry but I'm right out of stock.\"\n\r"},
                            Answer{'2', "\"Good, give me what you want, and I'll see what I can do.\"\r"}}) {
        SCOPED_TRACE(a.key);
        reset();
        at(25);
        put({{obj::merchant, 25}, {obj::pass, carried}});
        Tables before = tables();
        con.press(a.key);
        std::string out = command("talk to merchant");
        ASSERT_TRUE(starts_with(out, "\"So you're a member of the merchants guild?\"\n\r")) << out;
        ASSERT_TRUE(ends_with(out, menu + a.reply)) << out;
        std::string talk = out.substr(0, out.size() - menu.size() - a.reply.size());
        std::vector<std::string> lines = lines_of(talk);
        ASSERT_EQ(lines.size(), 4u) << talk;  // three lines, each with its line end
        EXPECT_EQ(speech(), lines[0] + lines[2] + a.reply);
        if (exchange.empty()) exchange = talk;
        EXPECT_EQ(talk, exchange);
        EXPECT_EQ(con.colour, 15);
        EXPECT_EQ(con.keys_read, 1);
        EXPECT_EQ(tables(), before);
    }
}

TEST_F(Part3TalkTest, ArchclericWaitsForTheEyeToBeDestroyed) {
    const char* tasks = "\"You must complete your tasks, young sire.\"";
    run_unchanging(*this, {
        {"away from the temple", 22, {{obj::archcleric, 23}, {obj::eye, destroyed}}, "talk to archcleric", {},
         "The Archcleric is not here.", ""},
        {"the eye still carried", 23, {{obj::archcleric, 23}, {obj::eye, carried}}, "talk to archcleric", {}, tasks,
         tasks},
        {"the eye only placed on the boulder", 23, {{obj::archcleric, 23}, {obj::eye, gone}}, "talk to archcleric", {},
         tasks, tasks},
    });
    reset();
    at(23);
    put({{obj::archcleric, 23}, {obj::eye, destroyed}, {obj::letter, carried}});
    EXPECT_EQ(command("talk to archcleric"), "");
    EXPECT_EQ(started, std::vector<std::string>{"CUT32"});
    EXPECT_EQ(g.current_location, 34);
    EXPECT_EQ(g.place(obj::letter), carried);
}

// ---------------------------------------------------------------- chapters three and four

TEST_F(Part3TalkTest, TrollAndGoatAtTheBridge) {
    const std::string troll_menu = "\nSelect option\n1: Ask if can pass the bridge.\n2: Sorry for wasting your time.\n";
    const char* toll = "\"It'll cost ye four bits of gold.\"";
    run_unchanging(*this, {
        {"no troll in the maze", 35, {{obj::troll, 34}}, "talk to troll", {}, "There are no trolls here.", ""},
        {"the troll gone into the ravine", 34, {}, "talk to troll", {},
         "You speak out to any passing troll, but fearing that someone else might\n"
         "hear, and think you to be mad, you silence yourself.",
         ""},
        {"the troll's menu: 1", 34, {{obj::troll, 34}}, "talk to troll", {'1'}, troll_menu + toll, toll},
        {"the troll's menu: 2", 34, {{obj::troll, 34}}, "talk to troll", {'2'}, troll_menu, ""},
        {"the troll's menu: an arrow key", 34, {{obj::troll, 34}}, "talk to troll", {arrow}, troll_menu, ""},
        {"the troll's menu: a two-byte key", 34, {{obj::troll, 34}}, "talk to troll", {accented}, troll_menu, ""},
        {"no goat in the maze", 36, {{obj::goat, 34}}, "talk to goat", {}, "There are no goats here.", ""},
        {"the goat gone", 34, {}, "talk to goat", {}, "There is not a goat here.", ""},
        {"the goat", 34, {{obj::goat, 34}}, "talk to goat", {}, "Baa Baaa\n\r", ""},
    });
}

TEST_F(Part3TalkTest, JadeAndVorgalixInTheObservatory) {
    const char* threat = "I want you dead. I want your family dead. I want you pet dog dead...";
    run_unchanging(*this, {
        {"Jade", 60, {{obj::jade, 60}}, "talk to jade", {}, "Save me!", "Save me!"},
        {"Jade elsewhere", 58, {{obj::jade, 60}}, "talk to jade", {}, "Queen Jade is not here.", ""},
        {"Vorgalix", 60, {{obj::vorgalix, 60}}, "talk to vorgalix", {}, threat, threat},
        {"Vorgalix elsewhere", 55, {{obj::vorgalix, 60}}, "talk to vorgalix", {}, "Vorgalix is not here.", ""},
    });
}

// ---------------------------------------------------------------- the credits

TEST_F(Part3TalkTest, OurNamesAnswerEverywhere) {
    struct Credit {
        const char* command;
        int16_t at;
        size_t lines;
    };
    const std::vector<Credit> credits = {
        {"talk to zanthe", 1, 17},  {"talk to zanthe", 9, 17},  {"talk to zanthe", 12, 15},
        {"talk to zanthe", 34, 15}, {"talk to zanthe", 60, 15}, {"talk to borrik", 4, 9},
        {"talk to borrik", 25, 9},  {"talk to borrik", 40, 9},  {"talk to borrik", 56, 9},
        {"talk to quarrow", 8, 7},  {"talk to quarrow", 24, 7}, {"talk to quarrow", 34, 7},
        {"talk to quarrow", 60, 7},
    };
    std::vector<std::string> monastery, later;
    for (const Credit& c : credits) {
        SCOPED_TRACE(std::string(c.command) + " at " + std::to_string(c.at));
        reset();
        at(c.at);
        Tables before = tables();
        std::string out = command(c.command);
        std::vector<std::string> lines = lines_of(out);
        EXPECT_EQ(lines.size(), c.lines) << out;
        EXPECT_FALSE(lines.back().empty()) << "the last line has no line end";
        for (const std::string& line : lines) EXPECT_LE(bare(line).size(), 79u) << line;
        EXPECT_EQ(speech(), "");
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(con.keys_read, 0);
        if (c.lines == 17) monastery = lines;
        if (c.lines == 15) later = lines;
    }
    // Away from the monastery four lines of the credits give way to two.
    ASSERT_EQ(monastery.size(), 17u);
    ASSERT_EQ(later.size(), 15u);
    bool replaced = false;
    for (size_t i = 0; i + 4 <= monastery.size() && !replaced; ++i)
        replaced = std::equal(monastery.begin(), monastery.begin() + static_cast<long>(i), later.begin()) &&
                   std::equal(monastery.begin() + static_cast<long>(i) + 4, monastery.end(),
                              later.begin() + static_cast<long>(i) + 2) &&
                   !std::equal(monastery.begin() + static_cast<long>(i), monastery.begin() + static_cast<long>(i) + 2,
                               later.begin() + static_cast<long>(i));
    EXPECT_TRUE(replaced);
}

void run_unchanging(Part3TalkTest& t, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.reset();
        t.at(c.at);
        t.put(c.places);
        if (c.setup) c.setup(t.g);
        for (int k : c.keys) t.con.press(k);
        Part3TalkTest::Tables before = t.tables();
        EXPECT_EQ(t.command(c.command), c.expected);
        EXPECT_EQ(t.speech(), c.spoken);
        EXPECT_EQ(t.con.keys_read, static_cast<int>(c.keys.size()));
        EXPECT_EQ(t.tables(), before);
        EXPECT_TRUE(t.started.empty());
    }
}

}  // namespace
}  // namespace kest
