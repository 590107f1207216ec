// Part one played through its real program, from Kallamehr Tower to Iqthaqua's end,
// across all five chapters, checking every reply on the way and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "run_program.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace {

using kest::test::go;
using kest::test::reply;
using kest::test::starts;
using kest::test::Step;

// Plays one fixed walkthrough of the adventure against the built program and checks the transcript
// it leaves. solution() holds the steps, each a typed command with the text it must bring;
// script_of turns that list into the input and check_steps holds the output against it, so input
// and expectation come from one source. Before the run, record_scene replaces the four scene
// programs in a temporary game directory with shell scripts that log their own start. The test
// then checks the opening, the steps, the ending, the exit status and last the log.
const std::string press_key = "\n\t\t\t[PRESS ANY KEY]";
// Heads the expected text of steps that open a numbered menu. It is a std::string and not a bare
// literal because the steps join it with +, as in select + "1: ...", and two literals cannot be
// added. The literals that follow it need no + between them, since the compiler joins neighbouring
// ones. press_key above is used in the same way after the text of the arrest.
const std::string select = "\nSelect option\n";

// Returns the walkthrough in playing order. The order matters because the game carries its state
// from one command to the next: "take keys" is refused while the guard is awake, then the apple
// picked up earlier at the Academy puts him to sleep, and the same command succeeds. Commands that
// must be refused stand beside those that work, each with its own reply. A step moved, added or
// removed can therefore change the replies expected much further down, as well as the objects and
// exits listed on a later visit to a room.
const std::vector<Step>& solution() {
    // Built on the first call and then shared, so both uses in the test read the same list without
    // copying it. Where a step has a last list, it holds what is typed after the command itself: a
    // menu choice such as "1", or "k" where the game waits for a key. The innkeeper's step needs
    // two, "1" and then "2", because his talk shows two menus: the first choice asks for the cask
    // at 3 gold, the second offers 1 gold and gets it.
    static const std::vector<Step> steps = {
        // ---- Chapter I: the tower
        go("n", {"1st Floor\n", "You can see : \n\tLADY Caroline\n\tTARANCHULAS\n", "\n(2):Exits:  Up South "}),
        reply("talk to lady", "\"Save me... Save me...\""),
        go("u", {"2nd Floor\n", "\tA dead WIZARD\n\tA coil Of ROPE\n", "\n(3):Exits:  Up Down "}),
        reply("take rope", "You have the rope."),
        go("u", {"3rd Floor\n", "\tSome spider REPELLANT\n", "\n(4):Exits:  Up Down "}),
        reply("take repellant", "You have the repellant."),
        go("d", {"2nd Floor\n"}),
        go("d", {"1st Floor\n"}),
        reply("give rope to lady", "I cannot do that!\n"),
        reply("read scroll", "I cannot see the scroll here."),
        starts("use repellant on taranchulas",
               {"You cautiously spray the repellant in the direction of the taranchulas.\n"}),
        reply("talk to lady", "There is no lady here.\n"),
        go("u", {"2nd Floor\n"}),
        go("u", {"3rd Floor\n"}),
        go("u", {"Atop Kallamehr Tower\n", "\tBARON Bluestone (RIP)\n", "\n(5):Exits:  Down "}),
        reply("x baron", "He is dead.\nIqthaqua, who is flying off into the distance killed him.\nYou find a box."),
        reply("open box", "You open the box\nYou find a scroll inside the box"),
        // The scroll ends the chapter: the scene, then the city.
        go("read scroll", {"Kallamehr Tower\n", "You can see : \n\tLADY Caroline\n", "\n(8):Exits:  West East North "}),

        // ---- Chapter II: the city
        reply("talk to lady", "\"Thanks.... sob.... for saving me... sob...\""),
        go("w", {"Brion's Gate\n", "\n(12):Exits:  West South East "}),
        go("s", {"Kallamehr Nautical Academy\n", "\ta sleeping LECTURER\n\ta poisoned APPLE\n"}),
        reply("take apple", "You have the apple."),
        go("u", {"On The Roof of the KNA\n", "\ta toy SHIP\n"}),
        reply("take ship", "You get the ship."),
        go("d", {"Kallamehr Nautical Academy\n"}),
        go("n", {"Brion's Gate\n"}),
        go("e", {"Kallamehr Tower\n"}),
        go("e", {"About In The City\n"}),
        go("n", {"Square of Patriarchs\n"}),
        go("e", {"Inside the Baths\n", "\ta golden COIN\n"}),
        reply("take coin", "You have the coin."),
        go("w", {"Square of Patriarchs\n"}),
        go("w", {"Hanging Around\n"}),
        go("n", {"Inside The Black Lobster Tavern\n", "\ta CASK of fine ale\n\ta jolly INNKEEPER\n"}),
        reply("take cask", "The Innkeeper will not let you."),
        reply("talk to innkeeper",
              select + "1: \"Can I buy the cask\"\n2: Sorry for wasting your time.\n" +
                  "\"It'll cost you 3 gold...\"\n"
                  "\nReply:\n1: 3 GOLD!!!, damn... I'll see you later\n2: I'll give you 1 Gold..\n"
                  "\"Thank you. Here is the cask in return for the payment.\"\n",
              {"1", "2"}),
        reply("talk to innkeeper", "\"I'm sorry but were just closing up.\"\n"),
        reply("drop cask", "The Innkeeper says\n\"You bought it - you carry it!\""),
        reply("buy cask", "You don't have enough money to buy the cask."),
        go("s", {"Hanging Around\n"}),
        go("s", {"Kallamehr Tower\n"}),
        go("e", {"About In The City\n"}),
        go("n", {"Square of Patriarchs\n"}),
        go("n", {"Statue of Justice\n", "\tSTATUE of justice\n", "\n(11):Exits:  South "}),
        reply("u", "You cannot get a foothold to climb the statue.\n"),
        reply("x statue", "The statue is holding a sword."),
        starts("use rope on statue",
               {"You tie the rope so that there is a loop at one end. Then you\n", press_key,
                "Atop The Statue of Justice\n", "\ta regal SWORD\n"},
               {"k"}),
        reply("take sword", "You have the sword."),
        starts("d",
               {"A guard arrests you and locks you in a cell.\n" + press_key, "Kallamehr Prisons\n",
                "\tjailer's KEYS\n\ta prison GUARD\n\tcell LOCK\n", "\n(21):Exits:  "},
               {"k"}),
        reply("take keys", "The Guard will not let you have the keys."),
        reply("talk to guard", select + "1: \"Let me out\"\n2: Sorry for wasting your time.\n\"No! Now shut up\"\n",
              {"1"}),
        reply("give apple to guard", "You give the apple to the Guard.\n"),
        reply("wait", "The guard eats the poisoned apple, and falls asleep.\n"),
        reply("talk to guard", "The guard is a sleep.\n"),
        reply("take keys", "You get the keys."),
        reply("s", "You cannot go south.\n"),
        reply("use keys on lock", "You unlock the prison door, you can now go south.\n"),
        go("s", {"Statue of Justice\n", "\n(11):Exits:  Up South "}),
        reply("u", "You see no reason to climb the statue again.\n"),
        go("s", {"Square of Patriarchs\n"}),
        go("s", {"About In The City\n"}),
        go("s", {"The Docks\n", "\ta rampaging MINOTAUR\n"}),
        reply("throw ring", "I see no point in throwing the ring from here."),
        reply("attack minotaur",
              "You raise the sword at repetedly strike the minotaur, eventually it collapses\nand dies.\n"
              "As it falls to the ground a ring falls from its body.\n"),
        reply("take ring", "You have the ring."),
        reply("attack minotaur", "There is no minotaur here!"),
        go("n", {"About In The City\n"}),
        go("w", {"Kallamehr Tower\n"}),
        go("w", {"Brion's Gate\n"}),
        go("w", {"Brion's Bluff\n", "\n(13):Exits:  East "}),
        starts("read scroll", {"The scroll reads:"}),
        reply("throw cask", "You throw the cask into the sea\n"),
        reply("throw ship", "You throw the toy ship into the sea.\n"),
        starts("throw ring",
               {"You throw the ring into the sea.\n"
                "As you throw the Gold ring into the sea, a ship, the \"Twice Shy\" appears.\n"
                "You can now go down.\n",
                "Brion's Bluff\n", "\n(22):Exits:  Down "}),

        // ---- Chapter III: the ship
        reply("i", "\nYou are Carrying :\n\ta regal SWORD\n\ta mysterious PENDANT\n"),
        go("d", {"Aboard the Twice Shy\n", "\ta MAST\n", "\n(23):Exits:  Up West East "}),
        go("u", {"Crow's Nest\n", "\tA coil Of ROPE\n"}),
        reply("take rope", "You have the rope."),
        go("d", {"Aboard the Twice Shy\n"}),
        reply("d", "You cannot go Down.\n"),
        reply("use rope on mast", "You tie the rope to the mast, you can now go down."),
        go("d", {"Hold\n", "\tsome BREAD\n"}),
        reply("eat bread", "You eat the bread, you find a key inside it.\n"),
        go("u", {"Aboard the Twice Shy\n", "\n(23):Exits:  Up Down West East "}),
        go("w", {"For'ard Deck\n"}),
        go("w", {"For'ard Passage\n"}),
        go("s", {"Cubby Hole\n", "\ta smart HELMET\n"}),
        reply("take helmet", "You have the helmet."),
        go("n", {"For'ard Passage\n"}),
        go("d", {"Lower For'ard Passage\n", "\ta DOOR\n"}),
        go("n", {"Ghostly Goings On\n", "\ta GHOST\n\ta magic SPELL\n\tBONES\n"}),
        reply("talk to ghost",
              select + "1: What can I do for you?\n2: Sorry for wasting your time.\n"
                       "\"Please end my torture, rid the world of Abdul.\"",
              {"1"}),
        reply("take spell", "The Ghost will not let you have the spell."),
        reply("take bones", "You have the bones."),
        reply("throw bones", "You cannot throw the bones from here."),
        go("s", {"Lower For'ard Passage\n"}),
        reply("s", "You cannot go south.\n"),
        reply("use key on door", "You unlock the door."),
        reply("open door", "You open the door.\nThe door leads to the south."),
        go("s", {"Abdul's Bedroom\n", "\tsome holy WATER\n"}),
        reply("take water", "You have the water."),
        go("n", {"Lower For'ard Passage\n"}),
        go("u", {"For'ard Passage\n"}),
        go("e", {"For'ard Deck\n"}),
        go("e", {"Aboard the Twice Shy\n"}),
        go("e", {"Aft Deck\n"}),
        reply("throw bones",
              "You throw the bones into the water.\nAbdul appears.\n"
              "\"You have detroyed my only link to this world - I will kill you and all who\nknow you!!!!!\""),
        go("w", {"Aboard the Twice Shy\n"}),
        go("w", {"For'ard Deck\n"}),
        go("w", {"For'ard Passage\n"}),
        go("d", {"Lower For'ard Passage\n"}),
        go("n", {"Ghostly Goings On\n"}),
        reply("talk to ghost", "\"Thank you for destroying Abduls remains.\"\n\"Here is the a magic spell.\""),
        reply("talk to ghost", "The Ghost is not here.\n"),
        go("s", {"Lower For'ard Passage\n"}),
        go("u", {"For'ard Passage\n"}),
        go("e", {"For'ard Deck\n"}),
        go("e", {"Aboard the Twice Shy\n"}),
        go("e", {"Aft Deck\n"}),
        go("e", {"Aft Passage\n"}),
        go("e", {"Navigator's Quarters\n", "\ta MAP\n"}),
        reply("take map", "You have the map."),
        go("w", {"Aft Passage\n"}),
        go("d", {"Lower Aft Passage\n", "\ta magically locked DOOR\n"}),
        reply("e", "The magic Barrier is stopping you to go east.\n"),
        reply("use spell on door", "You cast the spell and the magic door disappears."),
        go("e", {"Abdul's Sanctum\n", "\tABDUL the butcher - ghost pirate!\n"}),
        reply("throw water",
              "You throw the water at the Evil Undead pirate.\n"
              "Abdul screams in pain as the blessed water eats away.\nat his withered body.\n"),
        reply("throw water", "You cannot throw it!"),
        go("w", {"Lower Aft Passage\n"}),
        go("u", {"Aft Passage\n"}),
        go("w", {"Aft Deck\n"}),
        go("w", {"Aboard the Twice Shy\n"}),
        go("w", {"For'ard Deck\n"}),
        go("u", {"Fo'c'sle\n", "\ta ship's WHEEL\n"}),
        reply("use map on wheel",
              "The sea voyage could be long and dangerous, you need something that\nwould offer protection.\n"),
        reply("wear helmet", "You place the helmet on your head."),
        go("use map on wheel", {"The Beach\n", "\n(40):Exits:  South East North "}),

        // ---- Chapter IV: the island
        go("n", {"More Beach\n"}),
        go("e", {"Jungle Clearing\n", "\ta rusty DAGGER\n"}),
        reply("take dagger", "You have the dagger."),
        go("w", {"More Beach\n"}),
        go("s", {"The Beach\n"}),
        go("s", {"Even More Beach\n", "\ta BOTTLE\n"}),
        reply("take bottle", "You have the bottle."),
        go("n", {"The Beach\n"}),
        go("e", {"The TrollBridge\n", "\ta nasty TROLL\n\tan old GOAT\n\tsome TWINE\n", "\n(44):Exits:  West "}),
        reply("e", "The Troll will not let you pass."),
        reply("talk to troll",
              select + "1: Ask if can pass the bridge.\n2: Sorry for wasting your time.\n"
                       "\"It'll cost ye four bits of gold.\"",
              {"1"}),
        reply("use dagger on twine",
              "The goat, now free from its master and future consumer, runs off over bridge\n"
              "butting the troll into the ravine below."),
        reply("talk to troll",
              "You speak out to any passing troll, but fearing that someone else might\n"
              "hear, and think you to be mad, you silence yourself."),
        go("e", {"On The Bridge\n", "\ta LIANA\n"}),
        go("d", {"In The Dark, Dark, Chasm\n", "\ta GOATSKULL\n"}),
        reply("take goatskull", "You have the goatskull."),
        go("u", {"On The Bridge\n"}),
        go("e", {"Outside A Mysterious Shrine\n", "\ta DOOR\n"}),
        reply("give goatskull to genie", "The genie is not here."),
        reply("open bottle",
              "You open the bottle\nAs you open the bottle the mist escapes. It takes the form of a Genie.\n"),
        reply("talk to genie",
              select + "1: Is there anything I can do for you?\n2: I want my three wishes!\n"
                       "3: Sorry for wasting you time.\n"
                       "\"Sure, I need a part of a dead animal to be able to grant more wishes\n"
                       "If you find something then I'll let you into the shrine of Destiny.\"",
              {"1"}),
        starts("give goatskull to genie",
               {"You give the goatskull to the Genie.\n"
                "In return I shall transport you into the Shrine of Destiny!\n",
                "Inside The Shrine Of Destiny\n", "\ta magic BARRIER\n", "\n(48):Exits:  East "}),
        starts("e",
               {"The Magic helmet protects you from the barrier as you pass through it.\n",
                "Innermost Sanctum\n", "\tthe PENDULUM of fate\n", "\n(49):Exits:  "}),
        reply("take pendulum", "You have the pendulum."),
        go("x pendulum", {"On The DoorStep\n", "\ta sturdy HAMMER\n\ta GONG\n\ta DRAWBRIDGE\n", "\n(50):Exits:  "}),

        // ---- Chapter V: the castle
        reply("e", "You cannot go East.\n"),
        reply("take hammer", "You have the hammer."),
        reply("use hammer on gong", "The drawbridge opens.\nThe drawbridge leads eastwards into the castle."),
        go("e", {"Inside Iqthaqua's Castle\n"}),
        go("n", {"The Kitchens\n", "\ta bored COOK\n"}),
        reply("talk to cook",
              select + "1: Ask if you can have the key.\n2: Sorry for wasting your time.\n"
                       "\"If you find some foodstuffs...\"",
              {"1"}),
        go("e", {"Library\n", "\ta BOOKCASE\n"}),
        reply("e", "There is no exit east.\n"),
        reply("examine bookcase", "You find a secret door."),
        reply("e", "You walk into a door.\n"),
        reply("open door", "You open the secret door.\nThe door leads to the east."),
        go("e", {"Secret Store-room\n", "\ta DIAMOND\n"}),
        reply("take diamond", "You have the diamond."),
        go("w", {"Library\n"}),
        go("w", {"The Kitchens\n"}),
        go("s", {"Inside Iqthaqua's Castle\n"}),
        go("s", {"Wines, Wines and More Wines\n", "\ta mischievous LEPRECHAUN\n"}),
        reply("talk to leprechaun",
              select + "1: Ask if you can have the lockpicks.\n2: Ask for your pot of gold.\n"
                       "3: Sorry for wasting your time.\n"
                       "\"NO! They're mine.\"\n\"Thats an lovely jewel!\nFor that jewel I'll give you these Lockpicks.\"\n",
              {"1"}),
        reply("give diamond to leprechaun",
              "You give the Diamond to the Leprechaun.\nThankyou, here are the Lockpicks as agreed."),
        reply("talk to leprechaun", "\"Go away! I have nothing more for you!\""),
        go("e", {"A Nameless Chamber\n", "\tanother DOOR\n"}),
        go("e", {"Antechamber\n", "\tsome HERBS\n"}),
        reply("take herbs", "You have the herbs."),
        go("w", {"A Nameless Chamber\n"}),
        go("w", {"Wines, Wines and More Wines\n"}),
        go("n", {"Inside Iqthaqua's Castle\n"}),
        go("n", {"The Kitchens\n"}),
        reply("give herbs to cook", "You give the Herbs to the cook.\nHe thanks you and gives you the red Key"),
        reply("talk to cook", "\"The weathers good for the time of year.\""),
        go("s", {"Inside Iqthaqua's Castle\n"}),
        go("s", {"Wines, Wines and More Wines\n"}),
        go("e", {"A Nameless Chamber\n"}),
        reply("s", "You cannot go south."),
        reply("use key on door", "You unlock the door\n"),
        reply("open door", "You open the door.\nThe door leads to the south."),
        go("s", {"Stores of Magic\n", "\ta ROD of cancellation\n"}),
        reply("take rod", "You have the rod."),
        go("n", {"A Nameless Chamber\n", "\n(57):Exits:  West South East "}),
        go("e", {"Antechamber\n"}),
        go("n", {"Skeleton Crew?\n", "\ta horned SKELETON\n", "\n(55):Exits:  South East "}),
        go("e", {"Stairwell\n", "\n(60):Exits:  Up Down West "}),
        go("d", {"Iqthaqua's Dungeons\n", "\ta sturdy LOCK\n\tthe beautiful princess JADE\n"}),
        reply("talk to jade",
              select + "1: Hi how are you?\n2: You're ALIVE!!!\n3: Sorry for wasting you time.\n"
                       "\"Have you got a key or something to get me out?\"\n"
                       "\"You have somelock picks! Hurry, Iqthaqua said he would return soon\"\n",
              {"2"}),
        reply("attack iqthaqua", "Iqthaqua is not here!"),
        reply("use lockpicks on lock",
              "You insert the lockpicking tool into the lock, but as\n"
              "you do so, the evil wind lord \"Iqthaqua\" appears\n"),
        reply("attack iqthaqua",
              "You raise your sword to the Mighty Iqthaqua, as you are about to strike, you\n"
              "are thrown back by Iqthaqua's magic.\n"),
        reply("use pendulum on iqthaqua",
              "As you hold the Pendulum up to Iqthaqua he appears to weaken\n"
              "as this happens you feel a new strength building inside you.\n"),
        starts("attack iqthaqua", {"You raise your sword to Iqthaqua and strike. Iqthaqua, already weakened\n",
                                   "\n\n\n\n\t\t\t\t[THE END]"},
               {"k"}),
    };
    // The reference stays good until the program ends, because the vector is static. The winning
    // attack has to remain the last entry: the test expects the output to stop at "[THE END]", so
    // a command placed after it would be typed at a game that is already over.
    return steps;
}

// Puts a stand-in in place of a staged scene program that notes where it was started.
void record_scene(const fs::path& program, const fs::path& log) {
    std::ofstream f(program, std::ios::trunc);
    // The name is written into the script now, while $(pwd) is worked out by the shell when the
    // script runs, so the line tells which directory it was started in. Appending with >> keeps
    // the earlier starts, which leaves the log in starting order. The log path is absolute, since
    // the scripts run in two different directories and must reach the same file; the single quotes
    // keep a path with spaces in one piece.
    f << "#!/bin/sh\necho \"" << program.filename().string() << " $(pwd)\" >> '" << log.string() << "'\n";
    f.close();
    // Writing a file does not make it executable, and without that bit the script could not be
    // started. The add option puts read, write and execute for the owner on top of the bits
    // already there and leaves those of group and others alone.
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
}

// One run of the program serves all the checks. ASSERT is used where later lines depend on the
// result, such as a position handed to substr, and EXPECT where the test can go on, so that a
// single run reports as many differences as it can.
TEST(Part1Playthrough, FromTheTowerToTheEnd) {
    kest::test::TempGameDir dir;
    const fs::path game = fs::canonical(dir.path());
    // The last argument is true here, where a directory is wanted, and false for the scene
    // programs further down. The path that comes back is used as found rather than built as game /
    // "DATA", and it starts from the canonical game path, which the log comparison relies on.
    const fs::path data = fs::path(kest::find_entry(game.string(), "DATA", true));
    // An empty path means that nothing was found. Three of the four scenes are looked up under
    // this directory, so there is no point in going on without it.
    ASSERT_FALSE(data.empty()) << "no DATA directory staged";

    // The chapter-end scenes are staged where part one starts them: CUT1 in the game
    // directory itself, with its driver file, the other three in DATA.
    const fs::path log = game / "scenes.log";
    const struct {
        fs::path where;
        const char* name;
    } scenes[] = {{game, "CUT1"}, {data, "CUT2"}, {data, "CUT3"}, {data, "CUT4"}};
    for (const auto& s : scenes) {
        std::string found = kest::find_entry(s.where.string(), s.name, false);
        // Stops at the first scene that is missing. With an empty path the output stream in
        // record_scene would fail silently, and the permission change after it would throw without
        // saying which scene was meant.
        ASSERT_FALSE(found.empty()) << s.name << " is not staged in " << s.where;
        record_scene(found, log);
    }
    bool driver = false;
    // Looks through the entries directly inside the game directory and ignores letter case, so
    // "egavga.drv" counts as well. Keeping the old value in the expression stops a later entry
    // from undoing a match already made.
    for (const auto& e : fs::directory_iterator(game))
        driver = driver || strcasecmp(e.path().filename().c_str(), "EGAVGA.DRV") == 0;
    EXPECT_TRUE(driver) << "no graphics driver file beside CUT1";

    // The whole input is prepared before the program starts and does not react to what it prints.
    // After one wrong reply the remaining commands are still sent, so the first difference is the
    // one to look at and later ones may only follow from it. The log check expects CUT1 to be
    // started in the game directory, so the program has to run with that as its current directory.
    kest::test::Run run = kest::test::run_program(game.string(), "./part1", kest::test::script_of(solution()), 120);
    const std::string& out = run.out;

    // Everything ahead of the first prompt is printed before any command is answered: the
    // introduction and the first room. No step covers this part, so it is checked here on its own.
    size_t first = out.find(kest::test::prompt);
    // Without this stop, npos would make the substr below take the whole output as the opening.
    // The output is printed with the failure because it is the only clue when the game never
    // reached a prompt.
    ASSERT_NE(first, std::string::npos) << out;
    std::string opening = out.substr(0, first);
    EXPECT_NE(opening.find("Kallamehr Tower\n"), std::string::npos) << opening;
    // The starting room lists no objects, so the blank line and the exits follow directly on "You
    // can see : ". In a room with objects, indented lines would stand between them and this text
    // would not be found.
    EXPECT_NE(opening.find("\n\nYou can see : \n\n(1):Exits:  Up North "), std::string::npos) << opening;
    // check_steps gives npos when the transcript does not match. The test ends there, since the
    // checks below take it for granted that the final fight was reached.
    ASSERT_NE(kest::test::check_steps(out, solution()), std::string::npos);

    // The ending: seven lines, "[THE END]", one key, and nothing after it.
    const std::string the_end = "\n\n\n\n\t\t\t\t[THE END]";
    // Sizes are unsigned, so with an output shorter than the 17 characters of the_end the
    // subtraction below would wrap round to a huge start and substr would throw.
    ASSERT_GE(out.size(), the_end.size());
    // Compares exactly the last 17 characters. A single extra newline, or another prompt after the
    // ending, shifts that window and fails the check.
    EXPECT_EQ(out.substr(out.size() - the_end.size()), the_end);
    // Searches from the end for the blow that wins. The earlier attack, which is thrown back,
    // reads "You raise your sword to the Mighty Iqthaqua" and so cannot be taken for it.
    size_t ending = out.rfind("You raise your sword to Iqthaqua and strike.");
    ASSERT_NE(ending, std::string::npos);
    // Cuts out the text from that sentence up to the start of the_end. The four newlines that open
    // the_end are left out, so the count of 7 covers only the lines of the story itself, the first
    // of them being the one that ends in "already weakened".
    std::string story = out.substr(ending, out.size() - the_end.size() - ending);
    EXPECT_EQ(std::count(story.begin(), story.end(), '\n'), 7) << story;
    EXPECT_EQ(run.status, 0);

    // Each chapter end started its scene, CUT1 from the game directory, the rest in DATA.
    std::ifstream in(log);
    // Takes in the whole log for one comparison. If no scene was started the log does not exist,
    // nothing is read, and the empty text fails against the four expected lines.
    std::stringstream started;
    started << in.rdbuf();
    const fs::path cut1 = kest::find_entry(game.string(), "CUT1", false);
    // The log holds names as record_scene found them on disk, so the expected names are taken from
    // the found paths in the same way and not from the literals "CUT1" to "CUT4".
    auto name_of = [](const std::string& path) { return fs::path(path).filename().string(); };
    EXPECT_EQ(started.str(), name_of(cut1) + " " + game.string() + "\n" +
                                 name_of(kest::find_entry(data.string(), "CUT2", false)) + " " + data.string() + "\n" +
                                 name_of(kest::find_entry(data.string(), "CUT3", false)) + " " + data.string() + "\n" +
                                 name_of(kest::find_entry(data.string(), "CUT4", false)) + " " + data.string() + "\n");
}

}  // namespace
