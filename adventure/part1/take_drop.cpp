// Part one's take (and get) and drop.
//
// Each chapter knows a short list of object words, compared in order, first match
// wins. A row names the word, the object it stands for in that chapter, and the rule
// that answers; most rows use the standard rule, a few have their own (the guarded
// objects, the scroll's offerings that cannot be left in the city, the rod that
// changes two exit lines). Every reply that names the object prints the word buffer,
// leading blank and all, so the texts carry no blank before %s.
#include <span>

#include "part1.h"

namespace kest {
namespace {

// ---------------------------------------------------------------- take

struct TakeRow;
using TakeRule = void (*)(Part1&, const TakeRow&);

void standard_take(Part1& g, const TakeRow& row);

struct TakeRow {
    const char* word;
    int object;
    TakeRule rule = standard_take;
    const char* not_here = "There is no%s here!";
};

void standard_take(Part1& g, const TakeRow& row) {
    if (g.here(row.object)) {
        g.place(row.object) = carried;
        g.print("You have the%s.", g.cmdword);
    } else if (g.place(row.object) == carried) {
        g.print("You are already carrying it!");
    } else {
        g.print(row.not_here, g.cmdword);
    }
}

// The innkeeper keeps the cask until it is bought.
void take_cask(Part1& g, const TakeRow& row) {
    if (g.place(row.object) == 14 && g.current_location == 14)
        g.print("The Innkeeper will not let you.");
    else if (g.place(row.object) == carried)
        g.print("You are already carrying it!");
    else
        g.print(row.not_here, g.cmdword);
}

void take_ship(Part1& g, const TakeRow& row) {
    if (g.place(row.object) == carried) {
        g.print("You are already carrying it!");
    } else if (g.here(row.object)) {
        g.place(row.object) = carried;
        g.print("You get the%s.", g.cmdword);
    } else {
        g.print(row.not_here, g.cmdword);
    }
}

// The guard keeps his keys until he is asleep. Keys that are neither here nor carried
// get no answer at all.
void take_keys(Part1& g, const TakeRow& row) {
    if (g.place(row.object) == carried) {
        g.print("You are already carrying it!");
    } else if (g.here(row.object) && g.place(obj::guard) == out_of_play) {
        g.place(row.object) = carried;
        g.print("You get the%s.", g.cmdword);
    } else if (g.here(row.object) && g.place(obj::guard) == 21) {
        g.print("The Guard will not let you have the%s.", g.cmdword);
    }
}

// The ghost guards the spell until his bones are gone.
void take_spell(Part1& g, const TakeRow& row) {
    if (g.here(row.object)) {
        if (g.place(obj::bones) == out_of_play) {
            g.place(row.object) = carried;
            g.print("You take the%s.", g.cmdword);
        } else {
            g.print("The Ghost will not let you have the%s.", g.cmdword);
        }
    } else if (g.place(row.object) == carried) {
        g.print("You are already carrying it!");
    } else {
        g.print(row.not_here, g.cmdword);
    }
}

// With the rod the skeleton's way east and the stairwell's way west show.
void take_rod(Part1& g, const TakeRow& row) {
    bool taken = g.here(row.object);
    standard_take(g, row);
    if (taken) {
        g.location_array[55] = 6;   // South East
        g.location_array[60] = 56;  // Up Down West
    }
}

constexpr TakeRow take_rows_i[] = {
    {" rope", obj::rope},
    {" repellant", obj::repellant},
    {" box", obj::box},
    {" scroll", obj::scroll},
};

constexpr TakeRow take_rows_ii[] = {
    {" rope", obj::rope},
    {" cask", obj::cask, take_cask},
    {" sword", obj::sword},
    {" coin", obj::coin},
    {" ring", obj::ring},
    {" apple", obj::apple},
    {" ship", obj::ship, take_ship},
    {" keys", obj::keys, take_keys},
};

constexpr TakeRow take_rows_iii[] = {
    {" rope", obj::rope},
    {" helmet", obj::helmet},
    {" map", obj::map},
    {" bones", obj::bones},
    {" water", obj::water},
    {" spell", obj::spell, take_spell},
    {" bread", obj::bread},
    {" key", obj::iron_key},
};

constexpr TakeRow take_rows_iv[] = {
    {" dagger", obj::dagger},
    {" helmet", obj::helmet},
    {" bottle", obj::bottle},
    {" goatskull", obj::goatskull},
    {" pendulum", obj::pendulum},
};

constexpr TakeRow take_rows_v[] = {
    {" hammer", obj::hammer},
    {" key", obj::red_key},
    {" diamond", obj::diamond, standard_take, "There are no%ss here!"},
    {" lockpicks", obj::lockpicks, standard_take, "There are no%s here!"},
    {" rod", obj::rod, take_rod},
    {" herbs", obj::herbs},
};

void take_by_rows(Part1& g, std::span<const TakeRow> rows) {
    for (const TakeRow& row : rows) {
        if (g.is(row.word)) {
            row.rule(g, row);
            return;
        }
    }
    g.print("You cannot take that.");
}

// ---------------------------------------------------------------- drop

struct DropRow;
using DropRule = void (*)(Part1&, const DropRow&);

void standard_drop(Part1& g, const DropRow& row);

struct DropRow {
    const char* word;
    int object;
    const char* dropped;       // the object is put down
    const char* not_carrying;  // the player has none
    DropRule rule = standard_drop;
};

constexpr const char* have_dropped = "You have dropped the%s.";
constexpr const char* you_drop = "You drop the%s.";
constexpr const char* have_none = "You have no%s to drop";
constexpr const char* have_none_at_all = "You have no%s to drop!";
constexpr const char* words_of_the_scroll =
    "You think about droping the%s, but you remember the words of the scroll.\n";

void standard_drop(Part1& g, const DropRow& row) {
    if (g.place(row.object) == carried) {
        g.place(row.object) = g.current_location;
        g.print(row.dropped, g.cmdword);
    } else {
        g.print(row.not_carrying, g.cmdword);
    }
}

// The scroll's offerings stay with the player in the city; the cask is never dropped.
void keep_offering(Part1& g, const DropRow& row) {
    if (g.place(row.object) == carried)
        g.print(words_of_the_scroll, g.cmdword);
    else
        g.print(row.not_carrying, g.cmdword);
}

void drop_cask(Part1& g, const DropRow& row) {
    if (g.place(row.object) == carried && g.current_location == 14)
        g.print("The Innkeeper says\n\"You bought it - you carry it!\"");
    else
        keep_offering(g, row);
}

// A worn helmet can be dropped too, and is no longer worn.
void drop_helmet(Part1& g, const DropRow& row) {
    if (g.place(row.object) == carried || g.place(row.object) == worn) {
        g.place(row.object) = g.current_location;
        g.print(row.dropped, g.cmdword);
    } else {
        g.print(row.not_carrying, g.cmdword);
    }
}

// Without the rod the exit lines of the skeleton and the stairwell are as they began.
void drop_rod(Part1& g, const DropRow& row) {
    bool dropped = g.place(row.object) == carried;
    standard_drop(g, row);
    if (dropped) {
        g.location_array[55] = 4;   // South
        g.location_array[60] = 48;  // Up Down
    }
}

constexpr DropRow drop_rows_i[] = {
    {" rope", obj::rope, have_dropped, have_none},
    {" repellant", obj::repellant, have_dropped, have_none},
    {" box", obj::box, have_dropped, have_none},
    {" scroll", obj::scroll, have_dropped, have_none},
};

constexpr DropRow drop_rows_ii[] = {
    {" rope", obj::rope, have_dropped, have_none},
    {" cask", obj::cask, nullptr, have_none, drop_cask},
    {" sword", obj::sword, have_dropped, have_none},
    {" coin", obj::coin, have_dropped, have_none},
    {" ring", obj::ring, nullptr, have_none, keep_offering},
    {" apple", obj::apple, you_drop, have_none},
    {" ship", obj::ship, nullptr, have_none_at_all, keep_offering},
    {" keys", obj::keys, you_drop, have_none_at_all},
};

constexpr DropRow drop_rows_iii[] = {
    {" rope", obj::rope, have_dropped, have_none},
    {" helmet", obj::helmet, you_drop, have_none, drop_helmet},
    {" map", obj::map, you_drop, have_none},
    {" bones", obj::bones, you_drop, have_none},
    {" water", obj::water, you_drop, have_none},
    {" spell", obj::spell, you_drop, have_none},
    {" bread", obj::bread, you_drop, have_none},
    {" key", obj::iron_key, you_drop, have_none},
};

constexpr DropRow drop_rows_iv[] = {
    {" dagger", obj::dagger, you_drop, have_none_at_all},
    {" bottle", obj::bottle, you_drop, have_none_at_all},
    {" goatskull", obj::goatskull, you_drop, have_none_at_all},
    {" pendulum", obj::pendulum, you_drop, have_none_at_all},
};

constexpr DropRow drop_rows_v[] = {
    {" hammer", obj::hammer, you_drop, have_none_at_all},
    {" key", obj::red_key, you_drop, have_none_at_all},
    {" diamond", obj::diamond, you_drop, have_none},
    {" lockpicks", obj::lockpicks, you_drop, have_none},
    {" rod", obj::rod, you_drop, have_none_at_all, drop_rod},
    {" herbs", obj::herbs, you_drop, have_none_at_all},
};

void drop_by_rows(Part1& g, std::span<const DropRow> rows) {
    for (const DropRow& row : rows) {
        if (g.is(row.word)) {
            row.rule(g, row);
            return;
        }
    }
    g.print("To drop something you need to be carrying it, but as \"%s\" does no exist\n"
            "carrying it is a problem.\n",
            g.cmdword);
}

}  // namespace

void Part1::take() {
    crop_word(2);
    switch (chapter()) {
    case 1: take_part_i(); break;
    case 2: take_part_ii(); break;
    case 3: take_part_iii(); break;
    case 4: take_part_iv(); break;
    case 5: take_part_v(); break;
    }
}

void Part1::drop() {
    crop_word(2);
    switch (chapter()) {
    case 1: drop_part_i(); break;
    case 2: drop_part_ii(); break;
    case 3: drop_part_iii(); break;
    case 4: drop_part_iv(); break;
    case 5: drop_part_v(); break;
    }
}

void Part1::take_part_i() { take_by_rows(*this, take_rows_i); }
void Part1::take_part_ii() { take_by_rows(*this, take_rows_ii); }
void Part1::take_part_iii() { take_by_rows(*this, take_rows_iii); }
void Part1::take_part_iv() { take_by_rows(*this, take_rows_iv); }
void Part1::take_part_v() { take_by_rows(*this, take_rows_v); }
void Part1::drop_part_i() { drop_by_rows(*this, drop_rows_i); }
void Part1::drop_part_ii() { drop_by_rows(*this, drop_rows_ii); }
void Part1::drop_part_iii() { drop_by_rows(*this, drop_rows_iii); }
void Part1::drop_part_iv() { drop_by_rows(*this, drop_rows_iv); }
void Part1::drop_part_v() { drop_by_rows(*this, drop_rows_v); }

}  // namespace kest
