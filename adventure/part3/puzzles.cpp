// Give, use, read and attack: the puzzle chain of the road to the tower.
//
// "give X to Y" and "use X on Y" look at word 2 (X) first and at word 4 (Y) only once
// a row has taken X; word 3 is never looked at. Whatever the word buffer holds at the
// moment is what a reply prints: X before the target is read, Y after.
#include <span>

#include "part3.h"

namespace kest {
namespace {

using obj = Part3::obj;

// An object has one place slot, which holds a room number, carried, out_of_play or
// Part3::destroyed. Moving an object is a single assignment, and it can't be in two places at
// once.
bool has(Part3& g, int k) { return g.place(k) == carried; }

// ---------------------------------------------------------------- give

// One row of the monastery's give: the object handed over and the person who takes it.
struct GiveRow {
    // The leading space is part of the word, since the buffer keeps it and is compared whole. That
    // is why the reply formats have no space before %s: "You are not carrying a%s" with " librum"
    // gives "You are not carrying a librum".
    const char* word;  // word 2
    int object;        // must be carried
    const char* not_carrying;
    const char* target;  // word 4
    int person;          // must be here
    const char* absent;
    // Runs once the object is carried, the target word matches and the person is here, so an
    // effect need not check these again. The + before each lambda turns it into the plain function
    // pointer stored here.
    void (*effect)(Part3&);
};

void wrong_book(Part3& g) { g.say("\"This is not what I asked for.\"\n"); }
void no_use_for_killing(Part3& g) { g.say("\"This book does not tell about killing imortals.\"\n"); }

const char* const underling_absent = "The Underling is not here.";

const GiveRow give_i[] = {
    // The underling's own book: he wants it back only once he has asked for it.
    {" librum", obj::librum, "You are not carrying a%s", " underling", obj::underling, underling_absent,
     +[](Part3& g) {
         // status[4] is the stage of the underling's book errand, shared with talk_underling: 0 he
         // sends the hero away, 1 he has asked for the book, 2 he has it back and offers his menu.
         // Reading the holy writings sets it to 1.
         switch (g.status[4]) {
         case 0:
             g.print("Be gone! Uneducated one!");
             break;
         case 1:
             // From now on plain talk leads straight to the same menu that talk_underling_ii opens
             // below. Its first option opens the hidden stairs in the library.
             g.status[4] = 2;
             g.place(obj::librum) = out_of_play;
             g.print("Excuse me? I've found your book!\n");
             g.talk_underling_ii();
             break;
         default:
             break;
         }
     }},
    {" tome", obj::tome, "You are not carrying a%s", " underling", obj::underling, underling_absent, wrong_book},
    {" volume", obj::volume, "You are not carrying a%s", " underling", obj::underling, underling_absent, wrong_book},
    {" manual", obj::manual, "You are not carrying a%s", " underling", obj::underling, underling_absent, wrong_book},
    {" diary", obj::diary, "You are not carrying a%s", " underling", obj::underling, underling_absent, wrong_book},
    {" scroll", obj::scroll, "You are not carrying a%s", " underling", obj::underling, underling_absent,
     no_use_for_killing},
    {" jottings", obj::jottings, "You are not carrying any%s", " underling", obj::underling, underling_absent,
     no_use_for_killing},
    // Showing him the parchment earns the letter; he lets the hero keep the parchment.
    {" parchment", obj::parchment, "You are not carrying a%s", " underling", obj::underling, underling_absent,
     +[](Part3& g) {
         // No earlier stage is needed here, just the parchment and the underling. talk_underling_i
         // then puts the letter in the hero's hands and leaves status[4] at 0.
         g.status[4] = 3;
         g.print("\"Hello again! I think I've found the parchment you were talking about.\"\n");
         g.say("\"You should keep the parchment, it will help you.\"\n\r");
         g.talk_underling_i();
     }},
    // The priest cannot resist the wine, nor stay awake after it.
    {" wine", obj::wine, "You are not carrying a%s", " priest", obj::priest, "I do not see a priest here.",
     +[](Part3& g) {
         // The waking and the sleeping priest are two objects, so one leaves play as the other is
         // put in room 8. The wine must end as out_of_play, because talk_priest tests the wine,
         // not the priest, to decide whether he snores.
         g.place(obj::priest) = out_of_play;
         g.place(obj::wine) = out_of_play;
         g.place(obj::sleeping_priest) = 8;
         // This replaces the whole location_array entry of the priest's room, so a new value must
         // also hold whatever is to be kept from the old one. It belongs with the swap of priests
         // above.
         g.location_array[8] = 5;
         g.say("\"Ahh. Thank you my fine fellow, I shall drink it in memory of... err...\n\r"
               "of... err... whatsisname. Bless him, whoever he was. Cheers!\"\n\r");
         g.print("He drains the bottle in one go, and priests never could hold their drink.");
     }},
    {" letter", obj::letter, "You are not carrying a%s", " abbot", obj::abbot, "I do not see the Abbot here.",
     +[](Part3& g) { g.talk_abbot(); }},
};

// The rows are tried one after another on whatever the buffer holds by then: once a
// row has read the target into it, a later row can match the target word.
void give_rows(Part3& g, std::span<const GiveRow> rows) {
    // The loop doesn't stop at a match. With the tome in hand but no volume, "give tome to volume"
    // passes the tome row, which reads " volume" and finds no underling; the volume row then
    // matches and replies "You are not carrying a volume".
    for (const GiveRow& row : rows) {
        if (!g.is(row.word)) continue;
        if (!has(g, row.object)) {
            // The buffer still holds word 2 here, so the reply names the object. No two rows share
            // a first word, so the remaining rows stay silent after this.
            g.reply(row.not_carrying);
            continue;
        }
        g.empty_word();
        g.crop_word(4);
        if (!g.is(row.target)) continue;
        if (!g.here(row.person)) {
            // The absent texts are complete sentences with no placeholder, so they are printed as
            // data rather than passed to reply as a format.
            g.print("%s", row.absent);
            continue;
        }
        // No target word is also the first word of a row, so at most one effect runs per command.
        // A new row that broke this could fire on the same command, with the target read as its
        // object.
        row.effect(g);
    }
}

// What the merchant makes of each thing offered to him.
struct Offer {
    const char* word;
    int object;
    const char* answer;  // spoken, unless plain
    // Chooses print instead of say. It is set for the coins, where the line is the hero's own
    // thought and not the merchant's speech.
    bool plain;
    // The three priced goods, candle 1, hair 10 and necklace 14, add up to 25, the exact sum
    // talk_blacksmith asks for silvering the hammer. Changing a price changes whether that sum can
    // be reached.
    int16_t price;  // gold paid for it; 0 when he does not buy it
    const char* not_carrying;
};

const Offer offers[] = {
    {" parchment", obj::parchment, "\"What do I want this rubbish for?\"\n\r", false, 0, "You are not carrying a%s."},
    {" silver", obj::silver,
     "\"I'm sorry, but with the silver market as it is, I'm just not interested?\"\n\r", false, 0,
     "You are not carrying any%s."},
    {" pass", obj::pass, "\"I am already a member of the guild.\".\n\r", false, 0, "You are not carrying a%s."},
    {" candle", obj::candle, "\"Ahh! A fine product, I'll give you 1 gold.\".\n\r", false, 1,
     "You are not carrying a%s."},
    {" hammer", obj::hammer, "\"Sorry, but theres no demand for that item.\"\n\r", false, 0,
     "You are not carrying a%s."},
    {" flower", obj::flower,
     "\"Ohhh! A flower for me?!? What the fuck do I want some flowers for?\".\n\r", false, 0,
     "You are not carrying a%s."},
    {" hair", obj::hair, "\"Ahh! A fine product, often used in herbal brews, I'll give you 10 gold.\".\n\r",
     false, 10, "You are not carrying any%s."},
    {" necklace", obj::necklace, "\"Ahh! A this would make a fine gift, I'll give you 14 gold.\".\n\r", false, 14,
     "You are not carrying a%s."},
    {" coins", obj::coins, "Come on. I don't want to give my money away.\n\r", true, 0,
     "You are not carrying any%s."},
    {" sword", obj::sword, "\"The market is stretched to saturation already for that product.\"\n\r", false, 0,
     "You are not carrying a%s."},
    {" pendant", obj::pendant, "\"Theres not enough demand for that at the moment.\"\n\r", false, 0,
     "You are not carrying a%s."},
    {" helmet", obj::helmet, "\"I don't like that one.\"\n\r", false, 0, "You are not carrying a%s."},
    {" letter", obj::letter, "\"Its not addressed to me.\"\n\r", false, 0, "You are not carrying a%s."},
    {" eye", obj::eye, "\"Hmm, I don't like the colours in it.\"\n\r", false, 0, "You are not carrying a%s."},
};

// Checks the target first, then the merchant's presence, then the guild pass, and looks at the
// goods last. A target other than the merchant returns in silence, which lets give_part_ii call
// this after every command.
void sell_to_merchant(Part3& g) {
    g.empty_word();
    g.crop_word(4);
    if (!g.is(" merchant")) return;
    if (!g.here(obj::merchant)) {
        g.reply("The%s is not here.");
        return;
    }
    if (!has(g, obj::pass)) {
        g.say("\"Hey, you're not a member of the merchants guild.\"\n\r");
        return;
    }
    // The buffer holds " merchant" by now. Word 2 has to be read again, both to match the offers
    // and to let the not-carrying replies name the goods.
    g.empty_word();
    g.crop_word(2);
    for (const Offer& o : offers) {
        if (!g.is(o.word)) continue;
        if (!has(g, o.object)) {
            g.reply(o.not_carrying);
        } else {
            if (o.plain)
                g.print("%s", o.answer);
            else
                g.say("%s", o.answer);
            if (o.price != 0) {
                // The sum is computed as int and cast back to the 16-bit purse: with 10 gold, the
                // necklace makes it 10 + 14 = 24.
                g.coins = static_cast<int16_t>(g.coins + o.price);
                // The coins are an object as well as a number. talk_blacksmith takes the object
                // out of play when he empties the purse, so a sale has to put it back in the
                // hero's hands.
                g.place(obj::coins) = carried;
                // Once sold, the thing fails the carried test, so offering it again gets the
                // not-carrying reply and no second payment.
                g.place(o.object) = out_of_play;
            }
        }
        return;
    }
}

// ---------------------------------------------------------------- use

// One row of a chapter's use: the thing used (word 2) and what it is used on (word 4).
struct UseRow {
    const char* word;
    // A function rather than an object number, because being at hand differs by row: most things
    // must be carried, the lever must be in the room, and "hammer" stands for either of two
    // objects.
    bool (*present)(Part3&);  // the thing is at hand
    const char* not_at_hand;
    const char* target;
    int target_object;  // must be here; 0: the effect looks for itself
    const char* absent;
    void (*effect)(Part3&);
};

bool has_flower(Part3& g) { return has(g, obj::flower); }
bool has_eye(Part3& g) { return has(g, obj::eye); }
// The player types "hammer" for the plain and the silver one alike, so either passes here. strike
// then finds out which of them is meant.
bool has_a_hammer(Part3& g) { return has(g, obj::hammer) || has(g, obj::silver_hammer); }
bool has_sword(Part3& g) { return has(g, obj::sword); }
bool has_key(Part3& g) { return has(g, obj::key); }
bool has_wand(Part3& g) { return has(g, obj::wand); }
bool has_staff(Part3& g) { return has(g, obj::staff); }
bool lever_here(Part3& g) { return g.here(obj::lever); }
bool has_pendant(Part3& g) { return has(g, obj::pendant); }

const char* const no_such = "There is no%s here.";

// The ancient texts: only silver breaks the Thulgar's eye, and only on the boulder.
void strike(Part3& g) {
    // The plain hammer leaves play when the blacksmith silvers it, so its being in play still
    // means the silver one has not been made. This test comes before the boulder's, which is why
    // the hammer row has 0 as its target object.
    if (g.place(obj::hammer) != out_of_play) {
        g.print("You hit the boulder with the hammer, nothing happens.");
        return;
    }
    if (!g.here(obj::boulder)) {
        // use_rows has already matched word 4, so the buffer holds " boulder" and the reply reads
        // "There is no boulder here."
        g.reply(no_such);
    } else if (g.place(obj::eye) == out_of_play) {
        g.print("You strike the eye with the silver hammer, and true to the ancient texts\n"
                "the eye shatters into thousands of pieces.");
        // For the eye, out_of_play and destroyed are different stages: out_of_play means laid on
        // the boulder, destroyed means shattered. The Archcleric waits for destroyed before he
        // moves the story on, and a second blow finds nothing to break.
        g.place(obj::eye) = Part3::destroyed;
        g.place(obj::flower) = Part3::destroyed;
    } else {
        g.print("You hit the boulder with the hammer, nothing happens.");
    }
}

// The machine on the second floor is a transporter to the observatory.
void transport(Part3& g) {
    g.print("As you pull the lever a great whirring sound starts from inside the machine\n"
            "and grows louder and louder, until the whole floor shakes. Then it stops dead\n"
            "with a small \"ping\", like an oven that has finished its baking. A blinding\n"
            "flash fills the room and you shut your eyes tight. When you open them again\n"
            "the room has gone and you stand somewhere else entirely: the machine was a\n"
            "transporter.");
    // The wait lets the text be read before the hero is moved. Room 60 is where talk_jade and
    // talk_vorgalix expect him.
    g.press_any_key();
    g.current_location = 60;
}

const UseRow use_ii[] = {
    {" flower", has_flower, "You are not carrying%s.", " boulder", obj::boulder, no_such,
     +[](Part3& g) {
         g.print("You place the flower on the boulder.");
         g.place(obj::flower) = out_of_play;
     }},
    {" eye", has_eye, "You are not carrying a%s.", " boulder", obj::boulder, no_such,
     +[](Part3& g) {
         g.print("You place the thulgar eye on the boulder.");
         // Laying the eye down takes it out of play instead of dropping it in the room. This is
         // the state strike looks for, so the eye must be placed before the hammer is used.
         g.place(obj::eye) = out_of_play;
     }},
    {" hammer", has_a_hammer, "You are not carrying a%s.", " boulder", 0, no_such, strike},
};

const UseRow use_iii[] = {
    {" sword", has_sword, "You are not carrying a%s.", " twine", obj::twine, no_such,
     +[](Part3& g) {
         g.place(obj::twine) = out_of_play;
         // talk_troll and talk_goat test these places for out_of_play to tell that the pair has
         // gone. Both must change together with the twine, and the entry for room 34, the bridge,
         // changes in the same step.
         g.place(obj::troll) = out_of_play;
         g.place(obj::goat) = out_of_play;
         g.location_array[34] = 2;
         g.print("The goat, now free from its master and future consumer, runs off over bridge\n");
         g.print("butting the troll into the ravine below.\n");
     }},
    {" key", has_key, "You are not carrying a%s.", " door", obj::door, no_such,
     +[](Part3& g) {
         // The key is used up, so a second attempt at the door ends in the not-carrying reply.
         g.place(obj::key) = out_of_play;
         g.status[3] = 2;
         g.print("You unlock the door");
     }},
};

const UseRow use_iv[] = {
    {" wand", has_wand, "You are not carrying a%s.", " trapdoor", obj::trapdoor, no_such,
     +[](Part3& g) {
         g.status[1] = 1;
         g.print("The trapdoor falls open.");
         g.location_array[57] = 48;
     }},
    {" staff", has_staff, "You are not carrying a%s.", " machine", obj::machine, no_such,
     +[](Part3& g) {
         g.place(obj::staff) = out_of_play;
         g.print("You insert the staff into a hole, the machine now has a lever.");
         // The machine has just been found in this room, so the lever appears beside it. The
         // lever's own row needs both to be here, which makes inserting the staff the step before
         // transport.
         g.place(obj::lever) = g.current_location;
     }},
    {" lever", lever_here, "There arn't and%s here.", " machine", obj::machine, no_such, transport},
    {" pendant", has_pendant, "YoU ArE NoT CaRrYiNg A%s.", " vorgalix", obj::vorgalix, "Vorgalix is not%s here.",
     +[](Part3& g) {
         g.print("Vorgalix appears to weaken.");
         // attack reads this flag: with 1 the sword wins the game, otherwise the hero is thrown
         // back. The pendant is not used up.
         g.status[0] = 1;
     }},
};

// The first row whose word is word 2 decides. A wrong target is refused even right
// after a not-at-hand reply, and then the two stand on one line.
void use_rows(Part3& g, std::span<const UseRow> rows) {
    // At most one row is handled, unlike in give_rows, so a target word can't be taken for a
    // second object. Falling out of the loop means no row knew word 2.
    for (const UseRow& row : rows) {
        if (!g.is(row.word)) continue;
        bool miss = false;
        if (!row.present(g)) {
            g.reply(row.not_at_hand);
            // The target is still read after a miss, but the effect is blocked. In chapter three
            // without the key, "use key on door" gives just the not-carrying reply, while "use key
            // on troll" adds the use_error message.
            miss = true;
        }
        g.empty_word();
        g.crop_word(4);
        if (!g.is(row.target)) {
            g.use_error();
        } else if (!miss) {
            // A target object of 0 skips the presence test, so such an effect must report a
            // missing target itself, as strike does.
            if (row.target_object != 0 && !g.here(row.target_object))
                g.reply(row.absent);
            else
                row.effect(g);
        }
        return;
    }
    g.print("I cannot do that.");
}

// ---------------------------------------------------------------- read

struct ReadRow {
    const char* word;
    int object;
    // Chooses between here and has in readitem. The plaque and the writings are read in their
    // room; the other rows need the object in hand.
    bool lying_here;  // read where it lies (else it must be carried)
    void (*text)(Part3&);
};

const ReadRow readings[] = {
    {" plaque", obj::plaque, true, +[](Part3& g) { g.print("\"The Monastery of Lost Souls\""); }},
    // The holy writings calm the reader, and the underling wants his book again.
    {" writings", obj::writings, true,
     +[](Part3& g) {
         g.print("As you read the ancient words you are calmed and tranquil.");
         // Two flags change together: status[2] makes the underling stop turning the hero away as
         // uneducated, and status[4] at 1 makes him ask for his book and accept the librum.
         g.status[2] = 1;
         g.status[4] = 1;
     }},
    {" librum", obj::librum, false,
     +[](Part3& g) {
         g.print("The introduction reads\n"
                 "\"Welcome, reader, to this compendium of the ten most blasphemous books,\n"
                 "bound in human skin and written in human blood. Do try not to drool.\"");
     }},
    {" tome", obj::tome, false, +[](Part3& g) { g.about(); }},
    {" volume", obj::volume, false,
     +[](Part3& g) { g.print("A disclaimer an the cover reads:\n\"This book is not to be taken seriously.\""); }},
    {" manual", obj::manual, false, +[](Part3& g) { g.print("Try going out and not playing this game."); }},
    {" diary", obj::diary, false,
     +[](Part3& g) {
         g.print("You flick through a few pages, you stop on the 10th May.\n");
         g.say("\"Toothache again. Turned three minions into newts; it did not help.\"\n\r");
         g.say("\"Dentist says I must stop gnawing on the bones of my enemies. Fool.\"\n\r");
         g.print("Not much of a social life for a would-be ruler of the world.");
     }},
    {" scroll", obj::scroll, false, +[](Part3& g) { g.print("Goblin your food is bad for your elf."); }},
    {" parchment", obj::parchment, false,
     +[](Part3& g) {
         g.print("The ancient text details how immortals can be destroyed. It says\n"
                 "\t\"Three things shall bring the deathless low:\n"
                 "\t Find first the flower of the black lotus,\n"
                 "\t Then find the guise in which his heart doth hide,\n"
                 "\t And with a hammer of silver, break that heart.\"");
     }},
    {" jottings", obj::jottings, false,
     +[](Part3& g) {
         g.print("The only words you are able to make out are.");
         g.print("\"Veni Vidi Vomiti\"");
     }},
    {" letter", obj::letter, false,
     +[](Part3& g) { g.print("It details your quest to save Queen Jade, and destroy the evil Vorgalix."); }},
    {" pass", obj::pass, false, +[](Part3& g) { g.print("It reads\n\"Member of the Merchants Guild.\""); }},
};

}  // namespace

// ---------------------------------------------------------------- give

void Part3::give() {
    // Word 2 has to be in the buffer before the chapter's function runs, because each one starts
    // by comparing it. Later chapters print nothing.
    crop_word(2);
    switch (chapter()) {
    case 1: give_part_i(); break;
    case 2: give_part_ii(); break;
    default: break;  // nobody beyond the city takes anything
    }
}

void Part3::give_part_i() { give_rows(*this, give_i); }

// First the letter for the archcleric, then, whatever came of it, the merchant's trade.
void Part3::give_part_ii() {
    // After "give letter to archcleric" the merchant's code reads word 4 again, finds no "
    // merchant" and stays silent. "give letter to merchant" passes through here without an answer
    // and gets its reply from the offers.
    if (is(" letter")) {
        if (!has(*this, obj::letter)) {
            print("You are not carrying a%s", word);
        } else {
            empty_word();
            crop_word(4);
            if (is(" archcleric")) {
                // Presence is tested before the eye, so his refusal is heard only in his company.
                // talk_archcleric plays the chapter's closing scene, and the shattered eye is the
                // condition for it, as it is when he is merely talked to.
                if (!here(obj::archcleric))
                    print("I do not see the Archcleric here.");
                else if (place(obj::eye) == Part3::destroyed)
                    talk_archcleric();
                else
                    say("\"You must complete you mission first.\"\n\r");
            }
        }
    }
    sell_to_merchant(*this);
}

// ---------------------------------------------------------------- use

void Part3::use() {
    crop_word(2);
    switch (chapter()) {
    case 1: use_part_i(); break;
    case 2: use_part_ii(); break;
    case 3: use_part_iii(); break;
    // Chapter four shares the default, so any chapter number other than 1 to 3 uses the tower's
    // rows.
    default: use_part_iv(); break;
    }
}

// Refuses without looking at either word, since no use row exists for the monastery.
void Part3::use_part_i() { print("You cannot do that."); }
void Part3::use_part_ii() { use_rows(*this, use_ii); }
void Part3::use_part_iii() { use_rows(*this, use_iii); }
void Part3::use_part_iv() { use_rows(*this, use_iv); }

// ---------------------------------------------------------------- read

void Part3::readitem() {
    crop_word(2);
    for (const ReadRow& r : readings) {
        if (!is(r.word)) continue;
        // One table serves every chapter, so what can be read depends on where the object is and
        // not on the chapter.
        bool can = r.lying_here ? here(r.object) : has(*this, r.object);
        if (can)
            r.text(*this);
        else
            print("I cannot see the%s here", word);
        return;
    }
    print("That cannot be read.");
}

// ---------------------------------------------------------------- attack

void Part3::attack() {
    // The tests run from the general to the particular, and the first that fails gives the answer:
    // the right name, Vorgalix in the room, the sword in hand, and last whether the pendant has
    // weakened him.
    crop_word(2);
    if (!is(" vorgalix")) {
        print("Attacking that would be a futile waste of my energy and time.");
    } else if (!here(obj::vorgalix)) {
        print("Vorgalix is not here!");
    } else if (!has(*this, obj::sword)) {
        print("And what, am I supposed to attack Vorgalix with?");
    } else if (status[0] == 1) {
        print("You raise your sword to Vorgalix and strike. Vorgalix, already weakened\n"
              "by your quest, staggers, collapses to the floor and vanishes, leaving\n"
              "nothing behind but his robes. You turn, and Jade runs into your arms.\n");
        print("\n\n\n\n\t\t\t\t[THE END]");
        // Holds the ending on the screen until a key is pressed, because the next line leaves the
        // game.
        getch();
        // The game ends by exception, so no caller between here and the handler goes on with the
        // turn.
        throw GameExit{0};
    } else {
        print("You raise your sword to the Mighty Vorgalix, as you are about to strike, you\n"
              "are thrown back by the power of Vorgalix's magic.\n");
    }
}

}  // namespace kest
