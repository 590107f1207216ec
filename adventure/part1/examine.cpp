// Examine, read, eat and the hidden verb.
//
// Each chapter's examine handler is a list of rows tried in order: the first row whose
// word equals the word buffer decides. A row shows its description when its object is
// where the row wants it, and its not-found reply otherwise. Every reply is printed as
// a format with the word buffer (word 2, leading blank and all) as its argument.
#include <span>

#include "part1.h"

namespace kest {
namespace {

// Where a row's object must be for its description to show.
enum class Found {
    here_or_carried,
    here,
    here_carried_or_worn,
    by_row,  // the row looks at the world itself and prints its own replies
};

struct ExamineRow {
    const char* word;
    const char* other_word;  // a second word for the same object, or null
    int object;
    Found found;
    const char* description;  // printed first when found (may be null)
    const char* not_found;
    void (*then)(Part1&);  // what happens after the description (may be null)
};

bool found(Part1& g, const ExamineRow& row) {
    int16_t where = g.place(row.object);
    switch (row.found) {
    case Found::here_or_carried: return where == g.current_location || where == carried;
    case Found::here: return where == g.current_location;
    case Found::here_carried_or_worn:
        return where == g.current_location || where == carried || where == worn;
    case Found::by_row: return true;
    }
    return false;
}

void examine_rows(Part1& g, std::span<const ExamineRow> rows) {
    for (const ExamineRow& row : rows) {
        bool match = g.is(row.word);
        if (!match && row.other_word) match = g.is(row.other_word);
        if (!match) continue;
        if (row.found == Found::by_row) {
            row.then(g);
        } else if (found(g, row)) {
            if (row.description) g.reply(row.description);
            if (row.then) row.then(g);
        } else {
            g.reply(row.not_found);
        }
        return;
    }
    g.print("I cannot see \"%s\" here.", g.cmdword);
}

const char* const pendant_text = "Its a mysterious, magical looking Pendant.";

// ---- chapter I: Kallamehr Tower ----

const ExamineRow examine_i[] = {
    {" rope", nullptr, obj::rope, Found::here_or_carried, "The rope is sturdy", "I cannot find%s.", nullptr},
    {" pendant", nullptr, obj::pendant, Found::here_or_carried, pendant_text, "I cannot find%s.", nullptr},
    {" wizard", nullptr, obj::wizard, Found::here_or_carried, "He is dead.", "I cannot find%s.", nullptr},
    {" caroline", " lady", obj::lady, Found::here_or_carried, "A real fit bird", "I cannot find%s.", nullptr},
    {" repellant", nullptr, obj::repellant, Found::here_or_carried,
     "The label says \"ACME Arachnid Destroyer\".", "I cannot find%s..", nullptr},
    {" taranchulas", nullptr, obj::taranchulas, Found::here_or_carried, "Oooh, I hate spiders!",
     "I cannot find%s..", nullptr},
    // The box turns up beside the baron every time he is looked at, wherever it was.
    {" baron", nullptr, obj::baron, Found::here_or_carried,
     "He is dead.\nIqthaqua, who is flying off into the distance killed him.\n", "I cannot find%s..",
     +[](Part1& g) {
         g.print("You find a box.");
         g.place(obj::box) = g.current_location;
     }},
    {" box", nullptr, obj::box, Found::here_or_carried, "It is closed.", "I cannot find a%s.", nullptr},
    {" scroll", nullptr, obj::scroll, Found::here_or_carried, "The scroll has some writing on it.",
     "I cannot find%s.", nullptr},
};

// ---- chapter II: the city ----

const ExamineRow examine_ii[] = {
    {" rope", nullptr, obj::rope, Found::here_or_carried, "The rope is sturdy", "I cannot find%s.", nullptr},
    {" scroll", nullptr, obj::scroll, Found::here_or_carried, "The scroll has some writing on it.",
     "I cannot find%s.", nullptr},
    {" cask", nullptr, obj::cask, Found::here_or_carried, "It looks very bouyant.", "I cannot find%s.", nullptr},
    {" lock", nullptr, obj::cell_lock, Found::here, "If you can unlock this you'll be free.",
     "I cannot find%s.", nullptr},
    {" pendant", nullptr, obj::pendant, Found::here_or_carried, pendant_text, "I cannot find%s.", nullptr},
    {" innkeeper", nullptr, obj::innkeeper, Found::here_or_carried, "He looks like an Innkeeper.",
     "I cannot find%s.", nullptr},
    {" guard", nullptr, obj::guard, Found::here, "He looks like a prison guard.", "I cannot find the%s.",
     nullptr},
    {" statue", nullptr, obj::statue, Found::here, nullptr, "I cannot find the%s.",
     +[](Part1& g) {
         if (g.place(obj::sword) == 15)
             g.reply("The%s is holding a sword.");
         else
             g.reply("The%s is not holding a sword.");
     }},
    {" sword", nullptr, obj::sword, Found::here_or_carried,
     "A sword. An engraving on the side says:\n \"Bob's slay-o-matic, one stab and their dead\"",
     "I cannot find%s.", nullptr},
    {" coin", nullptr, obj::coin, Found::here_or_carried, "A Gold coin.", "I cannot find%s.", nullptr},
    {" minotaur", nullptr, obj::minotaur, Found::here_or_carried, "He doesn't look to pleased.",
     "I cannot find%s.", nullptr},
    {" ring", nullptr, obj::ring, Found::here_or_carried, "Its a ring.", "I cannot find%s.", nullptr},
    {" lecturer", nullptr, obj::lecturer, Found::here_or_carried, "He's asleep.", "I cannot find%s.", nullptr},
    {" apple", nullptr, obj::apple, Found::here_or_carried, "The apple seems to be poisoned.",
     "I cannot find%s.", nullptr},
    {" ship", nullptr, obj::ship, Found::here_or_carried, "Its a toy ship. Maybe it floats?",
     "I cannot find%s.", nullptr},
    {" keys", nullptr, obj::keys, Found::here_or_carried, "Keys to the prison cell.", "I cannot find%s.",
     nullptr},
    {" caroline", " lady", obj::lady, Found::here_or_carried, "She is being counselled by her courtiers.",
     "I cannot find%s.", nullptr},
};

// ---- chapter III: the "Twice Shy" ----

const ExamineRow examine_iii[] = {
    {" rope", nullptr, obj::rope, Found::here_or_carried, "The rope is sturdy.", "I cannot find%s.", nullptr},
    {" mast", nullptr, obj::mast, Found::here_or_carried, "It is the main mast of the \"Twice Shy\".",
     "I cannot find%s.", nullptr},
    {" wheel", nullptr, obj::wheel, Found::here_or_carried,
     "Not being the nautical type, you're not sure how to use this.\n But you do know that it steers the ship.",
     "I cannot find the ships%s.", nullptr},
    {" helmet", nullptr, obj::helmet, Found::here_carried_or_worn, "A magical helmet.", "I cannot find the%s.",
     nullptr},
    {" message", nullptr, obj::message, Found::here_or_carried, "Its a message, you want to read it...",
     "I cannot see a%s.", nullptr},
    {" pendant", nullptr, obj::pendant, Found::here_or_carried, pendant_text, "I cannot find%s.", nullptr},
    {" map", nullptr, obj::map, Found::here_or_carried, "A map showing the jungles of Southern Magnamund.",
     "I cannot find a%s.", nullptr},
    {" bones", nullptr, obj::bones, Found::here_or_carried, "A pile of human bones.", "I cannot find a%s.",
     nullptr},
    // The magic door at 33 and the ship's door at 37. At 33 once the spell has taken
    // the magic door away, this says nothing.
    {" door", nullptr, 0, Found::by_row, nullptr, nullptr,
     +[](Part1& g) {
         int16_t magic = g.place(obj::magic_door);
         if ((magic == g.current_location || magic == carried) && g.current_location == 33)
             g.print("The door seems to be locked by magic.");
         if (g.current_location == 37) {
             if (g.ship_door_flag() == 2) g.print("The door is locked.");
             if (g.ship_door_flag() == 1) g.print("The door is open.");
             if (g.ship_door_flag() == 0) g.print("The door is closed.");
         }
         if (g.current_location != 33 && g.current_location != 37) g.reply("I cannot find a%s.");
     }},
    {" water", nullptr, obj::water, Found::here_or_carried, "Holy water.", "I cannot find%s.", nullptr},
    {" ghost", nullptr, obj::ghost, Found::here_or_carried, "He is a ghost.", "I cannot see the%s.", nullptr},
    // The ghost guards the spell while it lies anywhere in his sight, even once he has gone.
    {" spell", nullptr, obj::spell, Found::by_row, nullptr, nullptr,
     +[](Part1& g) {
         if (g.here(obj::spell))
             g.print("The Ghost will not let you see it.");
         else if (g.place(obj::spell) == carried)
             g.print("Standerd, generic magic spell. It will probably work in most magical situations");
         else
             g.reply("I cannot find the%s.");
     }},
    {" bread", nullptr, obj::bread, Found::here_or_carried, "I'm hungry.", "I cannot find%s.", nullptr},
    {" key", nullptr, obj::iron_key, Found::here_or_carried, "Key.", "I cannot find%s.", nullptr},
    {" abdul", nullptr, obj::abdul, Found::here_or_carried, "A Ghost pirate.", "Abdul is not here", nullptr},
};

// ---- chapter IV: the island ----

const ExamineRow examine_iv[] = {
    {" helmet", nullptr, obj::helmet, Found::here_carried_or_worn, "A magical helmet.", "I cannot find the%s.",
     nullptr},
    {" dagger", nullptr, obj::dagger, Found::here_or_carried,
     "It is coverd in rust, it must haave been here for a long time.", "The%s is not here", nullptr},
    {" bottle", nullptr, obj::bottle, Found::here_or_carried, "Its made out of glass, there is a mist inside.",
     "I cannot find the %s.", nullptr},
    {" pendant", nullptr, obj::pendant, Found::here_or_carried, pendant_text, "I cannot find%s.", nullptr},
    {" troll", nullptr, obj::troll, Found::here_or_carried, "He will not move.",
     "You can tell by the lack the smell that the%s is not here.", nullptr},
    {" goat", nullptr, obj::goat, Found::here_or_carried, "He has big horns.", "I cannot see a%s here", nullptr},
    {" twine", nullptr, obj::twine, Found::here_or_carried, "It is holding the goat.",
     "There doesn't seem to be any%s here.", nullptr},
    {" liana", nullptr, obj::liana, Found::here_or_carried, "It is strong a sturdy.",
     "There doesn't seem to be any%s here.", nullptr},
    {" door", nullptr, obj::shrine_door, Found::here_or_carried, "It is locked.",
     "There doesn't seem to be a%s here.", nullptr},
    {" genie", nullptr, obj::genie, Found::here_or_carried, "Its the genie of the bottle.",
     "The Genie is not here.", nullptr},
    {" goatskull", nullptr, obj::goatskull, Found::here_or_carried, "Its the bloody skull from the goat.",
     "I cannot see the%s.", nullptr},
    {" barrier", nullptr, obj::barrier, Found::here_or_carried,
     "You need some magical protection. With the protection you would be\nable to head east.",
     "I cannot find the%s.", nullptr},
    // Looking into the Pendulum of Fate ends the chapter.
    {" pendulum", nullptr, obj::pendulum, Found::here_or_carried, nullptr, "I cannot find the%s.",
     +[](Part1& g) { g.cut_scene_partv_end(); }},
};

// ---- chapter V: Iqthaqua's castle ----

const ExamineRow examine_v[] = {
    {" hammer", nullptr, obj::hammer, Found::here_or_carried, "You are remember a song...", "The%s is not here",
     nullptr},
    {" gong", nullptr, obj::gong, Found::here, "It would make a loud noise if struck.", "I cannot find the %s.",
     nullptr},
    {" drawbridge", nullptr, obj::drawbridge, Found::here, nullptr, "I see no%s here.",
     +[](Part1& g) { g.print(g.drawbridge_flag() != 0 ? "It is up." : "It is down."); }},
    {" cook", nullptr, obj::cook, Found::here_or_carried, "He looks bored.", "The%s is not here.", nullptr},
    {" pendant", nullptr, obj::pendant, Found::here_or_carried, pendant_text, "I cannot find%s.", nullptr},
    {" key", nullptr, obj::red_key, Found::here_or_carried,
     "It has a label attached:\n"
     "\t\"If found, please return this key to its owner,\n"
     "\t Iqthaqua the Evil Wind Lord,\n"
     "\t at his castle in the realm of Entropy.\n"
     "\t A generous reward is NOT offered.\"",
     "There doesn't seem to be a%s here.", nullptr},
    // The secret door at 53 (once the bookcase has given it away) and the castle door
    // at 57. At 53 before the secret door is found, this says nothing.
    {" door", nullptr, 0, Found::by_row, nullptr, nullptr,
     +[](Part1& g) {
         if (g.here(obj::secret_door) && g.current_location == 53)
             g.print("The door is secret, shhh! Don't tell any one.");
         if (g.current_location == 57) {
             if (g.castle_door_flag() == 0) g.print("The door is closed.");
             if (g.castle_door_flag() == 1) g.print("The door is open.");
             if (g.castle_door_flag() == 2) g.print("The door is locked.");
         }
         if (g.current_location != 53 && g.current_location != 57) g.reply("I cannot find a%s.");
     }},
    {" bookcase", nullptr, obj::bookcase, Found::here, nullptr, "There is no%s here.",
     +[](Part1& g) {
         if (g.secret_door_flag() != 3) {
             g.print("You find nothing new.");
         } else {
             g.print("You find a secret door.");
             g.secret_door_flag() = 0;
             g.place(obj::secret_door) = g.current_location;
         }
     }},
    {" diamond", nullptr, obj::diamond, Found::here_or_carried, "A fine diamond.", "I cannot see the%s.",
     nullptr},
    {" skeleton", nullptr, obj::skeleton, Found::here, nullptr, "I cannot find a%s.",
     +[](Part1& g) {
         if (g.place(obj::rod) != carried)
             g.print("He is blocking the exit to the east.");
         else
             g.print("The sekeleton is hiding in the corner.");
     }},
    {" leprechaun", nullptr, obj::leprechaun, Found::here, "He is holding some lockpicks.", "The%s is not here",
     nullptr},
    {" lockpicks", nullptr, obj::lockpicks, Found::here_or_carried, "They might be usefull at picking locks.",
     "I cannot find the%s here.", nullptr},
    {" rod", nullptr, obj::rod, Found::here_or_carried, "It's the inanimate carbon rod!.",
     "I cannot find the%s here.", nullptr},
    {" herbs", nullptr, obj::herbs, Found::here_or_carried, "These%s would be good for cooking.",
     "I cannot find the%s here.", nullptr},
    {" lock", nullptr, obj::sturdy_lock, Found::here, "This is one of the biggest, meanest%ss you have ever seen.",
     "I cannot find the%s here.", nullptr},
    // Jade's picture is shown from the game directory; it leaves a 25-line screen behind.
    {" jade", nullptr, obj::jade, Found::here, nullptr, "I cannot find Jade here.",
     +[](Part1& g) {
         g.start_program(nullptr, "AMAZON.EXE");
         g.textmode(64);
     }},
    {" pendulum", nullptr, obj::pendulum, Found::here_or_carried,
     "The Pendulum of Fate has a clear ring of glass in its center.", "I cannot find the%s.", nullptr},
    {" iqthaqua", nullptr, obj::iqthaqua, Found::here,
     "The Evil Wind Lord Ikthakua, sorry... erm... Ithaka, damn no... never\n"
     "could get the hang of his name... Iqthaqw... Iqthaqua, ah _THAT'S_ it.",
     "I cannot find Iqthaqua here.", nullptr},
};

// The hidden verb: three jokes, no change to anything.
struct JokeRow {
    const char* word;
    int object;
    const char* text;
};

const JokeRow jokes[] = {
    {" jade", obj::jade, "You discover an effective contraceptive - jail bars."},
    {" lady", obj::lady, "She is to upset at the moment."},
    {" lock", obj::sturdy_lock, "Jade says\n\"Do me instead.\""},
};

bool here_or_carried(Part1& g, int k) { return g.here(k) || g.place(k) == carried; }

}  // namespace

void Part1::examine() {
    crop_word(2);
    switch (chapter()) {
    case 1: examine_part_i(); break;
    case 2: examine_part_ii(); break;
    case 3: examine_part_iii(); break;
    case 4: examine_part_iv(); break;
    default: examine_part_v(); break;
    }
}

void Part1::examine_part_i() { examine_rows(*this, examine_i); }
void Part1::examine_part_ii() { examine_rows(*this, examine_ii); }
void Part1::examine_part_iii() { examine_rows(*this, examine_iii); }
void Part1::examine_part_iv() { examine_rows(*this, examine_iv); }
void Part1::examine_part_v() { examine_rows(*this, examine_v); }

// Nothing is read from the island on: chapters IV and V answer read with nothing at all.
void Part1::readitem() {
    crop_word(2);
    switch (chapter()) {
    case 1: read_part_i(); break;
    case 2: read_part_ii(); break;
    case 3: read_part_iii(); break;
    default: break;
    }
}

// The scroll found in the box ends the tower once the spiders are dead and the rope
// is in hand; before that there is no time for reading.
void Part1::read_part_i() {
    if (!is(" scroll")) {
        print("That cannot be read.");
        return;
    }
    if (place(obj::taranchulas) == out_of_play && place(obj::rope) == carried) {
        if (here_or_carried(*this, obj::scroll))
            cut_scene_parti_end();
        else
            print("I cannot see the%s here", cmdword);
    } else {
        if (here_or_carried(*this, obj::scroll))
            print("You are too busy to be reading the scroll.\n");
        else
            print("I cannot see the%s here.", cmdword);
    }
}

// The verse names the three offerings that bring the "Twice Shy".
void Part1::read_part_ii() {
    if (!is(" scroll")) {
        print("That cannot be read.");
        return;
    }
    if (here_or_carried(*this, obj::scroll)) {
        print("The scroll reads:\n"
              "\t\"To follow the wind across the sea,\n"
              "\t cast to the waves these offerings three:\n");
        print("\t\tA ship that never sailed,\n"
              "\t\tA ring from a beast that never failed,\n"
              "\t\tAnd a cask to float where all else has paled.\"");
    } else {
        print("I cannot see the%s here.", cmdword);
    }
}

void Part1::read_part_iii() {
    if (!is(" message")) {
        print("That cannot be read.");
        return;
    }
    if (here_or_carried(*this, obj::message))
        print("The message reads:\n"
              "\t\"Whoever reads this message shall surely die!\"\n"
              "\t\t\t\t\tAbdul");
    else
        print("I cannot see the%s here", cmdword);
}

// The iron key of the ship's door is baked into the bread.
void Part1::eat() {
    crop_word(2);
    if (!is(" bread")) {
        print("The%s cannot be eaten.", cmdword);
        return;
    }
    if (here_or_carried(*this, obj::bread)) {
        print("You eat the bread, you find a key inside it.\n");
        place(obj::iron_key) = carried;
        place(obj::bread) = out_of_play;
    } else {
        print("There is no%s to eat!", cmdword);
    }
}

void Part1::fuck() {
    crop_word(2);
    for (const JokeRow& row : jokes) {
        if (!is(row.word)) continue;
        if (here(row.object))
            print("%s", row.text);
        else
            print("There is no%s here!", cmdword);
        return;
    }
    print("You are not capable of doing that!");
}

}  // namespace kest
