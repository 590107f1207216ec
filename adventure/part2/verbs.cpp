// Part two's take (and get), drop, wear, examine (and x), and the small verbs: eat,
// drink, read, open, throw, wait and buy.
//
// Each verb knows a list of object words, compared in order, first match wins. A row
// names the word, the object it stands for and the rule that answers; most rows use
// the verb's standard rule, a few have their own (the mephit's statuette and
// Swilbosh's soup are guarded, the egg is too fragile to carry, the pendant is never
// let go). Every reply that names the object prints the word buffer, leading blank
// and all, so the texts carry no blank before %s.
#include <span>

#include "part2.h"

namespace kest {
namespace {

using obj = Part2::obj;

// ---------------------------------------------------------------- take

struct TakeRow;
using TakeRule = void (*)(Part2&, const TakeRow&);

void standard_take(Part2& g, const TakeRow& row);

struct TakeRow {
    const char* word;
    int object;
    TakeRule rule = standard_take;
    int guard = 0;  // an object that must be out of play before this one can be taken
    const char* refused = nullptr;
};

void standard_take(Part2& g, const TakeRow& row) {
    if (g.here(row.object)) {
        if (row.guard && g.place(row.guard) != out_of_play) {
            g.print("%s", row.refused);
            return;
        }
        g.place(row.object) = carried;
        g.reply("You have the%s.");
    } else if (g.place(row.object) == carried) {
        g.print("You are already carrying it!");
    } else {
        g.reply("There is no%s here!");
    }
}

// The egg would break on the way: it stays in its nest.
void take_egg(Part2& g, const TakeRow& row) {
    if (g.here(row.object))
        g.reply("Carrying the%s would endanger it.");
    else if (g.place(row.object) == carried)
        g.print("You are already carrying it!");
    else
        g.reply("There is no%s here!");
}

const TakeRow take_rows[] = {
    {" helmet", obj::helmet},
    {" sword", obj::sword},
    {" ring", obj::ring},
    {" flute", obj::flute},
    {" dagger", obj::dagger},
    {" chocolate", obj::chocolate},
    {" cloak", obj::cloak},
    {" coin", obj::coin},
    {" potion", obj::potion},
    {" oar", obj::oar},
    // The mephit keeps his statuette until he has the bucket (and the egg in it).
    {" statuette", obj::statuette, standard_take, obj::bucket, "Mephit will not let you."},
    {" lyre", obj::lyre},
    {" string", obj::string},
    {" egg", obj::egg, take_egg},
    {" bucket", obj::bucket},
    // Swilbosh keeps his soup until he has the statuette.
    {" soup", obj::soup, standard_take, obj::statuette, "Swilbost will not let you."},
};

// ---------------------------------------------------------------- drop

struct DropRow {
    const char* word;
    int object;
    const char* dropped = "You have dropped the%s.";
    bool also_worn = false;  // a worn object is taken off and put down in one go
    bool kept = false;       // never let go
};

const DropRow drop_rows[] = {
    {" pendant", obj::pendant, nullptr, false, true},
    {" helmet", obj::helmet, "You drop the%s.", true},
    {" sword", obj::sword},
    {" ring", obj::ring, "You have dropped the%s.", true},
    {" flute", obj::flute},
    {" dagger", obj::dagger},
    {" chocolate", obj::chocolate},
    {" cloak", obj::cloak, "You have dropped the%s.", true},
    {" coin", obj::coin},
    {" potion", obj::potion},
    {" oar", obj::oar},
    {" statuette", obj::statuette},
    {" lyre", obj::lyre},
    {" string", obj::string},
    {" bucket", obj::bucket},
    {" soup", obj::soup},
};

void drop_by_row(Part2& g, const DropRow& row) {
    if (row.kept) {
        g.reply("You do not want to drop your%s.");
        return;
    }
    int16_t where = g.place(row.object);
    if (where == carried || (row.also_worn && where == worn)) {
        g.place(row.object) = g.current_location;
        g.reply(row.dropped);
    } else {
        g.reply("You have no%s to drop");
    }
}

// ---------------------------------------------------------------- wear

struct WearRow {
    const char* word;
    int object;
    const char* put_on;
};

const WearRow wear_rows[] = {
    {" ring", obj::ring, "You insert your finger into the ring. As you do so you feel much warmer."},
    {" helmet", obj::helmet, "You place the Helmet on your head."},
    {" cloak", obj::cloak, "You wrap yourself in the warm Cloak."},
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
    const char* description;  // a format with the word; null when the row goes on below
    void (*then)(Part2&) = nullptr;
};

bool found(Part2& g, const ExamineRow& row) {
    int16_t where = g.place(row.object);
    switch (row.found) {
    case Found::here_or_carried: return where == g.current_location || where == carried;
    case Found::here: return where == g.current_location;
    case Found::here_carried_or_worn: return where == g.current_location || where == carried || where == worn;
    case Found::by_row: return true;
    }
    return false;
}

const char* const warriors = "A warriors%s.";

const ExamineRow examine_rows[] = {
    {" pendant", obj::pendant, Found::here_or_carried, "Its a mysterious, magical looking Pendant."},
    {" rok", obj::rok, Found::here, "Its a big bird."},
    {" helmet", obj::helmet, Found::here_carried_or_worn, warriors},
    {" sword", obj::sword, Found::here_or_carried, warriors},
    {" ring", obj::ring, Found::here_carried_or_worn, "It has magical properties."},
    {" flute", obj::flute, Found::here_or_carried, "It has been hollowed out of bone."},
    {" goat", obj::goat, Found::here, "It has big horns."},
    {" twine", obj::twine, Found::here, "The twine is tied to a post and the goat."},
    {" troll", obj::troll, Found::here, "He's blocking the bridge."},
    {" dagger", obj::dagger, Found::here_or_carried, "It maybe rusty, but it should still be able to cut things."},
    {" chocolate", obj::chocolate, Found::here_or_carried, "Cadburys Milk Tray."},
    {" rats", obj::rats, Found::here, "There are lots and lots of rats. They're blocking an exit - rats."},
    {" cloak", obj::cloak, Found::here_carried_or_worn, "It looks very warm."},
    // Until the oar is in its rowlocks the raft just drifts.
    {" raft", obj::raft, Found::here, "Its bobing up and down. ",
     +[](Part2& g) {
         if (g.place(obj::oar) != out_of_play) g.print("There is no way to propell it.");
     }},
    {" coin", obj::coin, Found::here_or_carried, "It glistens in the sun."},
    {" potion", obj::potion, Found::here_or_carried, "The label says \"Drink Me\"."},
    {" oar", obj::oar, Found::here_or_carried, "Row row row your boat..."},
    {" woman", obj::woman, Found::here, "A lower form of life. She makes string."},
    {" mephit", obj::mephit, Found::here, "He collects statues and eggs."},
    {" statuette", obj::statuette, Found::here_or_carried, "A small statue."},
    {" oxen", obj::oxen, Found::here, "A group of Oxen."},
    {" lyre", obj::lyre, Found::here_or_carried, nullptr,
     +[](Part2& g) {
         if (g.place(obj::string) == Part2::used_up)
             g.print("It has a full set of strings.\n");
         else
             g.print("It has \"no strings attached.\"\n");
     }},
    {" plaque", obj::plaque, Found::here, "It reads\n\"Beware of dog\"."},
    {" string", obj::string, Found::here_or_carried, "A high quality piece of string. How long is it?"},
    {" egg", obj::egg, Found::here_or_carried, "It's not hatched yet."},
    // Once filled, the bucket is described wherever it is, even in the mephit's hands.
    {" bucket", obj::bucket, Found::by_row, nullptr,
     +[](Part2& g) {
         int16_t where = g.place(obj::bucket);
         if (g.bucket_flag() == 0 && (where == carried || where == g.current_location)) {
             g.print("I've not got a hole in my bucket.");
         } else if (g.bucket_flag() == 1) {
             if (g.place(obj::egg) == out_of_play)
                 g.print("The Rokh egg is in the bucket.\n");
             else
                 g.print("Its full of warm water.");
         } else {
             g.reply("I cannot find%s.");
         }
     }},
    {" swilbosh", obj::swilbosh, Found::here, "A typical lizardman, disgusting, smelly, incoherant."},
    {" soup", obj::soup, Found::here_or_carried, "Damn, its not tomato."},
    {" geyser", obj::geyser, Found::here, "You can feel the heat from here."},
    {" slot", obj::slot, Found::here, "A small red button below it reads\n\t\"Push to reject.\"."},
};

}  // namespace

// ---------------------------------------------------------------- take and drop

void Part2::take() {
    crop_word(2);
    for (const TakeRow& row : take_rows) {
        if (is(row.word)) {
            row.rule(*this, row);
            return;
        }
    }
    reply("Whatever \"%s\" is it certanly isn't in this location.");
}

void Part2::drop() {
    crop_word(2);
    for (const DropRow& row : drop_rows) {
        if (is(row.word)) {
            drop_by_row(*this, row);
            return;
        }
    }
    reply("To drop something you need to be carrying it, but as \"%s\" does no exist\n"
          "carrying it is a problem.\n");
}

// ---------------------------------------------------------------- wear

void Part2::wear() {
    crop_word(2);
    for (const WearRow& row : wear_rows) {
        if (!is(row.word)) continue;
        // Three looks, one after the other: already on, lying somewhere, in the pack.
        if (place(row.object) == worn) print("You are already wearing it!");
        if (place(row.object) > 0) reply("You are not carrying a%s.");
        if (place(row.object) == carried) {
            place(row.object) = worn;
            print("%s", row.put_on);
            // Warm enough now to dive from the raft: the way down shows there.
            if (row.object == obj::ring) location_array[7] = 21;
        }
        return;
    }
    reply("You wear%s but fearing that you look like a fool you remove it.");
}

// ---------------------------------------------------------------- examine

void Part2::examine() {
    crop_word(2);
    for (const ExamineRow& row : examine_rows) {
        if (!is(row.word)) continue;
        if (row.found == Found::by_row) {
            row.then(*this);
        } else if (found(*this, row)) {
            if (row.description) reply(row.description);
            if (row.then) row.then(*this);
        } else {
            reply("I cannot find%s.");
        }
        return;
    }
    reply("I cannot see \"%s\" here.");
}

// ---------------------------------------------------------------- the small verbs

void Part2::readitem() {
    crop_word(2);
    if (!is(" plaque")) {
        print("That cannot be read.");
    } else if (!here(obj::plaque)) {
        reply("I cannot see the%s here");
    } else {
        print("It says:\n\t\"Beware of Dog\"");
    }
}

void Part2::eat() {
    crop_word(2);
    if (!is(" chocolate")) {
        error_messages();
    } else if (place(obj::chocolate) == carried || here(obj::chocolate)) {
        print("You like chocolate, but without some toothpaste (or other oral hygiene product)\n"
              "to hand you decide against eating it.\n");
    } else {
        reply("There is no%s to eat!");
    }
}

void Part2::drink() {
    crop_word(2);
    if (!is(" potion")) {
        print("I cannot drink what I do not have!");
    } else if (place(obj::potion) == carried) {
        // Drunk, it lets the player fly: up from the eyrie, and the verb fly.
        place(obj::potion) = Part2::used_up;
        print("You drink the magic flying potion.");
    } else {
        reply("I am not carrying%s.");
    }
}

void Part2::openitem() {
    crop_word(2);
    reply("You cannot open%s.");
}

void Part2::throw_() {
    crop_word(2);
    reply("%s cannot be thrown.");
}

void Part2::wait() { print("Time passes..."); }

// Nobody in these parts has anything to sell.
void Part2::buy() {}

}  // namespace kest
