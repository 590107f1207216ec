// Part two played through its real program, from the Rok's Nest to Marr's sanctum:
// every puzzle of the chain with its replies, the losing end and the winning one, each
// with the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_program.h"
#include "transcript.h"

namespace {

using kest::test::check_steps;
using kest::test::go;
using kest::test::reply;
using kest::test::script_of;
using kest::test::Step;

// Builds one step per move but gives the title to the last one alone, so a longer way over known
// ground is checked by where it ends. {"e", "e", "n", "w", "w"} with "Grafenvolk Dale\n" makes
// five steps, the first four with an empty fragment list; a wrong turn on the way shows up at the
// fifth. An empty move list gives no steps, and the title is then never checked.
std::vector<Step> walk(const std::vector<std::string>& moves, const std::string& title) {
    std::vector<Step> steps;
    for (size_t i = 0; i < moves.size(); ++i) {
        std::vector<std::string> fragments;
        if (i + 1 == moves.size()) fragments.push_back(title);
        steps.push_back(go(moves[i], fragments));
    }
    return steps;
}

using kest::test::prompt;

// A line of speech that ends in a bare line feed: on the PC screen the cursor goes down
// a line and stays in its column. Nothing follows on that row before the next line
// break, so a transcript shows it empty, with no blanks up to the column.
std::string spoken(const std::string& line) { return line + "\n"; }
// Expected twice at the bridge: before the goat is freed, and again just after the troll has
// fallen. The way east opens after the "look" that follows, whose exit line then shows East. The
// spelling has to stay as the program prints it.
const std::string troll_refusal = "The Troll with not let you pass.";

// One unbroken game, in which each block starts in the room where the block before it ended.
// Moving, adding or dropping a step therefore changes what later steps meet. It ends in the
// sanctum with Marr unharmed, the sword carried and the ring still worn, which is the state the
// test saves.
std::vector<Step> to_the_sanctum() {
    std::vector<Step> s;
    // Takes the new steps by value, so the range inserted is never part of s itself, which
    // vector::insert does not allow. The braced lists and the result of walk both arrive as a
    // vector of steps.
    auto add = [&s](std::vector<Step> more) { s.insert(s.end(), more.begin(), more.end()); };
    // Several finds here pay off much later: the coin opens the tower, the flute moves the rats,
    // the chocolate buys the string and the ring decides the fight with Marr. Refusals are tried
    // before the thing that lifts them, such as south on the lake shore before the oar is on the
    // raft, and the soup before Swilbosh has his statuette.
    add({
        reply("take cloak", "You have the cloak."),
        reply("wear cloak", "You wrap yourself in the warm Cloak."),
        reply("wear helmet", "You place the Helmet on your head."),
        go("i", {"\n\nYou are Carrying :\n\tA Mysterious PENDANT\n\tA Trendy HELMET (worn)\n\tA Sharp SWORD\n"
                 "\tAn Old CLOAK (worn)\n"}),
        reply("drop pendant", "You do not want to drop your pendant."),
        go("d", {"A High Ledge\n", "\ta giant ROK\n", "\n(2)Exits:  Up Down "}),
        reply("examine rok", "Its a big bird."),
        go("d", {"North of a Vast Ice Lake\n", "\tan ice RAFT\n", "\n(3)Exits:  Up West East "}),
        reply("examine raft", "Its bobing up and down. There is no way to propell it."),
        reply("s", "\nYou cannot to south."),
        // The cloak keeps out the mountains' cold.
        go("w", {"Freezing Cold Mountains\n", "\n(5)Exits:  South East "}),
        go("s", {"Abandoned Shack\n", "\tan ice OAR\n", "\n(6)Exits:  North "}),
        reply("take oar", "You have the oar."),
        go("n", {"Freezing Cold Mountains\n"}),
        go("e", {"North of a Vast Ice Lake\n"}),
        reply("use oar on boat", "As much as you try it just does not work."),
        reply("use oar on raft", "You put the oars in the rollocks.\nYou can now go South."),
        go("look", {"\n(3)Exits:  Up West South East "}),
        go("s", {"Aboard The Ice Raft\n", "\tan ice RAFT\n", "\n(7)Exits:  South North "}),
        reply("d", "It is to cold for you to dive in these icy waters."),
        go("s", {"Sheet Ice\n", "\tan ice RAFT\n", "\n(8)Exits:  West East North "}),
        go("w", {"Entrance To A Dark Cave\n"}),
        go("d", {"Cavern's Old...\n"}),
        go("d", {"A Forgotten Stairway\n"}),
        go("d", {"A Mysterious Cave\n", "\ta rusty DAGGER\n"}),
        reply("take dagger", "You have the dagger."),
        go("w", {"A Boiling Geyser\n", "\ta gushing GEYSER\n"}),
        reply("examine geyser", "You can feel the heat from here."),
        // The troll bridge: the troll lets the player back, never across.
        go("n", {"The Trollbridge\n", "\tan old GOAT\n\tsome TWINE\n\tMordraneth the TROLL Lord\n",
                 "\n(14)Exits:  South "}),
        reply("e", troll_refusal),
        reply("talk to troll",
              "\nSelect option\n1: Ask if can pass the bridge.\n2: Sorry for wasting your time.\n"
              "\"It'll cost ye four bits of gold.\"",
              {"1"}),
        reply("use dagger on twine",
              "The goat, now free from its master and future consumer, runs off over bridge\n"
              "butting the troll into the ravine below. You see a coin fall from the trolls\nbody.\n"),
        reply("e", troll_refusal),
        go("look", {"You can see : \n\ta COIN\n", "\n(14)Exits:  South East "}),
        reply("take coin", "You have the coin."),
        reply("talk to troll",
              "You speak out to any passing troll, but fearing that someone else might\n"
              "hear, and think you to be mad, you silence yourself."),
        go("e", {"Bleak Heathlands\n"}),
        go("s", {"A Rocky Ledge\n"}),
        go("d", {"Desolate Moorland\n"}),
        go("s", {"North Of A Vast Weedy Lake\n"}),
        go("e", {"At The Bottom of a Shale Cliff\n", "\ta bone FLUTE\n"}),
        reply("take flute", "You have the flute."),
        go("s", {"The Weed Lake\n"}),
        go("w", {"A Strange Hut\n"}),
        go("s", {"A Smashed-Up Living Room\n", "\ta RING inset with an iridiscent jewel\n"}),
        reply("take ring", "You have the ring."),
        reply("wear ring", "You insert your finger into the ring. As you do so you feel much warmer."),
        go("w", {"Swilbosh's Residence\n", "\tSWILBOSH - the lizardman\n\toxtail SOUP\n"}),
        reply("take soup", "Swilbost will not let you."),
        go("talk to swilbosh", {"Select option\n1: \"Hi, I'm Kestrin, who are you?\"\n2: Sorry for wasting your time.\n",
                                "Reply:\n1: \"I have a statuette.\"\n2: \"Sorry but I don't have a statue with me.\n"
                                "\"You must go. Find statue - you must.\"\n"},
           {"1", "2"}),
        go("e", {"A Smashed-Up Living Room\n"}),
        go("n", {"A Strange Hut\n"}),
        go("w", {"A Food Storeroom\n", "\ta box of CHOCOLATE\n"}),
        reply("take chocolate", "You have the chocolate."),
        reply("eat chocolate",
              "You like chocolate, but without some toothpaste (or other oral hygiene product)\n"
              "to hand you decide against eating it.\n"),
    });
    // From the storeroom through the hut, the Weed Lake, the foot of the cliff and the north shore
    // to the dale, one room further west than the player has been.
    add(walk({"e", "e", "n", "w", "w"}, "Grafenvolk Dale\n"));
    // Up and "fly" are both refused at the eyrie now; after the potion, "fly" from the same room
    // reaches the cottage. East from the steps is refused too, and it is the lyre scene that later
    // brings the player to the tower.
    add({
        go("s", {"Eaves Of The Forest\n"}),
        // Down from the forest's eaves, though the exit line shows no Down.
        go("d", {"An Eyrie\n", "\ta BUCKET\n", "\n(36)Exits:  Down "}),
        reply("take bucket", "You have the bucket."),
        reply("examine bucket", "I've not got a hole in my bucket."),
        reply("u", "\nYou cannot go Up."),
        reply("fly", "I wish I could fly, right up to the sky..."),
        go("d", {"Stone Steps\n", "\ta PLAQUE\n", "\n(35)Exits:  Up West "}),
        reply("read plaque", "It says:\n\t\"Beware of Dog\""),
        reply("e", "\nYou cannot go East."),
    });
    add(walk({"w", "w", "u", "n"}, "A Mysterious Cave\n"));
    // The same command gets two answers in this room, where there is no egg: with the bucket cold
    // the reply is about the cold, and once it is filled the reply is that the egg is missing. So
    // the state of the bucket is looked at before the presence of the egg, and the order of these
    // steps pins that down.
    add({
        // West from the cave, though the exit line shows no West.
        go("w", {"A Boiling Geyser\n"}),
        reply("use egg on bucket", "Putting the egg into a cold bucket could endanger the egg!"),
        reply("use bucket on geyser",
              "You cautiously aproach the geyser. Keeping a firm grip on the bucket, you fill\n"
              "it up with warm water."),
        reply("use egg on bucket", "There is no egg here."),
    });
    add(walk({"s", "s", "d", "n"}, "Grafenvolk Dale\n"));
    // The egg cannot be carried by itself, so the bucket must have been filled at the geyser
    // before this visit. The two keys sent to Mephit answer two menus in turn: the first claims to
    // be the egg man, the second hands the egg over.
    add({
        go("w", {"A Rokh's Lair\n", "\tan EGG\n"}),
        reply("take egg", "Carrying the egg would endanger it."),
        reply("use egg on bucket", "You place the egg inside the bucket of warm water."),
        reply("examine bucket", "The Rokh egg is in the bucket.\n"),
        go("look", {"A Rokh's Lair\n", "You can see : \n\n(29)Exits:  East "}),
        go("e", {"Grafenvolk Dale\n"}),
        go("e", {"North Of A Vast Weedy Lake\n"}),
        go("n", {"Desolate Moorland\n"}),
        go("w", {"Swampy Area South of a Waterfall\n", "\tsome viscious RATS\n"}),
        reply("w", "\nYou cannot go West."),
        reply("use flute on rats",
              "You play a tune on the bone flute, the rats stop what they're doing and run."),
        go("w", {"Mephit's Home\n", "\ta MEPHIT\n\ta STATUETTE\n"}),
        reply("take statuette", "Mephit will not let you."),
        reply("talk to mephit",
              "\"Ahh! Are you the egg man???\"\nSelect option\n1: \"Err... Yes..\"\n"
              "2: Sorry for wasting your time.\n"
              "\"Ahh Good, I've been waiting a long time for it...\"\n"
              "Reply:\n1: \"Here is the egg\"\n2: I seem to have left it at home... bye!\n"
              "You give give the bucket and egg to Mephit, in return he gives you a Statuette.\n",
              {"1", "1"}),
        reply("talk to mephit", spoken("\"Go away I'm to busy.\"")),
        reply("examine bucket", "The Rokh egg is in the bucket.\n"),
    });
    // The eight moves back to Swilbosh pass through rooms whose titles were checked one by one
    // earlier, so the last title is enough.
    add(walk({"e", "e", "s", "e", "s", "w", "s", "w"}, "Swilbosh's Residence\n"));
    // The statuette buys the soup that was refused on the first visit, and the oxen want that soup
    // later. Talking to him now gives one line and no menu, so this step sends no keys.
    add({
        reply("give statuette to swilbosh",
              "Swilbosh looks overjoyed with his new possesion. In return he gives you\nsome oxtail Soup.\n"),
        reply("talk to swilbosh", spoken("\"I, not - need - your - help.\"")),
    });
    // The exact reverse of the way from the heathlands to Swilbosh: s, d, s, e, s, w, s, w there,
    // and e, n, e, n, w, n, u, n back.
    add(walk({"e", "n", "e", "n", "w", "n", "u", "n"}, "Bleak Heathlands\n"));
    add({
        go("w", {"The Trollbridge\n", "You can see : \n\n(14)Exits:  South East "}),
        reply("take coin", "You are already carrying it!"),
        // The troll gone, the bridge is open both ways.
        go("s", {"A Boiling Geyser\n"}),
    });
    add(walk({"s", "u", "u", "u", "e", "n"}, "Aboard The Ice Raft\n"));
    // Down from the raft was refused as too cold on the first crossing; with the ring on since
    // then, it leads under the lake. The lyre is tried while it still lacks strings, so that the
    // later success can be put down to the string.
    add({
        go("d", {"Under The Ice Lake\n", "\ta POTION\n", "\n(37)Exits:  Up "}),
        reply("take potion", "You have the potion."),
        reply("examine potion", "The label says \"Drink Me\"."),
        go("u", {"Aboard The Ice Raft\n"}),
        go("n", {"North of a Vast Ice Lake\n", "\tan ice RAFT\n"}),
        go("e", {"Musk Oxen\n", "\tsome musk OXEN\n", "\n(4)Exits:  West "}),
        reply("talk to oxen", spoken("\"Moo.\"")),
        reply("give sword to oxen", ""),
        reply("give soup to oxen",
              "The Oxen look pleased to see the remains of their old freinds, in return you\nare given a Lyre."),
        reply("examine lyre", "It has \"no strings attached.\"\n"),
        reply("use lyre", "The lyre does not have enough strings.\n"),
    });
    add(walk({"w", "s", "s", "w", "d", "d", "d", "s", "d", "d"}, "An Eyrie\n"));
    // Each gain feeds the next step: the potion lets the player fly to the woman, her string
    // completes the lyre, and the lyre wakes the zombie. In that scene "1" picks the tower from
    // the menu and "k" answers the key prompt; without the second key, the next command's first
    // character could be taken for it.
    add({
        reply("drink potion", "You drink the magic flying potion."),
        go("fly", {"With the effects of the potion still having a strong effect you\nfly up to a high ledge.\n"
                   "\t\t\t[PRESS ANY KEY]",
                   "A Strange Tumbledown Cottage\n", "\tweevil WOMAN\n", "\n(41)Exits:  Down "},
           {"k"}),
        reply("fly", "You hit your head."),
        reply("give chocolate to woman",
              "The Weevil Woman immediatly starts eating the chocolate, as she does so she\n"
              "hands you some string.\n"),
        reply("talk to woman", spoken("\"Go away I'm to busy.\"")),
        go("d", {"An Eyrie\n"}),
        go("d", {"Stone Steps\n"}),
        reply("use string on lyre", "You tie the string to the lyre. It now has a complete set\nof strings."),
        reply("examine lyre", "It has a full set of strings.\n"),
        // The zombie lets the player to the tower, and keeps the lyre.
        go("use lyre",
           {"You start playing the lyre...\nA zombie opens a window in the tower.\n"
            "\"Will you stop that bloody noise up! Some of us are trying to sleep up 'ere\""
            "\n\"So?\"\n" + spoken("\"Whats it worth?\"") +
            "\nReply:\n\t1:\"Let me in the tower\"\n\t2:\"Help me with this game\"\n",
            "\n\n\t\t\t\t[PRESS ANY KEY]\n", "A Black Tower\n", "\ta coin SLOT\n", "\n(38)Exits:  West "},
           {"1", "k"}),
        reply("examine slot", "A small red button below it reads\n\t\"Push to reject.\"."),
        reply("use coin on slot",
              "You place the coin into the slot. Moments later you here a \"ping\" and a\n"
              "previously hidden door opens.\n"),
        go("look", {"\n(38)Exits:  West East "}),
        go("e", {"Inside The Tower Of The Damned\n", "\n(39)Exits:  Up West "}),
        reply("attack marr", "There is no marr here!"),
        go("u", {"Marr's Sanctum\n", "\tZharrandan MARR\n", "\n(40)Exits:  "}),
        reply("d", "\nYou cannot go Down."),
        reply("examine marr", "I cannot see \" marr\" here."),
        reply("attack troll", "I cannot attack that."),
    });
    // The sanctum shows no exits and refuses Down, so whatever the fight needs must be in hand by
    // now. Attacking Marr is left to the caller, because it ends the game.
    return s;
}

// Cuts out what follows the offset that check_steps returned. With npos, substr would throw
// std::out_of_range; the empty string lets the size checks in the test fail with a readable
// message instead.
std::string ending_of(const std::string& out, size_t from) {
    return from == std::string::npos ? std::string() : out.substr(from);
}

// The whole chain to Marr's sanctum. There the game is saved; without the ring Marr's
// ice kills the player (the end, exit 0, no key); loaded again, with the ring on, the
// player wins (the end after a key, exit 0).
TEST(Part2Playthrough, FromTheRoksNestToMarrsEnd) {
    // Both runs use this one directory, because the game saved by the first is loaded by the
    // second. It has to outlive them both.
    kest::test::TempGameDir dir;

    std::vector<Step> losing = to_the_sanctum();
    // Saving must come before the ring is dropped. The other way round, the loaded game would not
    // have the ring on and the winning run would end like this one.
    losing.push_back(go("save", {}));
    losing.push_back(reply("drop ring", "You have dropped the ring."));
    losing.push_back(go("attack marr", {}));
    kest::test::Run lost = kest::test::run_program(dir.path(), "./part2", script_of(losing), 120);
    {
        // The trace lasts as long as its block, so failures in the winning half do not carry this
        // label as well.
        SCOPED_TRACE("the losing end");
        // The opening description.
        size_t first = lost.out.find(prompt);
        // Without this stop, substr(0, npos) would take the whole transcript as the opening, and
        // the two checks below could match text from a later room.
        ASSERT_NE(first, std::string::npos) << lost.out;
        std::string opening = lost.out.substr(0, first);
        EXPECT_NE(opening.find("Rok's Nest\n"), std::string::npos) << opening;
        EXPECT_NE(opening.find("\n\nYou can see : \n\ta CLOAK\n\n(1)Exits:  Down "), std::string::npos) << opening;

        std::string end = ending_of(lost.out, check_steps(lost.out, losing));
        // Marr's spell, a blank line, the last words, and nothing after them.
        EXPECT_NE(end.find("\"Ice storm\""), std::string::npos) << end;
        const std::string dead = "\n\nYou are dead.";
        // The subtraction below is unsigned. With 10 characters of ending against the 15 of the
        // last words it would wrap to a huge offset and substr would throw. A failed ASSERT also
        // leaves the test, so the winning run is then not played.
        ASSERT_GE(end.size(), dead.size()) << end;
        EXPECT_EQ(end.substr(end.size() - dead.size()), dead) << end;
        EXPECT_EQ(end.find("[PRESS ANY KEY]"), std::string::npos) << end;
        EXPECT_EQ(lost.status, 0);
    }

    // A new process that knows the first game by its save alone. The inventory step proves that
    // the ring came back worn, although the first run dropped it after saving.
    const std::vector<Step> winning = {
        go("load", {"Marr's Sanctum\n", "\tZharrandan MARR\n", "\n(40)Exits:  "}),
        go("i", {"\tA Sharp SWORD\n\tA Pretty RING Inset With Amythiests (worn)\n"}),
        go("attack marr", {}, {"k"}),
    };
    kest::test::Run won = kest::test::run_program(dir.path(), "./part2", script_of(winning), 60);
    {
        SCOPED_TRACE("the winning end");
        std::string end = ending_of(won.out, check_steps(won.out, winning));
        const std::string press = "\t\t[PRESS ANY KEY]";
        ASSERT_GE(end.size(), press.size()) << end;
        // The key is sent after this prompt, yet the output must still end with the prompt, so
        // neither an echo of the key nor a farewell may follow it.
        EXPECT_EQ(end.substr(end.size() - press.size()), press) << end;
        // The comparison above looks at the tail alone; counting the line feeds also catches extra
        // lines before it.
        EXPECT_EQ(std::count(end.begin(), end.end(), '\n'), 2) << end;  // two lines of victory
        EXPECT_EQ(end.find("You are dead."), std::string::npos) << end;
        EXPECT_EQ(won.status, 0);
    }
}

}  // namespace
