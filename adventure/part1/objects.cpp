// Part one's objects: where each one starts, the line that shows it, and the inventory.
//
// One row per object, in object order. To add or change an object, edit its row: the
// list line is what the location list and the inventory print, the start is the place
// code that a new game gives it (a location, `carried`, `out_of_play`, `in_minotaur`).
#include <array>

#include "part1.h"

namespace kest {
namespace {

struct ObjectRow {
    int number;
    const char* line;  // list line, printed at the location and in the inventory
    int16_t start;     // starting place
};

constexpr std::array<ObjectRow, 64> object_rows = {{
    {obj::lady, "\tLADY Caroline\n", 2},
    {obj::taranchulas, "\tTARANCHULAS\n", 2},
    {obj::wizard, "\tA dead WIZARD\n", 3},
    {obj::rope, "\tA coil Of ROPE\n", 3},
    {obj::repellant, "\tSome spider REPELLANT\n", 4},
    {obj::iqthaqua, "\tIQTHAQUA the Wind Lord\n", out_of_play},  // freed from the dungeon cell
    {obj::box, "\ta BOX\n", out_of_play},                     // found on the baron
    {obj::scroll, "\ta SCROLL\n", out_of_play},               // inside the box
    {obj::baron, "\tBARON Bluestone (RIP)\n", 5},
    {obj::cask, "\ta CASK of fine ale\n", 14},
    {obj::innkeeper, "\ta jolly INNKEEPER\n", 14},
    {obj::sword, "\ta regal SWORD\n", 15},
    {obj::coin, "\ta golden COIN\n", 16},
    {obj::minotaur, "\ta rampaging MINOTAUR\n", 18},
    {obj::ring, "\ta nice RING\n", in_minotaur},
    {obj::lecturer, "\ta sleeping LECTURER\n", 19},
    {obj::apple, "\ta poisoned APPLE\n", 19},
    {obj::ship, "\ta toy SHIP\n", 20},
    {obj::keys, "\tjailer's KEYS\n", 21},
    {obj::mast, "\ta MAST\n", 23},
    {obj::wheel, "\ta ship's WHEEL\n", 25},
    {obj::helmet, "\ta smart HELMET\n", 29},
    {obj::message, "\ta MESSAGE, written in blood\n", 30},
    {obj::map, "\ta MAP\n", 32},
    {obj::magic_door, "\ta magically locked DOOR\n", 33},
    {obj::water, "\tsome holy WATER\n", 34},
    {obj::ghost, "\ta GHOST\n", 35},
    {obj::spell, "\ta magic SPELL\n", 35},
    {obj::bread, "\tsome BREAD\n", 36},
    {obj::iron_key, "\tan iron KEY\n", out_of_play},  // baked into the bread
    {obj::ship_door, "\ta DOOR\n", 37},
    {obj::abdul, "\tABDUL the butcher - ghost pirate!\n", 38},
    {obj::dagger, "\ta rusty DAGGER\n", 42},
    {obj::bottle, "\ta BOTTLE\n", 43},
    {obj::troll, "\ta nasty TROLL\n", 44},
    {obj::goat, "\tan old GOAT\n", 44},
    {obj::twine, "\tsome TWINE\n", 44},
    {obj::liana, "\ta LIANA\n", 45},
    {obj::shrine_door, "\ta DOOR\n", 46},
    {obj::genie, "\ta GENIE\n", out_of_play},  // inside the bottle
    {obj::goatskull, "\ta GOATSKULL\n", 47},
    {obj::barrier, "\ta magic BARRIER\n", 48},
    {obj::pendulum, "\tthe PENDULUM of fate\n", 49},
    {obj::hammer, "\ta sturdy HAMMER\n", 50},
    {obj::gong, "\ta GONG\n", 50},
    {obj::drawbridge, "\ta DRAWBRIDGE\n", 50},
    {obj::cook, "\ta bored COOK\n", 52},
    {obj::red_key, "\ta red KEY\n", out_of_play},          // the cook's, for his herbs
    {obj::secret_door, "\ta Secret DOOR\n", out_of_play},  // behind the bookcase
    {obj::bookcase, "\ta BOOKCASE\n", 53},
    {obj::diamond, "\ta DIAMOND\n", 54},
    {obj::skeleton, "\ta horned SKELETON\n", 55},
    {obj::leprechaun, "\ta mischievous LEPRECHAUN\n", 56},
    {obj::lockpicks, "\ta set of LOCKPICKS\n", out_of_play},  // the leprechaun's, for the diamond
    {obj::castle_door, "\tanother DOOR\n", 57},
    {obj::rod, "\ta ROD of cancellation\n", 58},
    {obj::herbs, "\tsome HERBS\n", 59},
    {obj::sturdy_lock, "\ta sturdy LOCK\n", 61},
    {obj::jade, "\tthe beautiful princess JADE\n", 61},
    {obj::pendant, "\ta mysterious PENDANT\n", carried},
    {obj::guard, "\ta prison GUARD\n", 21},
    {obj::statue, "\tSTATUE of justice\n", 11},
    {obj::cell_lock, "\tcell LOCK\n", 21},
    {obj::bones, "\tBONES\n", 35},
}};

constexpr bool rows_in_object_order() {
    for (size_t i = 0; i < object_rows.size(); ++i)
        if (object_rows[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(rows_in_object_order(), "row k must be object k");

// The inventory lists these, the only objects that can ever be carried, in this order.
constexpr int inventory_order[] = {
    obj::rope,      obj::repellant, obj::box,      obj::scroll,   obj::cask,      obj::sword,
    obj::coin,      obj::ring,      obj::apple,    obj::ship,     obj::keys,      obj::helmet,
    obj::map,       obj::water,     obj::spell,    obj::bread,    obj::iron_key,  obj::dagger,
    obj::bottle,    obj::goatskull, obj::pendulum, obj::hammer,   obj::red_key,   obj::pendant,
    obj::herbs,     obj::rod,       obj::lockpicks, obj::diamond, obj::bones,
};

}  // namespace

void Part1::set_up_objects() {
    for (const ObjectRow& row : object_rows) place(row.number) = row.start;
}

const char* Part1::object_line(int k) const {
    if (k < 1 || k > static_cast<int>(object_rows.size())) return nullptr;
    return object_rows[static_cast<size_t>(k - 1)].line;
}

void Part1::inventory() {
    print("\nYou are Carrying :\n");
    for (int k : inventory_order) {
        // The worn helmet is still listed, with the same line.
        if (place(k) == carried || (k == obj::helmet && place(k) == worn)) print("%s", object_line(k));
    }
}

}  // namespace kest
