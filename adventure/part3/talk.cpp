// Talk: "talk to <person>". The person is word 3; word 2, the "to", is never looked at.
//
// Each chapter knows a handful of people, tried in order; the first name that equals
// the word buffer decides. People speak in yellow; the hero's own lines, the menus and
// the narration are plain. A menu reads one key, unechoed and without Enter: only the
// digits it offers do anything, and any other key ends the talk in silence. The three
// of us who wrote the game answer to our names in every chapter.
#include <span>

#include "part3.h"

namespace kest {
namespace {

using obj = Part3::obj;

bool has(Part3& g, int k) { return g.place(k) == carried; }

int16_t read_option(Part3& g) { return static_cast<int16_t>(g.getch()); }

const char* const press_key_line = "\t\t\t[PRESS ANY KEY]\n";

// ---------------------------------------------------------------- the credits

const char* const credits_head =
    "You have found the secret credits of Kallamehr III!\n"
    "Programming, puzzles and far too much tea ......... Zanthe\n"
    "Story, dialogue and the very worst jokes .......... Borrik\n"
    "Testing, more testing and moral support ........... Quarrow\n"
    "Pictures drawn, scanned and squashed by ........... Kest Software\n"
    "Cut scenes scrolled with love and a borrowed ruler by Zanthe\n"
    "Zanthe would like to thank his mum, his cat and the inventor of coffee.\n"
    "No monks were harmed in the making of this game, though several were bored.\n"
    "Any likeness to real abbots, living or dead, is purely coincidental.\n";

const char* const credits_monastery =
    "A tip for the monastery: the brethren think highly of those who read.\n"
    "Another: a library is full of books, and books are worth searching for.\n"
    "And a third: an abbot without an appointment is an abbot without manners.\n"
    "That is all the help you get from us.\n";

const char* const credits_later =
    "You are well past the monastery now, so no more free tips from us.\n"
    "Keep your sword sharp and your pendant close.\n";

const char* const credits_tail =
    "Kallamehr III is shareware. If you enjoy it, please register it with us,\n"
    "and if you do not, please register it all the same: we need the money.\n"
    "Try talking to borrik or to quarrow some time... you never know.\n"
    "Thank you for playing!";

void zanthe_monastery(Part3& g) { g.print("%s%s%s", credits_head, credits_monastery, credits_tail); }
void zanthe(Part3& g) { g.print("%s%s%s", credits_head, credits_later, credits_tail); }

void borrik(Part3& g) {
    g.print("Borrik here, the one who wrote the story.\n"
            "Yes, I am to blame for the goat.\n"
            "And for the troll, who only wanted four bits of gold, the poor thing.\n"
            "I wrote the abbot after a real visit to my bank manager.\n"
            "The merchant is based on nobody at all, whatever my uncle says.\n"
            "Vorgalix's diary is entirely fictional. Mostly.\n"
            "Greetings to everyone who sent us a postcard for the last part.\n"
            "Both of you.\n"
            "Now get back to saving Jade.");
}

void quarrow(Part3& g) {
    g.print("Quarrow, chief tester, reporting.\n"
            "I have walked through that forest four hundred and twelve times.\n"
            "I have talked to that goat more than to my own family.\n"
            "Every bug you find is one that Zanthe swore he had fixed.\n"
            "Every bug you do not find, I found first.\n"
            "Please send your bug reports on a postcard, not a brick.\n"
            "Good luck, hero.");
}

// ---------------------------------------------------------------- the people

// One person of a chapter: the name and what talking to them does.
struct TalkRow {
    const char* word;
    void (*answer)(Part3&);
};

// Chapter one: the monastery.

void talk_underling(Part3& g) {
    if (g.current_location != 4) {
        g.print("The Underling is not here.");
        return;
    }
    switch (g.status[4]) {
    case 0:
        if (g.status[2] == 0)
            g.say("\"Go! I am only to talk to educated ones.\"\n");
        else
            g.say("\"I have helped you all that I can.\"");
        break;
    case 1:
        g.say("\"You seem the educated sort. I seem to have left one of my books titled \n\r"
              "\"The top ten blasphemous books in ONE volume!\" in the library.\"");
        break;
    case 2:
        g.talk_underling_ii();
        break;
    default:
        break;
    }
}

// The priest guards the way to the abbot, until the wine sends him to sleep.
void talk_priest(Part3& g) {
    if (g.current_location != 8) {
        g.print("The PRIEST is not here.");
    } else if (g.place(obj::wine) == out_of_play) {
        g.print("\"Zzzzz.\"\n");
    } else {
        g.say("\"Do you have an appointment???\"\r\n");
        g.print("\"Er... well... um, not as such, no... but it is terribly important...\"\n");
        g.say("\"Then be off with you! Only those with appointments may see the Abbot.\"");
    }
}

// Without the underling's letter the abbot shows the hero the door.
void talk_abbot_word(Part3& g) {
    if (g.current_location != 9) return;
    if (has(g, obj::letter)) {
        g.talk_abbot();
        return;
    }
    g.say("\"Do you have an appointment?!?\"\n\r");
    g.print("\"Well, no, Father, but you see, I am on a quest to...\"\n");
    g.say("\"No appointment? Then kindly use the doors behind you, young man.\"\n\r");
    g.print("\"But if you would only let me expl...\"\n");
    g.say("\"Good day to you!\"\n\r");
    g.print("%s", press_key_line);
    g.textcolor(15);
    g.getch();
    g.current_location = 8;
}

const TalkRow talk_i[] = {
    {" underling", talk_underling}, {" priest", talk_priest},   {" abbot", talk_abbot_word},
    {" zanthe", zanthe_monastery},  {" borrik", borrik},        {" quarrow", quarrow},
};

// Chapter two: Waterdeep.

// The smith silvers a hammer for exactly 25 gold, no more and no less.
void talk_blacksmith(Part3& g) {
    if (g.current_location != 24) {
        g.print("The BLACKSMITH is not here.");
        return;
    }
    if (!has(g, obj::hammer) || !has(g, obj::silver)) {
        g.print("He looks to busy to be disturbed.");
        return;
    }
    g.print("\"Could you cover this hammer with this silver?\"\n");
    g.say("\"It'll cost ye 25 bits'o'gold.\"\n\r");
    if (g.coins != 25) {
        g.print("\"I'll come back later when I have enough gold.\"");
        return;
    }
    g.print("Select an option\n\t1: \"Heres 25 gold\"\n\t2: \"I'll be back later\"\n");
    int16_t talk_option = read_option(g);
    if (talk_option == '1') {
        g.place(obj::silver) = out_of_play;
        g.place(obj::hammer) = out_of_play;
        g.coins = 0;
        g.place(obj::coins) = out_of_play;
        g.place(obj::silver_hammer) = carried;
        g.print("You give the blacksmith 25 gold, your hammer and the silver.\n");
        g.print("You step back from the heat of the forge while the smith hammers away.\n");
        g.say("\"There ye go, one silver hammer, the finest work in all of Waterdeep.\"");
        g.status[0] = 1;
    }
    if (talk_option == '2') g.say("\"I look forward to it.\"\n\r");
}

// The merchant talks shop; the trading itself is done by giving him things.
void talk_merchant(Part3& g) {
    if (g.current_location != 25) {
        g.print("The merchant is not here.");
        return;
    }
    if (!has(g, obj::pass)) {
        g.say("\"I'm sorry, but I'm only licensed to trade with members of the merchants guild.\"\n\r");
        return;
    }
    g.say("\"So you're a member of the merchants guild?\"\n\r");
    g.print("\"That is what it says on my pass.\"\n");
    g.say("\"Splendid! So what will it be, are you buying or selling?\"\n\r");
    g.print("Select an option:\n\t1: \"I'm buying\"\n\t2: \"I'm selling\"\n");
    int16_t talk_option = read_option(g);
    if (talk_option == '1') g.say("\"I'm sorry but I'm right out of stock.\"\n\r");
    if (talk_option == '2') g.say("\"Good, give me what you want, and I'll see what I can do.\"\r");
    g.textcolor(15);
}

void talk_archcleric_word(Part3& g) {
    if (g.current_location != 23)
        g.print("The Archcleric is not here.");
    else if (g.place(obj::eye) == Part3::destroyed)
        g.talk_archcleric();
    else
        g.say("\"You must complete your tasks, young sire.\"");
}

const TalkRow talk_ii[] = {
    {" blacksmith", talk_blacksmith}, {" merchant", talk_merchant}, {" archcleric", talk_archcleric_word},
    {" zanthe", zanthe},              {" borrik", borrik},          {" quarrow", quarrow},
};

// Chapter three: the Wayreth Forest, and the troll who wants paying for his bridge.

void talk_troll(Part3& g) {
    if (g.current_location != 34) {
        g.print("There are no trolls here.");
    } else if (g.place(obj::troll) == out_of_play) {
        g.print("You speak out to any passing troll, but fearing that someone else might\n");
        g.print("hear, and think you to be mad, you silence yourself.");
    } else {
        g.print("\nSelect option\n");
        g.print("1: Ask if can pass the bridge.\n");
        g.print("2: Sorry for wasting your time.\n");
        int16_t talk_option = read_option(g);
        if (talk_option == '1') g.say("\"It'll cost ye four bits of gold.\"");
    }
}

void talk_goat(Part3& g) {
    if (g.current_location != 34)
        g.print("There are no goats here.");
    else if (g.place(obj::goat) == out_of_play)
        g.print("There is not a goat here.");
    else
        g.print("Baa Baaa\n\r");
}

const TalkRow talk_iii[] = {
    {" troll", talk_troll}, {" goat", talk_goat}, {" zanthe", zanthe}, {" borrik", borrik}, {" quarrow", quarrow},
};

// Chapter four: the tower, where Jade and Vorgalix wait in the observatory.

void talk_jade(Part3& g) {
    if (g.current_location == 60)
        g.say("Save me!");
    else
        g.print("Queen Jade is not here.");
}

void talk_vorgalix(Part3& g) {
    if (g.current_location == 60)
        g.say("I want you dead. I want your family dead. I want you pet dog dead...");
    else
        g.print("Vorgalix is not here.");
}

const TalkRow talk_iv[] = {
    {" zanthe", zanthe}, {" borrik", borrik}, {" quarrow", quarrow}, {" jade", talk_jade}, {" vorgalix", talk_vorgalix},
};

// The first name that is the word buffer answers; true when one did.
bool talk_rows(Part3& g, std::span<const TalkRow> rows) {
    for (const TalkRow& row : rows) {
        if (g.is(row.word)) {
            row.answer(g);
            return true;
        }
    }
    return false;
}

}  // namespace

void Part3::talk() {
    crop_word(3);
    switch (chapter()) {
    case 1: talk_part_i(); break;
    case 2: talk_part_ii(); break;
    case 3: talk_part_iii(); break;
    default: talk_part_iv(); break;
    }
}

// Nobody in the monastery answers a name they do not know.
void Part3::talk_part_i() { talk_rows(*this, talk_i); }

void Part3::talk_part_ii() {
    if (!talk_rows(*this, talk_ii)) print("I cannot talk to that.");
}

void Part3::talk_part_iii() {
    if (!talk_rows(*this, talk_iii)) print("You cannot talk to that.");
}

void Part3::talk_part_iv() {
    if (!talk_rows(*this, talk_iv)) print("I cannot talk to that.");
}

// ---------------------------------------------------------------- the underling and the abbot

// The underling's menu, once his book is back. He is ready to help every time.
void Part3::talk_underling_ii() {
    textcolor(14);
    say("\"Ahh! Good you seem like a knowledgable and noble man, may I help you?\"\r\n");
    print("Select option\n");
    print("1: \"Yes, I'm on a gallant quest to save the beautiful Queen Jade, and to\n"
          "   stop the evil Vorgalix from taking over the world!\"\n");
    print("2: \"No I'm a low piece of scum\".\n");
    print("3: Sorry for wasting your time.\n");
    int16_t talk_option = static_cast<int16_t>(getch());
    if (talk_option == '1') talk_underling_tell_library();
    if (talk_option == '2') say("\"Begone with you.\"");
}

// The hidden stairs: from now on the way down from the library is open.
void Part3::talk_underling_tell_library() {
    say("\n");
    say("\"A truly noble quest, only someone as good and as noble as you can be told\n\r");
    say("this. Behind the shelves of the Library is a stairway that not even the\n\r");
    say("priests know of. It leads down to a library of the most blasphemous books.\"\n\r");
    print("\"And what would I find down there?\"\n");
    say("\"Amongst the forbidden texts is one that tells how an immortal may be\n\r");
    say("killed. Go carefully, noble sir.\"");
    location_array[6] = 21;  // Down South North
}

// The letter for the abbot, for the parchment that was shown to him.
void Part3::talk_underling_i() {
    textcolor(14);
    say("\"Give this letter to the Abbot, he will be able to help you.\"");
    place(obj::letter) = carried;
    status[4] = 0;
}

// The abbot reads the letter, pays the hero in silver and sends him on to Waterdeep.
void Part3::talk_abbot() {
    textcolor(14);
    say("\"Do you have an appointment?!?\"\n\r");
    print("\"No, Father, but I have this letter for you.\"\n");
    say("\"A letter? Let me see... and who gave you this?\"\n\r");
    print("\"One of your underlings, Father. He said that you could help me.\"\n");
    say("\"So I can. Take this silver, go to Waterdeep and seek out the Archcleric\n\r");
    say("at the Temple of Old Gods. Show him this letter, he will know what to do.\"\n\r");
    print("%s", press_key_line);
    getch();
    textcolor(15);
    place(obj::silver) = carried;
    cut_scene_p1_end();
}

void Part3::talk_archcleric() { cut_scene_p2_end(); }

}  // namespace kest
