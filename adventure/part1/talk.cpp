// Give and talk: where part one's characters pay out, and their little menus.
#include <cstring>

#include "part1.h"

namespace kest {

namespace {

// One row of a give handler: the object handed over, the target who takes it, and
// what the trade does. The rows of a chapter are tried one after the other, each on
// what the word buffer holds at that moment (word 2 at first, later word 4 or empty);
// the replies that name the object given name word 2 of the command, whichever row
// prints them.
struct GiveRow {
    // The leading blank belongs to the word: the buffer keeps the blank in front of each word, so
    // a row without it would not match.
    const char* object_word;
    int object;
    const char* not_carrying;  // %s: word 2 of the command
    const char* target_word;
    int target;
    // Called once the object is known to be carried and the target to be here, so an effect tests
    // neither. It has to move the places, set any flag and print the reply itself.
    void (*effect)(Part1& g, const char* given);  // given: word 2
};

// Putting the coin out of play also records that the deal is done: talk_part_ii tests it and then
// offers no menu. The cask goes straight to the player because take_cask refuses it while it
// stands at 14.
void give_coin(Part1& g, const char* given) {
    g.place(obj::coin) = out_of_play;
    g.place(obj::cask) = carried;
    g.print("You give the%s to the Innkeep.\n", given);
    g.print("The Innkeeper gives you the cask.\n");
}

// Only the apple's place changes here. Whether the guard is awake is read from his own place code,
// by take_keys and by talk_part_ii.
void give_apple(Part1& g, const char*) {
    g.place(obj::apple) = out_of_play;
    g.print("You give the apple to the Guard.\n");
}

// Moves the player by setting current_location, without passing through a direction routine.
// Location 48 is still in chapter four (40-49). The texts come before the pause so that they can
// be read before the scene changes.
void give_goatskull(Part1& g, const char* given) {
    g.print("You give the%s to the Genie.\n", given);
    g.print("In return I shall transport you into the Shrine of Destiny!\n");
    g.sleep(5);
    g.place(obj::goatskull) = out_of_play;
    g.current_location = 48;
}

// Flag value 4 marks the trade as done: talk_part_v shows the key menu at 5 and only small talk at
// 4. The red key starts out of play, so it is put directly among the carried objects and needs no
// take.
void give_herbs(Part1& g, const char*) {
    g.place(obj::herbs) = out_of_play;
    g.place(obj::red_key) = carried;
    g.cook_flag() = 4;
    g.print("You give the Herbs to the cook.\n");
    g.print("He thanks you and gives you the red Key");
}

// Same pattern as give_herbs: the lockpicks come into play as carried, and flag value 4 switches
// talk_part_v from the menu to the dismissal.
void give_diamond(Part1& g, const char*) {
    g.place(obj::diamond) = out_of_play;
    g.place(obj::lockpicks) = carried;
    g.leprechaun_flag() = 4;
    g.print("You give the Diamond to the Leprechaun.\n");
    g.print("Thankyou, here are the Lockpicks as agreed.");
}

const GiveRow give_rows_ii[] = {
    {" coin", obj::coin, "You are not carrying a%s", " innkeeper", obj::innkeeper, give_coin},
    {" apple", obj::apple, "You are not carrying an apple.", " guard", obj::guard, give_apple},
};

const GiveRow give_rows_iv[] = {
    {" goatskull", obj::goatskull, "You are not carrying a%s.", " genie", obj::genie, give_goatskull},
};

const GiveRow give_rows_v[] = {
    {" herbs", obj::herbs, "You are not carrying any herbs.", " cook", obj::cook, give_herbs},
    {" diamond", obj::diamond, "You are not carrying a%s.", " leprechaun", obj::leprechaun, give_diamond},
};

// Runs the rows of one chapter against the command, in table order. A row that fails or succeeds
// does not end the loop, so row order matters: each later row is compared with whatever the
// earlier ones left in the word buffer. N is taken from the table, so a new row needs no count
// changed.
template <size_t N>
void give_rows(Part1& g, const GiveRow (&rows)[N]) {
    // Word 2 is saved because empty_word and crop_word below overwrite the buffer that cmdword
    // refers to, while the replies still need the object's name.
    char given[Engine::word_size];
    std::memcpy(given, g.cmdword, sizeof given);
    for (const GiveRow& row : rows) {
        if (!g.is(row.object_word)) continue;
        // Emptied before the carried test, so that after a "not carrying" reply the following rows
        // no longer see word 2.
        g.empty_word();
        if (g.place(row.object) != carried) {
            g.print(row.not_carrying, given);
            continue;
        }
        // In "give coin to innkeeper" the target is word 4, with "to" as word 3, which is not
        // checked.
        g.crop_word(4);
        // On a mismatch word 4 stays in the buffer for the next rows. With the herbs carried but
        // not the diamond, "give herbs to diamond" passes the herbs row, fails on " cook", then
        // matches the diamond row, which prints "You are not carrying a herbs."
        if (!g.is(row.target_word)) continue;
        // A target that is out of play counts as absent too, so a sleeping guard gets this reply
        // even at 21.
        if (!g.here(row.target)) {
            g.print("The%s is not here.", g.cmdword);
            continue;
        }
        row.effect(g, given);
    }
}

// The apology that closes every menu does nothing; so does any key not offered.
const char* const sorry = "2: Sorry for wasting your time.\n";

}  // namespace

// ---------------------------------------------------------------- give

void Part1::give() {
    crop_word(2);
    // The ranges follow the chapter bounds in part1.h. They neither overlap nor leave a gap, so
    // one value picks one branch; a changed bound must be changed in its neighbour as well.
    // Chapters one and three have no trades and just refuse.
    if (l < 8) print("I cannot do that!\n");
    if (l >= 8 && l <= 21) give_part_ii();
    if (l >= 22 && l <= 39) print("I cannot do that!\n");
    if (l >= 40 && l <= 49) give_part_iv();
    if (l >= 50) give_part_v();
}

void Part1::give_part_ii() { give_rows(*this, give_rows_ii); }
void Part1::give_part_iv() { give_rows(*this, give_rows_iv); }
void Part1::give_part_v() { give_rows(*this, give_rows_v); }

// ---------------------------------------------------------------- talk

void Part1::talk() {
    // Word 3, because the command reads "talk to lady"; give and take look at word 2 first.
    crop_word(3);
    if (l < 8) talk_part_i();
    if (l >= 8 && l <= 21) talk_part_ii();
    if (l >= 22 && l <= 39) talk_part_iii();
    if (l >= 40 && l <= 49) talk_part_iv();
    if (l >= 50) talk_part_v();
}

void Part1::talk_part_i() {
    if (is(" lady")) {
        if (here(obj::lady))
            say("\"Save me... Save me...\"");
        else
            print("There is no%s here.\n", cmdword);
        return;
    }
    print("I cannot talk to%s", cmdword);
}

void Part1::talk_part_ii() {
    if (is(" lady")) {
        if (here(obj::lady))
            say("\"Thanks.... sob.... for saving me... sob...\"");
        else
            print("There is no%s here.\n", cmdword);
        return;
    }
    if (is(" innkeeper")) {
        // The innkeeper is tied to location 14 by number, not by his place code. The coin decides
        // the rest: out of play means the cask is paid for, while a coin still lying at 16 or
        // carried leaves the menu open.
        if (current_location != 14) {
            print("No Inn - no Innkeeper");
        } else if (place(obj::coin) == out_of_play) {
            say("\"I'm sorry but were just closing up.\"\n");
        } else {
            print("\nSelect option\n");
            print("1: \"Can I buy the cask\"\n");
            print("%s", sorry);
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') talk_innkeeper();
        }
        return;
    }
    if (is(" guard")) {
        if (current_location != 21) {
            // Location is tested first, so the sleeping reply is heard only at 21. A guard out of
            // play is the same condition that lets take_keys hand over the keys.
            print("The Guard is not here.");
        } else if (place(obj::guard) == out_of_play) {
            print("The guard is a sleep.\n");
        } else {
            print("\nSelect option\n");
            print("1: \"Let me out\"\n");
            print("%s", sorry);
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') say("\"No! Now shut up\"\n");
        }
        return;
    }
    print("I cannot talk to%s", cmdword);
}

void Part1::talk_part_iii() {
    if (is(" ghost")) {
        // Away from his rooms the ghost cannot be spoken to either.
        if (current_location != 35 || !here(obj::ghost)) {
            print("The Ghost is not here.\n");
        } else if (place(obj::bones) == out_of_play) {
            say("\"Thank you for destroying Abduls remains.\"\n");
            say("\"Here is the a magic spell.\"");
            // The spell is handed over without a take, and the ghost leaves play in the same step.
            // That makes this a one-time reward: the next talk fails the here test above and
            // answers that he is not here.
            place(obj::spell) = carried;
            place(obj::ghost) = out_of_play;
        } else {
            print("\nSelect option\n");
            print("1: What can I do for you?\n");
            print("%s", sorry);
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') say("\"Please end my torture, rid the world of Abdul.\"");
        }
        return;
    }
    print("I cannot talk to%s", cmdword);
}

void Part1::talk_part_iv() {
    if (is(" troll")) {
        // Both tests are needed: once the troll's place is no longer 44, talking at the bridge
        // falls to the soliloquy below.
        if (current_location == 44 && here(obj::troll)) {
            print("\nSelect option\n");
            print("1: Ask if can pass the bridge.\n");
            print("%s", sorry);
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') talk_troll();
        } else {
            print("You speak out to any passing troll, but fearing that someone else might\n");
            print("hear, and think you to be mad, you silence yourself.");
        }
        return;
    }
    if (is(" genie")) {
        // The genie starts out of play, inside the bottle, so this stays false until his place
        // becomes the player's location.
        if (here(obj::genie)) {
            print("\nSelect option\n");
            print("1: Is there anything I can do for you?\n");
            print("2: I want my three wishes!\n");
            print("3: Sorry for wasting you time.\n");
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') talk_genie();
            if (talk_option == '2') {
                // One speech split over four calls; the quotation mark opened here is closed in
                // the last, so they must stay together and in order.
                say("\"AARGGHHH!!! Damn three wishes... Ermm...\n");
                say("I'm all out of wishes, the last master used them all up. To grant any\n");
                say("more I must make a sacrifice at the shrine, and for that I need a part\n");
                say("of a dead animal.\"\n");
            }
        } else {
            print("There is no%s here.\n", cmdword);
        }
        return;
    }
    print("I cannot talk to%s", cmdword);
}

void Part1::talk_part_v() {
    if (is(" cook")) {
        if (current_location != 52) {
            print("There is no%s here.\n", cmdword);
        } else if (cook_flag() == 5) {
            print("\nSelect option\n");
            print("1: Ask if you can have the key.\n");
            print("%s", sorry);
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') talk_cook();
        } else if (cook_flag() == 4) {
            say("\"The weathers good for the time of year.\"");
        }
        return;
    }
    if (is(" leprechaun")) {
        if (current_location != 56) {
            print("There is no%s here.\n", cmdword);
        } else if (leprechaun_flag() == 5) {
            print("\nSelect option\n");
            print("1: Ask if you can have the lockpicks.\n");
            print("2: Ask for your pot of gold.\n");
            print("3: Sorry for wasting your time.\n");
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') talk_leper();
            if (talk_option == '2') {
                say("Err... hum...\n");
                delay(10);
                say("\"Seem to have left it at home, however I'll give you these lockpicks if you can\n");
                say("find my diamond.\"\n");
            }
        } else if (leprechaun_flag() == 4) {
            say("\"Go away! I have nothing more for you!\"");
        }
        return;
    }
    if (is(" jade")) {
        if (here(obj::jade)) {
            print("\nSelect option\n");
            print("1: Hi how are you?\n");
            print("2: You're ALIVE!!!\n");
            print("3: Sorry for wasting you time.\n");
            int16_t talk_option = static_cast<int16_t>(getch());
            if (talk_option == '1') talk_jade();
            if (talk_option == '2') {
                say("\"Have you got a key or something to get me out?\"\n");
                // Carrying the lockpicks only changes her answer; nothing is unlocked here.
                if (place(obj::lockpicks) == carried)
                    say("\"You have somelock picks! Hurry, Iqthaqua said he would return soon\"\n");
                else
                    say("\"Hurry and find something... Quick!\"\n");
            }
        } else {
            print("Jade is not here.\n");
        }
        return;
    }
    print("I cannot talk to%s", cmdword);
}

// ---------------------------------------------------------------- the answers

// The innkeeper haggles over the cask; it always happens in his tavern.
void Part1::talk_innkeeper() {
    // Two rounds of keys. In the first, '2' buys at once, '1' leads to the second round, and any
    // other key ends the talk with nothing bought.
    say("\"It'll cost you 3 gold...\"\n");
    print("\nReply:\n1: 3 GOLD!!!, damn... I'll see you later\n");
    print("2: I'll give you 1 Gold..\n");
    int16_t talk_option = static_cast<int16_t>(getch());
    if (talk_option == '2') {
        buy_cask();
    } else if (talk_option == '1') {
        say("\"No, you're supposed to haggle. I offer 3 Gold and you're supposed\n");
        say("to haggle me down to a lower price.\"\n");
        print("\nReply:\n1: Ok... 1 Gold.\n2: But I don't want to haggle.\n");
        int16_t talk_option1 = static_cast<int16_t>(getch());
        // Unlike the other menus, only '2' declines here; every other key, not just '1', goes on
        // to buy_cask.
        if (talk_option1 == '2')
            say("\"Forget it then\"\n");
        else
            buy_cask();
    }
}

void Part1::talk_troll() { say("\"It'll cost ye four bits of gold.\""); }

// A hint for the goatskull row of give_rows_iv, which does the actual moving. No state changes, so
// it can be asked again.
void Part1::talk_genie() {
    say("\"Sure, I need a part of a dead animal to be able to grant more wishes\n");
    say("If you find something then I'll let you into the shrine of Destiny.\"");
}

// Leaves the cook's flag at 5, so the menu returns until the herbs are given.
void Part1::talk_cook() { say("\"If you find some foodstuffs...\""); }

void Part1::talk_leper() {
    // Having the diamond only changes the offer. The exchange itself waits for the give command
    // and give_diamond.
    if (place(obj::diamond) == carried) {
        say("\"NO! They're mine.\"\n");
        delay(500);
        say("\"Thats an lovely jewel!\nFor that jewel I'll give you these Lockpicks.\"\n");
    } else {
        say("\"To get them, I want a fair price paid.\"\n");
    }
}

void Part1::talk_jade() { say("\"I'm fine... NOW GET ME OUT OF HERE!!!\"\n"); }

}  // namespace kest
