// Part two: take, drop, wear, examine and the small verbs, played command by command on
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

// An object's place is a positive location number or one of these four values, so {obj::cloak, 1}
// lays the cloak on the ground at location 1 while {obj::cloak, carried} puts it in the player's
// hands.
constexpr int16_t carried = 0;
constexpr int16_t gone = -1;
constexpr int16_t worn = -2;
// Kept apart from gone because replies depend on the difference: the lyre is described as strung
// when the string is at -3, and as unstrung when the string is at -1.
constexpr int16_t used_up = -3;

// A command on a world set up by hand: what it prints, and every change it makes.
struct Case {
    // Goes into the failure trace, which is how a failing expectation inside run is tied to its
    // row.
    const char* name;
    // Where the player stands when the command is typed. It is also the expected location
    // afterwards, so a row cannot describe a command that moves the player.
    int16_t at;
    // Pairs of object number and place. An object left out is at gone, which several rows rely on:
    // leaving out the bucket is how the mephit is shown to have it.
    Values places;
    const char* command;
    // Compared with the whole output, character for character, so leading spaces, trailing spaces
    // and line breaks all count.
    const char* expected;
    Values places_after = {};  // objects that change place
    Values masks_before = {};  // exit masks laid out first
    Values masks_after = {};   // exit masks that change
    // Comes last, so a row that sets it must first write out the three lists before it, as in {},
    // {}, {}, 1.
    int16_t bucket_before = 0;
};

// The fixture takes the game g, its console con and the helpers at and command from WorldGame.
// Most tests are tables of Case rows handed to run, which rebuilds the world for every row, so
// rows can be added, removed or reordered without affecting one another.
class Part2VerbsTest : public ::testing::Test, protected test::WorldGame<Part2> {
protected:

    // Matters for a test that types a command without going through run, since run does its own
    // reset.
    void SetUp() override { reset(); }

    // Everything out of play, the bucket empty, no exits.
    void reset() {
        // This fill covers element 0 as well, so the assignment to element 0 has to come after it.
        // Objects are numbered from 1.
        std::fill(g.objects_array.begin(), g.objects_array.end(), gone);
        g.objects_array[0] = 0;
        // With every mask at 0, a row's masks_after gives the full new value of an exit mask and
        // not just the bits added to it.
        std::fill(g.location_array.begin(), g.location_array.end(), 0);
        g.bucket_flag() = 0;
        // Called for its side effect: it empties the console of earlier text, and the returned
        // string is not needed.
        con.take();
        // Restarts the count so that run can check that the command itself read no key.
        con.keys_read = 0;
    }



    // Lays out the row's world, copies the tables, edits the copies into what the row says should
    // result, then plays the command and compares. For "take cloak" the copy's cloak entry goes
    // from 1 to 0, and the other entries must match what they were before the command.
    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        reset();
        at(c.at);
        for (auto [k, where] : c.places) g.place(k) = where;
        for (auto [n, mask] : c.masks_before) g.location_array[static_cast<size_t>(n)] = mask;
        g.bucket_flag() = c.bucket_before;
        // These are full copies, taken after the layout and before the command. Taken earlier they
        // would lack the row's own setup, and taken later they would already hold whatever the
        // command changed.
        std::vector<int16_t> objects = g.objects_array, masks = g.location_array, status = g.status;
        for (auto [k, where] : c.places_after) objects[static_cast<size_t>(k)] = where;
        for (auto [n, mask] : c.masks_after) masks[static_cast<size_t>(n)] = mask;
        EXPECT_EQ(command(c.command), c.expected);
        // Comparing the whole table also catches an object that moved without being listed in the
        // row.
        EXPECT_EQ(g.objects_array, objects);
        EXPECT_EQ(g.location_array, masks);
        // There is no field for an expected status change, so a verb that alters status cannot be
        // tested through a Case.
        EXPECT_EQ(g.status, status);
        EXPECT_EQ(g.current_location, c.at);
        // Fails if the command stopped to wait for a key, which the expected text alone might not
        // show.
        EXPECT_EQ(con.keys_read, 0);
    }
};

TEST_F(Part2VerbsTest, Take) {
    // An object at 0 is already carried, one at the player's location can be taken, and any other
    // place, including -2 and -3, gives "There is no ... here!". The guards come after those
    // checks: with the statuette at 0 and the bucket at 36 the reply is about carrying, not about
    // the mephit. Unknown words are echoed with the space that preceded them, and a missing word
    // leaves empty quotes.
    const Case cases[] = {
        {"lying here", 1, {{obj::cloak, 1}}, "take cloak", "You have the cloak.", {{obj::cloak, carried}}},
        {"get is take", 12, {{obj::dagger, 12}}, "get dagger", "You have the dagger.", {{obj::dagger, carried}}},
        {"the bucket at the eyrie", 36, {{obj::bucket, 36}}, "take bucket", "You have the bucket.",
         {{obj::bucket, carried}}},
        {"already carried", 1, {{obj::helmet, carried}}, "take helmet", "You are already carrying it!"},
        {"lying elsewhere", 31, {{obj::ring, 32}}, "take ring", "There is no ring here!"},
        {"worn is not here", 7, {{obj::ring, worn}}, "take ring", "There is no ring here!"},
        {"not yet in play", 14, {}, "take coin", "There is no coin here!"},
        {"strung string", 35, {{obj::string, used_up}}, "take string", "There is no string here!"},
        // the guarded ones
        {"the mephit keeps the statuette", 27, {{obj::statuette, 27}, {obj::bucket, carried}}, "take statuette",
         "Mephit will not let you."},
        {"the statuette once the bucket is his", 27, {{obj::statuette, 27}}, "take statuette",
         "You have the statuette.", {{obj::statuette, carried}}},
        {"the statuette carried", 27, {{obj::statuette, carried}, {obj::bucket, 36}}, "take statuette",
         "You are already carrying it!"},
        {"the statuette elsewhere", 26, {{obj::statuette, 27}}, "take statuette", "There is no statuette here!"},
        {"Swilbosh keeps the soup", 34, {{obj::soup, 34}, {obj::statuette, carried}}, "take soup",
         "Swilbost will not let you."},
        {"the soup once the statuette is his", 34, {{obj::soup, 34}}, "take soup", "You have the soup.",
         {{obj::soup, carried}}},
        {"the egg stays in its nest", 29, {{obj::egg, 29}}, "take egg", "Carrying the egg would endanger it."},
        {"the egg in the bucket", 29, {}, "take egg", "There is no egg here!"},
        // words take does not know
        {"the pendant", 1, {{obj::pendant, carried}}, "take pendant",
         "Whatever \" pendant\" is it certanly isn't in this location."},
        {"a person", 14, {{obj::troll, 14}}, "take troll", "Whatever \" troll\" is it certanly isn't in this location."},
        {"no word", 1, {}, "take", "Whatever \"\" is it certanly isn't in this location."},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Part2VerbsTest, Drop) {
    // The word is echoed with its leading space. The same reply is expected although the egg is
    // carried, because drop does not know that word.
    const char* no_such = "To drop something you need to be carrying it, but as \" egg\" does no exist\n"
                          "carrying it is a problem.\n";
    // A dropped object's place becomes the player's location, so the sword goes from 0 to 5. The
    // helmet, ring and cloak can also be dropped straight from -2. The worn ring's row sets mask 7
    // to 21 and lists no change to it, which makes the test demand that 21 is still there
    // afterwards.
    const Case cases[] = {
        {"carried", 5, {{obj::sword, carried}}, "drop sword", "You have dropped the sword.", {{obj::sword, 5}}},
        {"not carried", 5, {{obj::sword, 5}}, "drop sword", "You have no sword to drop"},
        {"the bucket keeps its water", 13, {{obj::bucket, carried}}, "drop bucket", "You have dropped the bucket.",
         {{obj::bucket, 13}}, {}, {}, 1},
        {"the pendant is never let go", 1, {{obj::pendant, carried}}, "drop pendant",
         "You do not want to drop your pendant."},
        {"the helmet carried", 2, {{obj::helmet, carried}}, "drop helmet", "You drop the helmet.", {{obj::helmet, 2}}},
        {"the helmet worn", 2, {{obj::helmet, worn}}, "drop helmet", "You drop the helmet.", {{obj::helmet, 2}}},
        {"the helmet elsewhere", 2, {{obj::helmet, 3}}, "drop helmet", "You have no helmet to drop"},
        // The dive stays shown at the raft, though it is refused without the ring on.
        {"the ring worn", 7, {{obj::ring, worn}}, "drop ring", "You have dropped the ring.", {{obj::ring, 7}},
         {{7, 21}}},
        {"the ring still at 32", 31, {{obj::ring, 32}}, "drop ring", "You have no ring to drop"},
        {"the cloak worn", 5, {{obj::cloak, worn}}, "drop cloak", "You have dropped the cloak.", {{obj::cloak, 5}}},
        {"a strung string", 35, {{obj::string, used_up}}, "drop string", "You have no string to drop"},
        {"an unknown word", 29, {{obj::egg, carried}}, "drop egg", no_such},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Part2VerbsTest, Wear) {
    // The reply follows the object's place: 0 puts it on and stores -2, -2 says it is already
    // worn, a location number says it is not carried even when the object lies at the player's
    // feet, and -1 prints nothing. Putting on the ring also changes mask 7 from 0 to 21 while the
    // player stands at 32.
    const Case cases[] = {
        {"the ring, and the dive shows at the raft", 32, {{obj::ring, carried}}, "wear ring",
         "You insert your finger into the ring. As you do so you feel much warmer.", {{obj::ring, worn}}, {},
         {{7, 21}}},
        {"the helmet", 1, {{obj::helmet, carried}}, "wear helmet", "You place the Helmet on your head.",
         {{obj::helmet, worn}}},
        {"the cloak", 1, {{obj::cloak, carried}}, "wear cloak", "You wrap yourself in the warm Cloak.",
         {{obj::cloak, worn}}},
        {"already on", 7, {{obj::ring, worn}}, "wear ring", "You are already wearing it!"},
        {"lying elsewhere", 30, {{obj::ring, 32}}, "wear ring", "You are not carrying a ring."},
        {"lying here", 1, {{obj::cloak, 1}}, "wear cloak", "You are not carrying a cloak."},
        {"out of play says nothing", 1, {}, "wear cloak", ""},
        {"anything else", 1, {}, "wear hat", "You wear hat but fearing that you look like a fool you remove it."},
    };
    for (const Case& c : cases) run(c);
}

// Every plain examine row, with the object here, carried, worn and elsewhere: where its
// presence test lets the description show, and "I cannot find" otherwise.
TEST_F(Part2VerbsTest, ExamineRowsByWhereTheObjectIs) {
    // Separate bits, so a row can join several with |. The ring has here | in_pack | on, which is
    // 7, and the goat has here alone, which is 1.
    enum Sees { here = 1, in_pack = 2, on = 4 };
    struct Row {
        const char* word;
        int object;
        const char* description;
        // The set of Sees bits for the places from which the description is shown.
        int sees;
    };
    const Row rows[] = {
        {"pendant", obj::pendant, "Its a mysterious, magical looking Pendant.", here | in_pack},
        {"rok", obj::rok, "Its a big bird.", here},
        {"helmet", obj::helmet, "A warriors helmet.", here | in_pack | on},
        {"sword", obj::sword, "A warriors sword.", here | in_pack},
        {"ring", obj::ring, "It has magical properties.", here | in_pack | on},
        {"flute", obj::flute, "It has been hollowed out of bone.", here | in_pack},
        {"goat", obj::goat, "It has big horns.", here},
        {"twine", obj::twine, "The twine is tied to a post and the goat.", here},
        {"troll", obj::troll, "He's blocking the bridge.", here},
        {"dagger", obj::dagger, "It maybe rusty, but it should still be able to cut things.", here | in_pack},
        {"chocolate", obj::chocolate, "Cadburys Milk Tray.", here | in_pack},
        {"rats", obj::rats, "There are lots and lots of rats. They're blocking an exit - rats.", here},
        {"cloak", obj::cloak, "It looks very warm.", here | in_pack | on},
        {"coin", obj::coin, "It glistens in the sun.", here | in_pack},
        {"potion", obj::potion, "The label says \"Drink Me\".", here | in_pack},
        {"oar", obj::oar, "Row row row your boat...", here | in_pack},
        {"woman", obj::woman, "A lower form of life. She makes string.", here},
        {"mephit", obj::mephit, "He collects statues and eggs.", here},
        {"statuette", obj::statuette, "A small statue.", here | in_pack},
        {"oxen", obj::oxen, "A group of Oxen.", here},
        {"plaque", obj::plaque, "It reads\n\"Beware of dog\".", here},
        {"string", obj::string, "A high quality piece of string. How long is it?", here | in_pack},
        {"egg", obj::egg, "It's not hatched yet.", here | in_pack},
        {"swilbosh", obj::swilbosh, "A typical lizardman, disgusting, smelly, incoherant.", here},
        {"soup", obj::soup, "Damn, its not tomato.", here | in_pack},
        {"geyser", obj::geyser, "You can feel the heat from here.", here},
        {"slot", obj::slot, "A small red button below it reads\n\t\"Push to reject.\".", here},
    };
    // The player stands at 20, so 20 means here and 19 means another location. The last two
    // entries carry 0, which shares no bit with any row and therefore expects the refusal for
    // every object.
    const std::pair<int, int16_t> wheres[] = {{here, 20}, {in_pack, carried}, {on, worn}, {0, 19}, {0, gone}};
    for (const Row& r : rows) {
        for (auto [sees, where] : wheres) {
            std::string word = r.word;
            SCOPED_TRACE(word + " at " + std::to_string(where));
            // Needs a name of its own because Case keeps bare pointers, and this text must still
            // exist while run reads it.
            std::string cannot = "I cannot find " + word + ".";
            // The temporary command string lives until the end of this full expression, which
            // includes the call to run. For the carried goat 1 & 2 is 0, so the refusal is
            // expected; for the worn ring 7 & 4 is 4, so the description is.
            run({r.word, 20, {{r.object, where}}, ("examine " + word).c_str(),
                 (r.sees & sees) ? r.description : cannot.c_str()});
        }
    }
}

TEST_F(Part2VerbsTest, ExamineRowsThatLookAtTheWorld) {
    // Here the text depends on more than the object's own place. The raft's second sentence
    // appears while the oar is carried and is absent when the oar is gone. An empty bucket must be
    // carried or here to be found, but with the flag at 1 that test no longer applies: the egg at
    // 29 gives the water text, and the egg at -1 gives the egg text.
    const Case cases[] = {
        {"x is examine", 1, {{obj::helmet, worn}}, "x helmet", "A warriors helmet."},
        {"the troll gone from the bridge", 14, {}, "examine troll", "I cannot find troll."},
        {"marr, wherever he is", 40, {{obj::marr, 40}}, "examine marr", "I cannot see \" marr\" here."},
        {"no word", 40, {}, "examine", "I cannot see \"\" here."},
        // the raft
        {"the raft without its oar", 3, {{obj::raft, 3}, {obj::oar, carried}}, "examine raft",
         "Its bobing up and down. There is no way to propell it."},
        {"the raft rowed", 7, {{obj::raft, 7}}, "examine raft", "Its bobing up and down. "},
        {"the raft elsewhere", 5, {{obj::raft, 3}}, "examine raft", "I cannot find raft."},
        // the lyre
        {"the lyre unstrung", 4, {{obj::lyre, carried}}, "examine lyre", "It has \"no strings attached.\"\n"},
        {"the lyre strung", 4, {{obj::lyre, 4}, {obj::string, used_up}}, "examine lyre",
         "It has a full set of strings.\n"},
        {"the lyre with the zombie", 38, {{obj::lyre, used_up}, {obj::string, used_up}}, "examine lyre",
         "I cannot find lyre."},
        // the bucket
        {"the empty bucket carried", 13, {{obj::bucket, carried}}, "examine bucket",
         "I've not got a hole in my bucket."},
        {"the empty bucket here", 36, {{obj::bucket, 36}}, "examine bucket", "I've not got a hole in my bucket."},
        {"the empty bucket elsewhere", 35, {{obj::bucket, 36}}, "examine bucket", "I cannot find bucket."},
        {"warm water, wherever it is", 35, {{obj::bucket, 36}, {obj::egg, 29}}, "examine bucket",
         "Its full of warm water.", {}, {}, {}, 1},
        {"the egg in it", 29, {{obj::bucket, carried}}, "examine bucket", "The Rokh egg is in the bucket.\n", {}, {},
         {}, 1},
        {"the egg in it, bucket handed over", 27, {}, "examine bucket", "The Rokh egg is in the bucket.\n", {}, {},
         {}, 1},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Part2VerbsTest, SmallVerbs) {
    // The verbs differ in what they accept. Chocolate may be carried or lying here and stays where
    // it is; the potion must be carried and moves from 0 to -3, so a second drink is refused.
    // Throw puts the word, with its leading space, in front of its reply, which is why "throw"
    // alone gives a reply that begins with a space.
    const Case cases[] = {
        // read
        {"the plaque", 35, {{obj::plaque, 35}}, "read plaque", "It says:\n\t\"Beware of Dog\""},
        {"the plaque elsewhere", 34, {{obj::plaque, 35}}, "read plaque", "I cannot see the plaque here"},
        {"anything else", 35, {{obj::plaque, 35}}, "read book", "That cannot be read."},
        // eat
        {"chocolate carried", 33, {{obj::chocolate, carried}}, "eat chocolate",
         "You like chocolate, but without some toothpaste (or other oral hygiene product)\n"
         "to hand you decide against eating it.\n"},
        {"chocolate here", 33, {{obj::chocolate, 33}}, "eat chocolate",
         "You like chocolate, but without some toothpaste (or other oral hygiene product)\n"
         "to hand you decide against eating it.\n"},
        {"chocolate elsewhere", 32, {{obj::chocolate, 33}}, "eat chocolate", "There is no chocolate to eat!"},
        // drink
        {"the potion", 37, {{obj::potion, carried}}, "drink potion", "You drink the magic flying potion.",
         {{obj::potion, used_up}}},
        {"the potion drunk", 36, {{obj::potion, used_up}}, "drink potion", "I am not carrying potion."},
        {"the potion lying here", 37, {{obj::potion, 37}}, "drink potion", "I am not carrying potion."},
        {"anything else", 13, {}, "drink water", "I cannot drink what I do not have!"},
        // open, throw, wait, buy
        {"open", 38, {}, "open door", "You cannot open door."},
        {"open nothing", 38, {}, "open", "You cannot open."},
        {"throw", 1, {{obj::sword, carried}}, "throw sword", " sword cannot be thrown."},
        {"throw nothing", 1, {}, "throw", " cannot be thrown."},
        {"wait", 1, {}, "wait", "Time passes..."},
        {"buy", 1, {{obj::sword, carried}}, "buy sword", ""},
    };
    for (const Case& c : cases) run(c);
}

// Eat knows only the chocolate: any other word gets one of the refusal replies, the
// same one the picker gives on the same clock.
TEST_F(Part2VerbsTest, EatingAnythingElseIsRefused) {
    at(1);
    // Holds the clock still, so that both games choose from the same time value and the test does
    // not depend on when it runs.
    g.clock_seconds = [] { return 4242L; };
    // A separate console keeps the reference text out of con. It is declared before the game that
    // uses it and so is destroyed after it.
    FakeConsole other_con;
    Part2 other{other_con};
    other.clock_seconds = g.clock_seconds;
    // Calls the picker directly to learn the expected text, so the test need not list the possible
    // replies.
    other.error_messages();
    std::string refusal = other_con.take();
    // Without this, two games that both printed nothing would compare equal and the test would
    // pass.
    ASSERT_FALSE(refusal.empty());
    EXPECT_EQ(command("eat apple"), refusal);
}

}  // namespace
}  // namespace kest
