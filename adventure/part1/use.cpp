// Use, open and wear.
//
// "use X on Y": each chapter has a short list of pairs, tried in order by word 2 (X);
// the first row whose word equals it decides, and no later row is tried. X must be
// carried; then word 4 (Y, word 3 is never looked at) is put into the word buffer in
// place of X and compared with the row's target. A wrong target always gets the
// engine's "does not work" reply, even right after a not-carrying reply, and then the
// two stand on one line.
#include <span>

#include "part1.h"

namespace kest {
namespace {

struct UseRow {
    const char* word;  // word 2
    int object;        // the object of word 2, which must be carried
    const char* not_carrying;
    const char* target;  // word 4
    // A refusal made before the presence test; prints its reply and answers true.
    bool (*refuses)(Part1&);
    int present;  // the object of word 4, which must lie here
    const char* absent;
    void (*effect)(Part1&);  // the success text and the changes
};

void use_rows(Part1& g, std::span<const UseRow> rows, const char* no_match) {
    for (const UseRow& row : rows) {
        if (!g.is(row.word)) continue;
        bool miss = false;
        if (g.place(row.object) != carried) {
            g.reply(row.not_carrying);
            miss = true;
        }
        g.empty_word();
        g.crop_word(4);
        if (!g.is(row.target)) {
            g.use_error();
        } else if (!miss) {
            if (row.refuses && row.refuses(g)) return;
            if (!g.here(row.present))
                g.reply(row.absent);
            else
                row.effect(g);
        }
        return;
    }
    if (no_match) g.print("%s", no_match);
}

const char* const not_carrying = "You are not carrying%s.";
const char* const not_carrying_a = "You are not carrying a%s.";
const char* const not_carrying_any = "You are not carrying any%s.";

// ---- chapter I: Kallamehr Tower ----

const UseRow use_i[] = {
    {" repellant", obj::repellant, not_carrying, " taranchulas", nullptr, obj::taranchulas,
     "There are no%s here.",
     +[](Part1& g) {
         g.reply("You cautiously spray the repellant in the direction of the%s.\n"
                 "The repellant hisses as it eats away at the spiders' exo-skeletons,\n"
                 "and one by one they curl up, twitch and are still. Lady Caroline\n"
                 "steps carefully over what is left of them.\n"
                 "\n");
         g.delay(50);
         g.print("\"Thank you, kind stranger, you have saved my life!\" she says,\n"
                 "and she hurries down the stairs and out of the tower.");
         g.place(obj::repellant) = out_of_play;
         g.place(obj::taranchulas) = out_of_play;
         g.place(obj::lady) = 8;
     }},
};

// ---- chapter II: the city ----

const UseRow use_ii[] = {
    // The climb up the Statue of Justice: the text and the key come first.
    {" rope", obj::rope, not_carrying, " statue", nullptr, obj::statue, "There is no%s here.",
     +[](Part1& g) {
         g.print("You tie the rope so that there is a loop at one end. Then you\n"
                 "throw the loop high up at the statue, where it catches on her\n"
                 "outstretched arm. You give it a good tug, it holds, and hand over\n"
                 "hand you climb up to the top of the statue.");
         g.press_any_key();
         g.place(obj::rope) = out_of_play;
         g.location_array[11] = 36;
         g.current_location = 15;
     }},
    {" keys", obj::keys, not_carrying, " lock", nullptr, obj::cell_lock, "There is no%s here.",
     +[](Part1& g) {
         g.place(obj::keys) = out_of_play;
         g.location_array[21] = 4;
         g.print("You unlock the prison door, you can now go south.\n");
     }},
};

// ---- chapter III: the "Twice Shy" ----

const UseRow use_iii[] = {
    {" rope", obj::rope, not_carrying, " mast", nullptr, obj::mast, "There are no%s here.",
     +[](Part1& g) {
         g.place(obj::rope) = out_of_play;
         g.location_array[23] = 58;
         g.print("You tie the rope to the mast, you can now go down.");
     }},
    // The iron key is no magical key: at the magic door it is refused before anything
    // else is looked at.
    {" key", obj::iron_key, not_carrying_a, " door",
     +[](Part1& g) {
         if (g.current_location != 33) return false;
         g.print("You need magic to pass through this door, and as this is not a magical key\n"
                 "you cannot unlock the door.");
         return true;
     },
     obj::ship_door, "There is no%s here.",
     +[](Part1& g) {
         g.ship_door_flag() = 0;
         g.place(obj::iron_key) = out_of_play;
         g.print("You unlock the door.");
     }},
    {" spell", obj::spell, not_carrying_a, " door", nullptr, obj::magic_door, "There is no%s here.",
     +[](Part1& g) {
         g.place(obj::magic_door) = out_of_play;
         g.place(obj::spell) = out_of_play;
         g.location_array[33] = 34;
         g.print("You cast the spell and the magic door disappears.");
     }},
    // Setting sail for the island needs the helmet on the head.
    {" map", obj::map, not_carrying_a, " wheel", nullptr, obj::wheel, "There is no%s here.",
     +[](Part1& g) {
         if (g.place(obj::helmet) != worn) {
             g.print("The sea voyage could be long and dangerous, you need something that\n"
                     "would offer protection.\n");
             return;
         }
         g.place(obj::map) = out_of_play;
         g.cut_scene_partiii_end();
     }},
};

// ---- chapter IV: the island ----

const UseRow use_iv[] = {
    {" dagger", obj::dagger, not_carrying_a, " twine", nullptr, obj::twine, "There is no%s here.",
     +[](Part1& g) {
         g.place(obj::dagger) = out_of_play;
         g.place(obj::twine) = out_of_play;
         g.place(obj::troll) = out_of_play;
         g.place(obj::goat) = out_of_play;
         g.location_array[44] = 10;
         g.print("The goat, now free from its master and future consumer, runs off over bridge\n");
         g.print("butting the troll into the ravine below.");
     }},
};

// ---- chapter V: Iqthaqua's castle ----

const UseRow use_v[] = {
    {" key", obj::red_key, not_carrying_a, " door", nullptr, obj::castle_door, "There is no lock here.",
     +[](Part1& g) {
         g.castle_door_flag() = 0;
         g.place(obj::red_key) = out_of_play;
         g.reply("You unlock the%s\n");
     }},
    {" hammer", obj::hammer, not_carrying_a, " gong", nullptr, obj::gong, "There is no%s here.",
     +[](Part1& g) {
         g.drawbridge_flag() = 0;
         g.place(obj::hammer) = out_of_play;
         g.location_array[50] = 2;
         g.print("The drawbridge opens.\n");
         g.print("The drawbridge leads eastwards into the castle.");
     }},
    // Picking the lock of Jade's cell brings the Wind Lord himself.
    {" lockpicks", obj::lockpicks, not_carrying_any, " lock", nullptr, obj::sturdy_lock, "There is no%s here.",
     +[](Part1& g) {
         g.place(obj::iqthaqua) = g.current_location;
         g.place(obj::lockpicks) = out_of_play;
         g.print("You insert the lockpicking tool into the lock, but as\n");
         g.print("you do so, the evil wind lord \"Iqthaqua\" appears\n");
     }},
    // The pendulum weakens him for the last fight.
    {" pendulum", obj::pendulum, not_carrying_any, " iqthaqua", nullptr, obj::iqthaqua,
     "Iqthaqua is not here.",
     +[](Part1& g) {
         g.place(obj::pendulum) = out_of_play;
         g.print("As you hold the Pendulum up to Iqthaqua he appears to weaken\n");
         g.print("as this happens you feel a new strength building inside you.\n");
     }},
};

// "open X": each chapter's words, tried in order; the first equal word decides.
struct OpenRow {
    const char* word;
    void (*open)(Part1&);
};

void open_rows(Part1& g, std::span<const OpenRow> rows) {
    for (const OpenRow& row : rows) {
        if (!g.is(row.word)) continue;
        row.open(g);
        return;
    }
    g.print("I cannot open that.");
}

bool here_or_carried(Part1& g, int k) { return g.here(k) || g.place(k) == carried; }

const OpenRow open_i[] = {
    {" box",
     +[](Part1& g) {
         if (!here_or_carried(g, obj::box)) {
             g.reply("I cannot find a%s to open!");
             return;
         }
         g.reply("You open the%s\n");
         g.delay(10);
         g.reply("You find a scroll inside the%s");
         g.place(obj::scroll) = carried;
         g.place(obj::box) = out_of_play;
     }},
};

const OpenRow open_iii[] = {
    // The ship's door at 37 and the magic door at 33; nowhere else is there a door.
    {" door",
     +[](Part1& g) {
         if (g.current_location == 37) {
             if (g.ship_door_flag() == 1) {
                 g.print("The door is already open!");
             } else if (g.ship_door_flag() == 0) {
                 g.ship_door_flag() = 1;
                 g.location_array[37] = 37;
                 g.print("You open the door.\n");
                 g.print("The door leads to the south.");
             } else if (g.ship_door_flag() == 2) {
                 g.print("The door is locked.");
             }
         } else if (g.current_location == 33 && g.here(obj::magic_door)) {
             g.print("The door is sealed by magic.");
         } else {
             g.reply("I cannot find a%s to open!");
         }
     }},
};

const OpenRow open_iv[] = {
    {" door",
     +[](Part1& g) {
         if (g.here(obj::shrine_door))
             g.reply("You try hard to open the%s of the Shrine of Destiny, but you are unsuccesful.\n");
         else
             g.reply("I cannot find a%s to open!");
     }},
    // The genie in the bottle, who will want the goatskull.
    {" bottle",
     +[](Part1& g) {
         if (!here_or_carried(g, obj::bottle)) {
             g.reply("I cannot find a%s to open!");
             return;
         }
         g.reply("You open the%s\n");
         g.print("As you open the bottle the mist escapes. It takes the form of a Genie.\n");
         g.place(obj::genie) = g.current_location;
         g.place(obj::bottle) = out_of_play;
     }},
};

const OpenRow open_v[] = {
    // The secret door behind the bookcase at 53, then the castle door at 57.
    {" door",
     +[](Part1& g) {
         if (g.here(obj::secret_door)) {
             if (g.secret_door_flag() == 1) {
                 g.print("The door is already open!");
             } else if (g.secret_door_flag() == 0) {
                 g.secret_door_flag() = 1;
                 g.location_array[53] = 10;
                 g.print("You open the secret door.\n");
                 g.print("The door leads to the east.");
             }
         } else if (g.here(obj::castle_door)) {
             if (g.castle_door_flag() == 2) {
                 g.print("The door is locked.");
             } else if (g.castle_door_flag() == 1) {
                 g.print("The door is already open!");
             } else if (g.castle_door_flag() == 0) {
                 g.castle_door_flag() = 1;
                 g.location_array[57] = 14;
                 g.print("You open the door.\n");
                 g.print("The door leads to the south.");
             }
         } else {
             g.reply("I cannot find a%s to open!");
         }
     }},
};

}  // namespace

void Part1::use() {
    crop_word(2);
    switch (chapter()) {
    case 1: use_part_i(); break;
    case 2: use_part_ii(); break;
    case 3: use_part_iii(); break;
    case 4: use_part_iv(); break;
    default: use_part_v(); break;
    }
}

void Part1::use_part_i() { use_rows(*this, use_i, "I cannot do that."); }
void Part1::use_part_ii() { use_rows(*this, use_ii, "I cannot do that."); }
void Part1::use_part_iii() { use_rows(*this, use_iii, "I cannot do that."); }
void Part1::use_part_iv() { use_rows(*this, use_iv, "I cannot do that."); }
void Part1::use_part_v() { use_rows(*this, use_v, "I cannot do that."); }

void Part1::openitem() {
    crop_word(2);
    switch (chapter()) {
    case 1: open_part_i(); break;
    case 2: print("I cannot do that!\n"); break;
    case 3: open_part_iii(); break;
    case 4: open_part_iv(); break;
    default: open_part_v(); break;
    }
}

void Part1::open_part_i() { open_rows(*this, open_i); }
void Part1::open_part_iii() { open_rows(*this, open_iii); }
void Part1::open_part_iv() { open_rows(*this, open_iv); }
void Part1::open_part_v() { open_rows(*this, open_v); }

// The helmet is the only thing that can be worn.
void Part1::wear() {
    crop_word(2);
    if (!is(" helmet")) {
        print("You wear%s but fearing that you look like a fool you remove it.", cmdword);
        return;
    }
    int16_t& helmet = place(obj::helmet);
    if (helmet == worn) {
        print("You are already wearing it!");
    } else if (helmet > 0) {
        print("You are not carrying a helmet.");
    } else if (helmet == carried) {
        helmet = worn;
        print("You place the helmet on your head.");
    }
}

}  // namespace kest
