// Part two's puzzles: use X on Y, give X to Y, talk to X with its little menus, fly,
// and attack, which ends the quest at Marr's sanctum one way or the other.
//
// The puzzles make one chain: the cloak for the mountains, the oar for the raft, the
// ring for the dive, the potion to fly, the flute for the rats, the bucket at the
// geyser and the egg in it for the mephit's statuette, the statuette for Swilbosh's
// soup, the soup for the oxen's lyre, the chocolate for the woman's string, the lyre
// strung and played for the zombie, the dagger for the troll's twine, the coin for the
// tower's slot, and the sword, with the ring on, for Marr.
//
// Menus read one key, unechoed; only the offered digits do anything, any other key
// ends the exchange with nothing said. People's speech goes through say (yellow).
#include "part2.h"

namespace kest {
namespace {

using obj = Part2::obj;

// ---------------------------------------------------------------- use

// One row of use: word 2, the object it stands for, and what happens with word 4.
struct UseRow {
    const char* word;
    int object;
    const char* not_carrying;  // null: the object is not looked at
    bool stops;                // not carrying it ends the command there and then
    const char* target;        // word 4; null: word 4 is not read
    int present;               // must lie here (0: the row looks for itself)
    const char* absent;        // %s: word 4
    void (*effect)(Part2&);    // the success text and the changes
};

const char* const not_carrying = "You are not carrying%s.";
const char* const not_carrying_a = "You are not carrying a%s.";
const char* const no_such_here = "There is no%s here.";

// Tying the string on: the lyre must be to hand.
void tie_string(Part2& g) {
    if (g.place(obj::lyre) != carried && !g.here(obj::lyre)) {
        g.reply(no_such_here);
        return;
    }
    g.print("You tie the string to the lyre. It now has a complete set\nof strings.");
    g.place(obj::string) = Part2::used_up;
}

// The egg goes only into warm water, and only where the egg lies.
void egg_into_bucket(Part2& g) {
    bool bucket_carried = g.place(obj::bucket) == carried;
    if (g.bucket_flag() == 1) {
        if (g.current_location == 29) {
            g.print("You place the egg inside the bucket of warm water.");
            g.place(obj::egg) = out_of_play;
            return;
        }
        g.print("There is no egg here.");
        if (!bucket_carried) g.reply(no_such_here);
    } else {
        if (!bucket_carried) g.reply(no_such_here);
        g.print("Putting the egg into a cold bucket could endanger the egg!");
    }
}

void fit_oar(Part2& g) {
    g.print("You put the oars in the rollocks.\nYou can now go South.");
    g.place(obj::oar) = out_of_play;
    g.location_array[3] = 46;  // Up West South East
    g.location_array[7] = 5;   // South North
    g.location_array[8] = 11;  // West East North
}

void play_flute(Part2& g) {
    g.print("You play a tune on the bone flute, the rats stop what they're doing and run.");
    g.place(obj::rats) = out_of_play;
    g.place(obj::flute) = out_of_play;
    g.location_array[26] = 10;  // West East
}

void fill_bucket(Part2& g) {
    g.reply("You cautiously aproach the%s. Keeping a firm grip on the bucket, you fill\n"
             "it up with warm water.");
    g.bucket_flag() = 1;
}

// The goat, cut loose, settles the troll for good; the troll's coin is left behind.
void cut_twine(Part2& g) {
    g.print("The goat, now free from its master and future consumer, runs off over bridge\n");
    g.print("butting the troll into the ravine below. You see a coin fall from the trolls\nbody.\n");
    g.place(obj::twine) = out_of_play;
    g.place(obj::dagger) = out_of_play;
    g.place(obj::troll) = out_of_play;
    g.place(obj::goat) = out_of_play;
    g.place(obj::coin) = g.current_location;
    g.location_array[14] = 6;  // South East
}

// The lyre wants all its strings; strung, it wakes the tower's night watch.
void play_lyre(Part2& g) {
    if (g.place(obj::string) != Part2::used_up) {
        g.print("The lyre does not have enough strings.\n");
    } else if (g.current_location == 35) {
        g.print("You start playing the lyre...\n");
        g.print("A zombie opens a window in the tower.\n");
        g.say("\"Will you stop that bloody noise up! Some of us are trying to sleep up 'ere\"");
        g.talk_tower();
    } else {
        g.print("You sit down and start playing...\n");
        g.print("A passer by tosses a coin into your hat.\n");
    }
}

void coin_in_slot(Part2& g) {
    g.print("You place the coin into the slot. Moments later you here a \"ping\" and a\n"
            "previously hidden door opens.\n");
    g.place(obj::coin) = out_of_play;
    g.location_array[38] = 10;  // West East
}

const UseRow use_rows[] = {
    {" string", obj::string, not_carrying, false, " lyre", 0, nullptr, tie_string},
    {" egg", obj::egg, nullptr, false, " bucket", 0, nullptr, egg_into_bucket},
    {" oar", obj::oar, not_carrying, false, " raft", obj::raft, no_such_here, fit_oar},
    {" flute", obj::flute, not_carrying, false, " rats", obj::rats, "There are no%s here.", play_flute},
    {" bucket", obj::bucket, not_carrying, true, " geyser", obj::geyser, no_such_here, fill_bucket},
    {" dagger", obj::dagger, not_carrying_a, false, " twine", obj::twine, no_such_here, cut_twine},
    {" lyre", obj::lyre, not_carrying, true, nullptr, 0, nullptr, play_lyre},
    {" coin", obj::coin, not_carrying_a, false, " slot", obj::slot, no_such_here, coin_in_slot},
};

// ---------------------------------------------------------------- give

// One row of give. The rows are tried one after the other, each on what the word
// buffer holds at that moment: word 2 at first, word 4 once a row has read it.
struct GiveRow {
    const char* object_word;
    int object;
    const char* not_carrying;  // %s: the object word
    const char* target_word;
    int target;
    const char* not_here;  // %s: the target word
    void (*effect)(Part2&);
};

void statuette_to_swilbosh(Part2& g) {
    g.print("Swilbosh looks overjoyed with his new possesion. In return he gives you\nsome oxtail Soup.\n");
    g.place(obj::soup) = carried;
    g.place(obj::statuette) = out_of_play;
}

void soup_to_oxen(Part2& g) {
    g.print("The Oxen look pleased to see the remains of their old freinds, in return you\nare given a Lyre.");
    g.place(obj::lyre) = carried;
    g.place(obj::soup) = out_of_play;
}

void chocolate_to_woman(Part2& g) {
    g.print("The Weevil Woman immediatly starts eating the chocolate, as she does so she\n"
            "hands you some string.\n");
    g.place(obj::string) = carried;
    g.place(obj::chocolate) = out_of_play;
}

// The mephit only wants the bucket with the egg inside it.
void bucket_to_mephit(Part2& g) {
    if (g.place(obj::egg) != out_of_play) {
        g.print("Mephit looks at you with a blank face.\n");
        return;
    }
    g.say("\"Thank you for the egg, I have been searching for this a long time. As a reward\r\n"
          "you can have this fine statuette.\"\r\n");
    g.textcolor(15);
    g.place(obj::statuette) = carried;
    g.place(obj::bucket) = out_of_play;
    g.place(obj::egg) = out_of_play;
}

const GiveRow give_rows[] = {
    {" statuette", obj::statuette, "You are not carrying a%s", " swilbosh", obj::swilbosh,
     "Swilbosh is not here.", statuette_to_swilbosh},
    {" soup", obj::soup, "You are not carrying any%s", " oxen", obj::oxen, "There are no%s here.", soup_to_oxen},
    {" chocolate", obj::chocolate, "You are not carrying any%s", " woman", obj::woman,
     "The Weevil Woman is not here.", chocolate_to_woman},
    {" bucket", obj::bucket, "You are not carrying any%s", " mephit", obj::mephit, "The Mephit is not here.",
     bucket_to_mephit},
};

// ---------------------------------------------------------------- talk

// One row of talk: the person's word, where the player must stand to be heard, what
// the person answers there, and the reply anywhere else.
struct TalkRow {
    const char* word;
    int location;
    void (*answer)(Part2&);
    const char* elsewhere;
};

const char* const sorry = "2: Sorry for wasting your time.\n";
const char* const too_busy = "\"Go away I'm to busy.\"\n";

void answer_mephit(Part2& g) {
    if (g.place(obj::bucket) == out_of_play) {
        g.say("%s", too_busy);
        return;
    }
    g.say("\"Ahh! Are you the egg man???\"\r\n");
    g.print("Select option\n");
    g.print("1: \"Err... Yes..\"\n");
    g.print("%s", sorry);
    int talk_option = g.getch();
    if (talk_option == '1') g.talk_mephit();
}

void answer_woman(Part2& g) {
    if (g.place(obj::chocolate) == out_of_play) {
        g.say("%s", too_busy);
        return;
    }
    g.say("\"Ahh! Are you the man in the dark suit???\"\r\n");
    g.print("Select option\n");
    g.print("1: \"Err... Yes..\"\n");
    g.print("%s", sorry);
    int talk_option = g.getch();
    if (talk_option == '1') g.talk_woman();
}

void answer_troll(Part2& g) {
    if (g.place(obj::troll) == out_of_play) {
        g.print("You speak out to any passing troll, but fearing that someone else might\n");
        g.print("hear, and think you to be mad, you silence yourself.");
        return;
    }
    g.print("\nSelect option\n");
    g.print("1: Ask if can pass the bridge.\n");
    g.print("%s", sorry);
    int talk_option = g.getch();
    if (talk_option == '1') g.say("\"It'll cost ye four bits of gold.\"");
}

void answer_oxen(Part2& g) { g.say("\"Moo.\"\n"); }

void answer_rok(Part2& g) { g.say("\"Scuse me, can you tell me how to get to Jellybean Street? Is it sunny there?\""); }

void answer_swilbosh(Part2& g) {
    if (g.place(obj::statuette) == out_of_play) {
        g.say("\"I, not - need - your - help.\"\n");
        return;
    }
    g.print("Select option\n");
    g.print("1: \"Hi, I'm Kestrin, who are you?\"\n");
    g.print("%s", sorry);
    int talk_option = g.getch();
    if (talk_option == '1') g.talk_swilbosh();
}

const TalkRow talk_rows[] = {
    {" mephit", 27, answer_mephit, "Mephit is not here."},
    {" woman", 41, answer_woman, "Wevil WOMAN is not here."},
    {" troll", 14, answer_troll, "There are no trolls here."},
    {" oxen", 4, answer_oxen, "The oxen are not here."},
    {" rok", 2, answer_rok, "The Rok is not here."},
    {" swilbosh", 34, answer_swilbosh, "Swilbosh is not here."},
};

// The box of chocolates changes hands.
const char* const hand_over = "And all because the lady loves Milk Tray, you hand her the box of chocolates.";

}  // namespace

// ---------------------------------------------------------------- use

void Part2::use() {
    crop_word(2);
    for (const UseRow& row : use_rows) {
        if (!is(row.word)) continue;
        bool miss = false;
        if (row.not_carrying && place(row.object) != carried) {
            reply(row.not_carrying);
            miss = true;
            if (row.stops) return;
        }
        if (!row.target) {
            row.effect(*this);
            return;
        }
        empty_word();
        crop_word(4);
        if (!is(row.target)) {
            use_error();
        } else if (!miss) {
            if (row.present && !here(row.present))
                reply(row.absent);
            else
                row.effect(*this);
        }
        return;
    }
    use_error();
}

// ---------------------------------------------------------------- give

void Part2::give() {
    crop_word(2);
    for (const GiveRow& row : give_rows) {
        if (!is(row.object_word)) continue;
        if (place(row.object) != carried) {
            reply(row.not_carrying);
            continue;
        }
        empty_word();
        crop_word(4);
        if (!is(row.target_word)) continue;
        if (!here(row.target))
            reply(row.not_here);
        else
            row.effect(*this);
    }
}

// ---------------------------------------------------------------- talk

void Part2::talk() {
    crop_word(3);
    for (const TalkRow& row : talk_rows) {
        if (!is(row.word)) continue;
        if (current_location == row.location)
            row.answer(*this);
        else
            print("%s", row.elsewhere);
        return;
    }
    reply("I cannot talk to%s.");
}

void Part2::talk_mephit() {
    say("\"Ahh Good, I've been waiting a long time for it...\"\r\n");
    print("Reply:\n1: \"Here is the egg\"\n");
    print("2: I seem to have left it at home... bye!\n");
    int talk_option = getch();
    bool egg_in_bucket = place(obj::bucket) == carried && place(obj::egg) == out_of_play;
    if (talk_option == '1') {
        if (egg_in_bucket) {
            print("You give give the bucket and egg to Mephit, in return he gives you a Statuette.\n");
            place(obj::statuette) = carried;
            place(obj::bucket) = out_of_play;
            place(obj::egg) = out_of_play;
        } else {
            print("\nAs I am not carrying the egg, I cannot give it to Mephit.");
        }
    } else if (talk_option == '2') {
        if (egg_in_bucket) {
            // He takes the egg and leaves the player holding the bucket.
            say("\"You lie! I can see the egg - HAND IT OVER\"\r\n");
            print("Seeing how much Mephit wants the egg you hand it over to him.\n");
            say("\"Thank you, here is the statuette.\n");
            place(obj::statuette) = carried;
        } else {
            say("\"Maybe you could deliver it soon.\"");
        }
    }
}

void Part2::talk_woman() {
    say("\"Ahh Good, I've been  waiting a long time for you...\"\r\n");
    print("Reply:\n1: \"Here is some chocolate\"\n");
    print("2: I seem to have left it at home... bye!\n");
    int talk_option = getch();
    bool has_chocolate = place(obj::chocolate) == carried;
    if (talk_option == '1') {
        if (has_chocolate) {
            print("%s\n", hand_over);
            print("In return she gives you a piece of string.");
            place(obj::string) = carried;
            place(obj::chocolate) = out_of_play;
        } else {
            print("I'm not carrying any chocolates.");
        }
    } else if (talk_option == '2') {
        if (has_chocolate) {
            say("\"You lie! I can see the chocolates - HAND THEM OVER\"\r\n");
            print("%s", hand_over);
            say("\"Thank you, here is some string.\"\n");
            place(obj::string) = carried;
            place(obj::chocolate) = out_of_play;
        } else {
            say("Maybe you could bring it soon.");
        }
    }
}

void Part2::talk_swilbosh() {
    say("\"Swilbosh, I am. Lizardman of the Weed Lake, and humble collector of statues.\"\r\n");
    say("\"Carved lizards I have many. A real statue, no. Want one, I do.\"\r\n");
    print("Reply:\n1: \"I have a statuette.\"\n");
    print("2: \"Sorry but I don't have a statue with me.\n");
    int talk_option = getch();
    if (talk_option == '1') {
        if (place(obj::statuette) == carried) {
            say("\"A statue?!?! For me?? Thank you. Kind you are. Here take soup.\"\r\n");
            place(obj::statuette) = out_of_play;
            place(obj::soup) = carried;
        } else {
            say("\"Lie you do, I see no statue. You leave me now.\"");
        }
    } else if (talk_option == '2') {
        say("\"You must go. Find statue - you must.\"\r\n");
    }
}

// The zombie at the window bargains for his sleep: either answer gets the player to
// the tower, and he keeps the lyre so that the playing cannot start again.
void Part2::talk_tower() {
    print("\n\"So?\"\n");
    say("\"Whats it worth?\"\n");
    print("\nReply:\n\t1:\"Let me in the tower\"\n\t2:\"Help me with this game\"\n");
    int talk_option = getch();
    if (talk_option == '1') {
        say("\"If I let you in, will you stop that infernal twanging for good?\"\r\n");
        print("You nod and promise never to play another note under his window.\n");
        print("The zombie grunts, slams the shutters and shuffles off inside. After a great\n");
        print("rattling of bolts the tower door creaks open and he lurches out to meet you.\n");
        say("\"In you come then. And I'll be keeping that racket-box, ta very much.\"\r\n");
        print("He snatches the lyre and leads you along the trail to the foot of the tower.");
    } else if (talk_option == '2') {
        say("\"Help you? I'll help you all right. You can come in if you stop that din.\"\r\n");
        print("That sounds like a fair bargain to you, and you tell him so.\n");
        print("The zombie grunts, slams the shutters and shuffles off inside. After a great\n");
        print("rattling of bolts the tower door creaks open and he lurches out to meet you.\n");
        say("\"This way, then. And the noisy thing stays with me, ta very much.\"\r\n");
        print("He tucks the lyre under his arm and leads you to the foot of the tower.");
    } else {
        return;
    }
    place(obj::lyre) = Part2::used_up;
    location_array[35] = 42;  // Up West East
    current_location = 38;
    textcolor(15);
    print(talk_option == '1' ? "\n\n\t\t\t\t[PRESS ANY KEY]\n" : "\n\n\t\t\t\t\t[PRESS ANY KEY]\n");
    getch();
}

// ---------------------------------------------------------------- fly

void Part2::fly() {
    bool potion_drunk = place(obj::potion) == Part2::used_up;
    if (potion_drunk && current_location == 36) {
        print("With the effects of the potion still having a strong effect you\nfly up to a high ledge.\n");
        print("\t\t\t[PRESS ANY KEY]");
        getch();
        current_location = 41;
    } else if (potion_drunk) {
        print("You hit your head.");
    } else {
        print("I wish I could fly, right up to the sky...");
    }
}

// ---------------------------------------------------------------- attack and the end

void Part2::attack() {
    crop_word(2);
    if (!is(" marr")) {
        print("I cannot attack that.");
        return;
    }
    if (current_location != 40) {
        reply("There is no%s here!");
        return;
    }
    if (place(obj::sword) != carried) {
        print("And what, am I supposed to attack MARR with?");
        return;
    }
    if (place(obj::ring) == worn) {
        // The ring's warmth keeps out his ice: Marr falls.
        print("Warmed by the ring, you shrug off Marr's frost and strike him again and again\n");
        print("with the sword, until he vanishes and his empty robes fall to the ground.\n");
        print("\t\t[PRESS ANY KEY]");
        getch();
        place(obj::marr) = out_of_play;
        throw GameExit{0};
    }
    print("As you raise the sword, Marr points a bony finger at you and casts the spell\n");
    print("\"Ice storm\". A howling blizzard of razor-sharp ice cuts you down where you\n");
    print("stand.\n");
    print("\n");
    print("You are dead.");
    throw GameExit{0};
}

}  // namespace kest
