// Take, drop, examine and search, wear and open, and the small verbs of part three.
//
// One handler per verb serves the whole road, monastery to tower. Each handler that
// names an object is a list of rows tried in order; the first row whose word equals
// the word buffer decides. A reply that names the object prints the word buffer,
// leading blank and all, so the texts carry no blank before %s. " hammer" stands for
// both hammers, the plain one and the silver one.
#include <span>

#include "part3.h"

namespace kest {
namespace {

using obj = Part3::obj;

bool has(Part3& g, int k) { return g.place(k) == carried; }
bool here_or_carried(Part3& g, int k) { return g.here(k) || has(g, k); }

// ---------------------------------------------------------------- take

struct TakeRow;
using TakeRule = void (*)(Part3&, const TakeRow&);

void standard_take(Part3& g, const TakeRow& row);

struct TakeRow {
    const char* word;
    int object;
    TakeRule rule = standard_take;
    const char* taken = "You have the%s.";
};

void standard_take(Part3& g, const TakeRow& row) {
    if (g.here(row.object)) {
        g.place(row.object) = carried;
        g.reply(row.taken);
    } else if (has(g, row.object)) {
        g.print("You are already carrying it!");
    } else {
        g.reply("There is no%s here!");
    }
}

void take_boulder(Part3& g, const TakeRow& row) {
    if (g.here(row.object))
        g.reply("The%s is to heavy to move.");
    else
        g.reply("There is no%s here!");
}

// Both hammers answer to " hammer": whichever lies here is picked up, both if both do.
void take_hammers(Part3& g, const TakeRow&) {
    if (has(g, obj::hammer) && !g.here(obj::silver_hammer)) {
        g.print("You are already carrying it!");
        return;
    }
    bool taken = false;
    if (g.here(obj::hammer)) {
        g.place(obj::hammer) = carried;
        g.reply("You have the%s.");
        taken = true;
    }
    if (g.here(obj::silver_hammer)) {
        g.place(obj::silver_hammer) = carried;
        g.reply("You have the%s.");
        taken = true;
    }
    if (taken) return;
    if (has(g, obj::silver_hammer))
        g.print("You are already carrying it!");
    else
        g.reply("There is no%s here!");
}

constexpr TakeRow take_rows[] = {
    {" wine", obj::wine},
    {" librum", obj::librum},
    {" tome", obj::tome},
    {" volume", obj::volume},
    {" manual", obj::manual},
    {" diary", obj::diary},
    {" scroll", obj::scroll},
    {" parchment", obj::parchment},
    {" jottings", obj::jottings},
    {" silver", obj::silver},
    {" boulder", obj::boulder, take_boulder},
    {" pass", obj::pass},
    {" candle", obj::candle},
    {" hammer", obj::hammer, take_hammers},
    {" flower", obj::flower},
    {" hair", obj::hair, standard_take, "You take the%s."},
    {" necklace", obj::necklace},
    {" coins", obj::coins},  // the bag only: the gold counted stays as it is
    {" key", obj::key},
    {" wand", obj::wand},
    {" staff", obj::staff},
    {" twine", obj::twine},
    {" sword", obj::sword},
    {" helmet", obj::helmet},  // on the head it is neither here nor carried
    {" letter", obj::letter},
    {" eye", obj::eye},
};

// ---------------------------------------------------------------- drop

struct DropRow;
using DropRule = void (*)(Part3&, const DropRow&);

void standard_drop(Part3& g, const DropRow& row);

struct DropRow {
    const char* word;
    int object;
    DropRule rule = standard_drop;
};

void put_down(Part3& g, int k, const char* text) {
    g.place(k) = g.current_location;
    g.reply(text);
}

void standard_drop(Part3& g, const DropRow& row) {
    if (has(g, row.object))
        put_down(g, row.object, "You have dropped the%s.");
    else
        g.reply("You have no%s to drop");
}

void drop_hammers(Part3& g, const DropRow&) {
    bool dropped = false;
    if (has(g, obj::hammer)) {
        put_down(g, obj::hammer, "You drop the%s.");
        dropped = true;
    }
    if (has(g, obj::silver_hammer)) {
        put_down(g, obj::silver_hammer, "You drop the%s.");
        dropped = true;
    }
    if (!dropped) g.reply("You have no%s to drop");
}

void keep_pendant(Part3& g, const DropRow&) { g.reply("You do not want to drop your%s."); }

// A helmet on the head comes off and is put down as well.
void drop_helmet(Part3& g, const DropRow& row) {
    if (has(g, row.object) || g.place(row.object) == worn)
        put_down(g, row.object, "You have dropped the%s.");
    else
        g.reply("You have no%s to drop");
}

constexpr DropRow drop_rows[] = {
    {" wine", obj::wine},
    {" librum", obj::librum},
    {" tome", obj::tome},
    {" volume", obj::volume},
    {" manual", obj::manual},
    {" diary", obj::diary},
    {" scroll", obj::scroll},
    {" parchment", obj::parchment},
    {" jottings", obj::jottings},
    {" silver", obj::silver},
    {" pass", obj::pass},
    {" candle", obj::candle},
    {" hammer", obj::hammer, drop_hammers},
    {" flower", obj::flower},
    {" hair", obj::hair},
    {" coins", obj::coins},
    {" key", obj::key},
    {" wand", obj::wand},
    {" staff", obj::staff},
    {" sword", obj::sword},
    {" pendant", obj::pendant, keep_pendant},
    {" helmet", obj::helmet, drop_helmet},
    {" letter", obj::letter},
    {" eye", obj::eye},
};

// ---------------------------------------------------------------- examine

// Where a row's object must be for its description to show.
enum class Found {
    here_or_carried,
    here,
    here_carried_or_worn,
    by_row,  // the row looks at the world itself and prints its own replies
};

struct ExamineRow {
    const char* word;
    int object;
    Found found;
    const char* description;  // a format for the word buffer; null: `then` says it all
    void (*then)(Part3&) = nullptr;
};

bool found(Part3& g, const ExamineRow& row) {
    int16_t where = g.place(row.object);
    switch (row.found) {
    case Found::here_or_carried: return where == g.current_location || where == carried;
    case Found::here: return where == g.current_location;
    case Found::here_carried_or_worn: return where == g.current_location || where == carried || where == worn;
    case Found::by_row: return true;
    }
    return false;
}

// The boulder shows what rests on it (the flower and the eye while they are out of play).
void boulder_lines(Part3& g) {
    if (g.place(obj::flower) == out_of_play) g.print("There is a flower resting on it.\n");
    if (g.place(obj::eye) == out_of_play)
        g.print("There is a Thulgar's eye placed on it.");
    else
        g.print("Its a big rock.");
}

void examine_hammer(Part3& g) {
    if (here_or_carried(g, obj::hammer) || here_or_carried(g, obj::silver_hammer))
        g.print(g.status[0] == 0 ? "A standard hammer." : "A silver hammer.");
    else
        g.reply("I cannot find%s.");
}

void examine_coins(Part3& g) {
    if (has(g, obj::coins))
        g.print("You are carrying %d gold coins.", g.coins);
    else
        g.reply("I am not carrying any%s.");
}

void door_state(Part3& g) {
    if (g.status[3] == 0) g.print("The door is locked.");
    if (g.status[3] == 3) g.print("The door is open.");
    if (g.status[3] == 2) g.print("The door is closed.");
}

void machine_state(Part3& g) {
    if (g.place(obj::staff) == out_of_play)
        g.print("I wonder what it does?.");
    else
        g.print("There is no apparent way to operate it.");
}

// Jade's picture is shown from the game directory; it leaves a 25-line screen behind.
void jade_picture(Part3& g) {
    g.start_program(nullptr, "AMAZON.EXE");
    g.textmode(64);
}

const ExamineRow examine_rows[] = {
    {" plaque", obj::plaque, Found::here_or_carried,
     "Its a plaque. It is made of copper and has writing inscribed upon it."},
    {" underling", obj::underling, Found::here_or_carried, "He looks bored."},
    {" writings", obj::writings, Found::here_or_carried, "It is barely legible, but you can make out some words."},
    {" wine", obj::wine, Found::here_or_carried, "It has magical properties - esp. when drunk."},
    {" priest", obj::priest, Found::here_or_carried, "He is fat. He seems to drink a lot."},
    {" abbot", obj::abbot, Found::here_or_carried, "He is short, fat and balding."},
    {" librum", obj::librum, Found::here_or_carried,
     "A book, titled \n\t\"The top ten blasphemous books in ONE volume!\""},
    {" tome", obj::tome, Found::here_or_carried, "It has been bound in leather. It's titled\n\t\"The Chronicles of Kestrin\""},
    {" volume", obj::volume, Found::here_or_carried,
     "It's very old. It's titled:\n\t\"God... the biggist con since time began?\""},
    {" manual", obj::manual, Found::here_or_carried, "It's titled\n\t\"How to make friends and Influence people\""},
    {" diary", obj::diary, Found::here_or_carried, "The cover reads\n\t\"Vorgalix's Diary\n\tSo hands off\"."},
    {" scroll", obj::scroll, Found::here_or_carried, "It doesn't look very important."},
    {" parchment", obj::parchment, Found::here_or_carried, "Its old and smelly."},
    {" jottings", obj::jottings, Found::here_or_carried, "Lots of random scribblings."},
    {" silver", obj::silver, Found::here_or_carried, "It glistens in the sun..."},
    {" goat", obj::goat, Found::here, "It is tied to the post."},
    {" troll", obj::troll, Found::here, "The troll is fat and smelly."},
    {" boulder", obj::boulder, Found::here, nullptr, boulder_lines},
    {" pass", obj::pass, Found::here_or_carried, "It reads\n\t\"Member of the Merchants guild\"."},
    {" candle", obj::candle, Found::here_or_carried, "Its a black magic candle."},
    {" hammer", obj::hammer, Found::by_row, nullptr, examine_hammer},
    {" flower", obj::flower, Found::here_or_carried, "Flower power."},
    {" hair", obj::hair, Found::here_or_carried, "It is used in herbalism and druidic medecine."},
    {" necklace", obj::necklace, Found::here_or_carried, "It is a womans necklace."},
    {" coins", obj::coins, Found::by_row, nullptr, examine_coins},
    {" merchant", obj::merchant, Found::here_or_carried, "A jolly merchant."},
    {" blacksmith", obj::blacksmith, Found::here_or_carried, "He is hard at work."},
    {" key", obj::key, Found::here_or_carried, "It has been hand crafted."},
    {" door", obj::door, Found::here, nullptr, door_state},
    {" trapdoor", obj::trapdoor, Found::here_or_carried, "It has been seeled by magic."},
    {" wand", obj::wand, Found::here_or_carried, "Vorgalix's name has been inscribed on the side."},
    {" staff", obj::staff, Found::here_or_carried, "It looks like a handle from an old broom."},
    {" machine", obj::machine, Found::here, nullptr, machine_state},
    {" vorgalix", obj::vorgalix, Found::here, "Its the evil Vorgalix."},
    {" jade", obj::jade, Found::here_or_carried, "Jade the Amazon Queen.", jade_picture},
    {" lever", obj::lever, Found::here_or_carried, "A notice next to the lever reads\n\"Pull to operate.\""},
    {" archcleric", obj::archcleric, Found::here, "He looks important."},
    {" twine", obj::twine, Found::here, "The twine is tied to a post and the goat."},
    {" sword", obj::sword, Found::here_or_carried, "A warriors%s."},
    {" pendant", obj::pendant, Found::here_or_carried, "Its a mysterious, magical looking Pendant."},
    {" helmet", obj::helmet, Found::here_carried_or_worn, "A warriors%s."},
    {" letter", obj::letter, Found::here_or_carried, "The Underling gave you this letter."},
    {" eye", obj::eye, Found::here_or_carried, "The eye of the thulgar."},
};

// ---------------------------------------------------------------- search

// The shelves of a library: the books hidden there, in the order a search goes through
// them, with the line that finds each.
struct Shelf {
    int object;
    const char* line;
};

constexpr Shelf library[] = {
    {obj::librum, "You find a LIBRUM"},
    {obj::tome, "You find a TOME"},
    {obj::volume, "You find a VOLUME"},
    {obj::manual, "You find a MANUAL"},
};

constexpr Shelf lower_library[] = {
    {obj::scroll, "You find a SCROLL"},
    {obj::parchment, "You find a PARCHMENT"},
    {obj::jottings, "You find some JOTTINGS\t"},
    {obj::diary, "You find a DIARY"},
};

}  // namespace

// ---------------------------------------------------------------- the handlers

void Part3::take() {
    crop_word(2);
    for (const TakeRow& row : take_rows) {
        if (is(row.word)) {
            row.rule(*this, row);
            return;
        }
    }
    print("I cannot get that.");
}

void Part3::drop() {
    crop_word(2);
    for (const DropRow& row : drop_rows) {
        if (is(row.word)) {
            row.rule(*this, row);
            return;
        }
    }
    print("To drop something you need to be carrying it, but as \"%s\" does no exist\n"
          "carrying it is a problem.\n",
          word);
}

void Part3::examine() {
    crop_word(2);
    for (const ExamineRow& row : examine_rows) {
        if (!is(row.word)) continue;
        if (!found(*this, row)) {
            reply("I cannot find%s.");
        } else {
            if (row.description) reply(row.description);
            if (row.then) row.then(*this);
        }
        return;
    }
    print("I cannot see \"%s\" here.", word);
}

// A search turns up one book from the shelves, wherever it was: hidden, dropped, or
// given away. It starts at a random place on the shelf and goes on to the end, and
// from the beginning again, until it meets a book the hero does not carry.
void Part3::search() {
    std::span<const Shelf> shelf;
    if (current_location == 6) shelf = library;
    if (current_location == 7) shelf = lower_library;
    if (shelf.empty()) {
        print("I cannot find anything of interest.");
        return;
    }
    bool all_carried = true;
    for (const Shelf& book : shelf)
        if (!has(*this, book.object)) all_carried = false;
    if (all_carried) {
        print("You find nothing new.");
        return;
    }
    int16_t rval = static_cast<int16_t>(draw_now() % 4);
    for (size_t step = 0; step < shelf.size(); ++step) {
        const Shelf& book = shelf[(static_cast<size_t>(rval) + step) % shelf.size()];
        if (has(*this, book.object)) continue;
        print("%s", book.line);
        place(book.object) = carried;
        return;
    }
}

void Part3::wear() {
    crop_word(2);
    if (is(" helmet")) {
        if (place(obj::helmet) == worn) {
            print("You are already wearing it!");
        } else if (place(obj::helmet) > 0) {
            print("You are not carrying a%s.", word);
        } else if (place(obj::helmet) == carried) {
            place(obj::helmet) = worn;
            print("You place the Helmet on your head.");
        }
        return;
    }
    print("You wear%s but fearing that you look like a fool you remove it.", word);
}

// The tower door opens whether or not the key has been turned in it.
void Part3::openitem() {
    crop_word(2);
    if (is(" door")) {
        if (here(obj::door)) {
            print("The door opens.\n");
            status[3] = 3;
            location_array[54] = 6;  // South East
        } else {
            print("That cannot be opened!");
        }
        return;
    }
    print("I cannot open that.");
}

void Part3::buy() { print("I don't want to buy that."); }
void Part3::eat() { print("I'm not hungry."); }
void Part3::throw_() { print("Waste not want not"); }

void Part3::wait() {
    print("Time passes.");
    sleep(1);
}

void Part3::drink() {
    crop_word(2);
    print("You cannot drink%s.\n", word);
}

}  // namespace kest
