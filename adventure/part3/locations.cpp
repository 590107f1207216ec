// Part three's places and things: the starting exits, flags and object places, the
// four chapter routines that print a location's title, the prose of every location,
// the object lines and the inventory.
#include <array>

#include "part3.h"

namespace kest {

// The constructor only passes part three's profile and the console to Engine. The tables below
// reach the running game through set_up_locations, set_up_objects and status_setup; until those
// have run, location_array, the object places and the status values do not yet hold part three's
// start.
Part3::Part3(Console& console) : Engine(part_three_profile(), console) {}

namespace {

using obj = Part3::obj;

// One row per location, in number order: its title line, the exits it starts with
// (up 32, down 16, west 8, south 4, east 2, north 1) and the routine with its prose.
// The forest from 35 to 53 starts with none: every look at it draws fresh ones.
struct LocationRow {
    // Position n in the table holds number n, checked at compile time. The number is also what
    // print_location compares with l and what set_up_locations uses as the index, so neither
    // relies on the position itself.
    int16_t number;
    const char* title;
    // A sum of distinct powers of two, so each total stands for exactly one set of exits. Silver
    // Street's 27 is 16 + 8 + 2 + 1: down, west, east and north. The largest possible sum is 63.
    int16_t mask;
    void (Part3::*prose)();
};

// Shared by the 21 rows from 34 to 54, so the title never tells the player which part of the
// forest this is; only the prose differs.
constexpr const char* forest = "The Wayreth Forest\n";

// The size is written out on purpose. A 61st row does not compile, and a missing one leaves a last
// element filled with zeros, whose number 0 fails the order check below. A new location therefore
// needs the size, the chapter ranges in describe_location and its prose routine changed together.
constexpr std::array<LocationRow, 60> location_rows = {{
    // Chapter I: the monastery.
    {1, "Outside a Strange Monastery\n", 1, &Part3::loc_i},
    {2, "The Monastery Of Lost Souls\n", 15, &Part3::loc_ii},
    {3, "The Chapel\n", 8, &Part3::loc_iii},
    {4, "Quarters Of The Brethren\n", 2, &Part3::loc_iv},
    {5, "Courtyard\n", 13, &Part3::loc_v},
    {6, "Library\n", 5, &Part3::loc_vi},
    {7, "Lower Library\n", 32, &Part3::loc_vii},
    {8, "Passageway\n", 4, &Part3::loc_viii},
    {9, "Abbot's Quarters\n", 4, &Part3::loc_ix},
    {10, "Hall of Necessity\n", 2, &Part3::loc_x},
    // Chapter II: Waterdeep and its sewers.
    {11, "West Of Waterdeep\n", 2, &Part3::loc_xi},
    {12, "West Gate Of Waterdeep\n", 15, &Part3::loc_xii},
    {13, "Guartdpost\n", 4, &Part3::loc_xiii},
    {14, "Executioner's Sqaure\n", 3, &Part3::loc_xiv},
    {15, "Straight Street\n", 14, &Part3::loc_xv},
    {16, "Vorgalix Square\n", 3, &Part3::loc_xvi},
    {17, "South Trade District\n", 11, &Part3::loc_xvii},
    {18, "City Wall Street\n", 6, &Part3::loc_xviii},
    {19, "Silver Street\n", 27, &Part3::loc_xix},
    {20, "North Trade District\n", 14, &Part3::loc_xx},
    {21, "Way Of The Tiger\n", 9, &Part3::loc_xxi},
    {22, "Spider Street\n", 14, &Part3::loc_xxii},
    {23, "The Temple Of Old Gods\n", 2, &Part3::loc_xxiii},
    {24, "The Smithy\n", 8, &Part3::loc_xxiv},
    {25, "The Merchant\n", 8, &Part3::loc_xxv},
    {26, "Black Magic Square\n", 8, &Part3::loc_xxvi},
    {27, "Jewellwer's Corner\n", 8, &Part3::loc_xxvii},
    {28, "A Smelly Sewer\n", 37, &Part3::loc_xxviii},
    {29, "Hag's Lair\n", 4, &Part3::loc_xxix},
    {30, "Waterdeep Sewers\n", 11, &Part3::loc_xxx},
    {31, "A Maze of Sewers\n", 8, &Part3::loc_xxxi},
    {32, "The Sewers\n", 34, &Part3::loc_xxxii},
    {33, "The Palace Gardens\n", 16, &Part3::loc_xxxiii},
    // Chapter III: the Wayreth Forest, the bridge (34), the maze and its end (54).
    {34, forest, 0, &Part3::loc_xxxiv},
    {35, forest, 0, &Part3::loc_xxxv},
    {36, forest, 0, &Part3::loc_xxxvi},
    {37, forest, 0, &Part3::loc_xxxvii},
    {38, forest, 0, &Part3::loc_xxxviii},
    {39, forest, 0, &Part3::loc_xxxix},
    {40, forest, 0, &Part3::loc_xxxx},
    {41, forest, 0, &Part3::loc_xxxxi},
    {42, forest, 0, &Part3::loc_xxxxii},
    {43, forest, 0, &Part3::loc_xxxxiii},
    {44, forest, 0, &Part3::loc_xxxxiv},
    {45, forest, 0, &Part3::loc_xxxxv},
    {46, forest, 0, &Part3::loc_xxxxvi},
    {47, forest, 0, &Part3::loc_xxxxvii},
    {48, forest, 0, &Part3::loc_xxxxviii},
    {49, forest, 0, &Part3::loc_xxxxix},
    {50, forest, 0, &Part3::loc_l},
    {51, forest, 0, &Part3::loc_li},
    {52, forest, 0, &Part3::loc_lii},
    {53, forest, 0, &Part3::loc_liii},
    {54, forest, 4, &Part3::loc_liv},
    // Chapter IV: the tower of Vorgalix.
    {55, "Ground Floor\n", 48, &Part3::loc_lv},
    {56, "Cellar\n", 32, &Part3::loc_lvi},
    {57, "First Floor\n", 16, &Part3::loc_lvii},
    {58, "Second Floor\n", 48, &Part3::loc_lviii},
    {59, "Third Floor\n", 16, &Part3::loc_lix},
    {60, "The Observatory\n", 0, &Part3::loc_lx},
}};

// Runs in the compiler, not in the game. Index i must hold number i + 1, which rules out gaps,
// duplicates and swapped rows in one test: if rows 5 and 6 changed places, index 4 would hold 6
// instead of 5 and the build would stop.
constexpr bool locations_in_order() {
    for (size_t i = 0; i < location_rows.size(); ++i)
        if (location_rows[i].number != static_cast<int>(i) + 1) return false;
    // Reached only when the numbers run from 1 to 60 without a break.
    return true;
}
// Lookups here go by the number field, so a swapped pair would still print correctly. A duplicate
// would not: set_up_locations would keep the later mask, while print_location would show the
// earlier row.
static_assert(locations_in_order(), "row n must be location n");

// One row per object, in object order: the line that shows it lying at a location,
// the line the inventory shows it by (null: never listed there) and where a new game
// puts it.
struct ObjectRow {
    // The object's constant from Part3::obj. It is the index given to place, and it must equal the
    // row's position plus one, because object_line and inventory reach rows by position and never
    // look at this field.
    int number;
    const char* line;
    // Often worded differently from the line above: the silver is "some SILVER" on the ground but
    // "some Holy SILVER" in the pack. An object named in inventory_order must have a text here,
    // since inventory prints it through %s without testing for null. The twine has none and is
    // left out of that order.
    const char* carried_line;
    // Either a location number from 1 to 60 or one of the markers carried, out_of_play and
    // Part3::hidden. Since the rows are brace-initialised constants, a value too big for 16 bits
    // is refused by the compiler.
    int16_t start;
};

// Rows must stay in the order of the object constants, because a row is found by subtracting one
// from the object's number. Four objects start out carried: the sword, the pendant, the helmet and
// the eye. Adding an object means raising the 45, and if it can be carried, adding it to
// inventory_order as well.
constexpr std::array<ObjectRow, 45> object_rows = {{
    {obj::plaque, "\ta PLAQUE\n", nullptr, 1},
    {obj::underling, "\tan UNDERLING\n", nullptr, 4},
    {obj::writings, "\tsome Holy WRITINGS\n", nullptr, 3},
    {obj::wine, "\tsome Buckfast WINE\n", "\tSome Buckfast WINE\n", 10},
    {obj::priest, "\ta pedantic PRIEST\n", nullptr, 8},
    {obj::abbot, "\tthe Father ABBOT\n", nullptr, 9},
    // The books hide on the shelves: the first four in the library, the rest below it.
    {obj::librum, "\ta LIBRUM\n", "\ta LIBRUM\n", Part3::hidden},
    {obj::tome, "\ta TOME\n", "\ta TOME\n", Part3::hidden},
    {obj::volume, "\ta VOLUME\n", "\ta VOLUME\n", Part3::hidden},
    {obj::manual, "\ta MANUAL\n", "\ta MANUAL\n", Part3::hidden},
    {obj::diary, "\ta DIARY\n", "\ta DIARY\n", Part3::hidden},
    {obj::scroll, "\ta SCROLL\n", "\ta SCROLL\n", Part3::hidden},
    {obj::parchment, "\ta PARCHMENT\n", "\ta Faded PARCHMENT\n", Part3::hidden},
    {obj::jottings, "\tsome JOTTINGS\n", "\tsome JOTTINGS\n", Part3::hidden},
    {obj::sleeping_priest, "\ta sleeping PRIEST\n", nullptr, out_of_play},  // after the wine
    {obj::silver, "\tsome SILVER\n", "\tsome Holy SILVER\n", out_of_play},    // the abbot's gift
    {obj::goat, "\ta stubborn GOAT\n", nullptr, 34},
    {obj::troll, "\ta TROLL\n", nullptr, 34},
    {obj::boulder, "\tBOULDER\n", nullptr, 11},
    {obj::pass, "\ta merchant's PASS\n", "\ta Merchant's PASS\n", 13},
    {obj::candle, "\ta black CANDLE\n", "\ta Black CANDLE\n", 26},
    {obj::hammer, "\ta HAMMER\n", "\ta HAMMER\n", 31},
    {obj::flower, "\ta Lotus FLOWER\n", "\ta Lotus FLOWER\n", 33},
    {obj::hair, "\tsome Hag's HAIR\n", "\tsome Hag's HAIR\n", 29},
    {obj::necklace, "\ta NECKLACE\n", "\ta NECKLACE\n", 27},
    {obj::coins, "\tsome Gold COINS\n", "\tsome Golden COINS\n", out_of_play},  // from the first sale
    {obj::silver_hammer, "\ta Silver HAMMER\n", "\ta Silver HAMMER\n", out_of_play},  // the smith's work
    {obj::merchant, "\ta MERCHANT\n", nullptr, 25},
    {obj::blacksmith, "\ta BLACKSMITH\n", nullptr, 24},
    {obj::key, "\ta silver KEY\n", "\ta Silver KEY\n", 42},
    {obj::door, "\ta DOOR\n", nullptr, 54},
    {obj::trapdoor, "\ta TRAPDOOR\n", nullptr, 57},
    {obj::wand, "\ta WAND\n", "\ta WAND\n", 56},
    {obj::staff, "\tan oaken STAFF\n", "\tan Oaken STAFF\n", 59},
    {obj::machine, "\ta strange MACHINE\n", nullptr, 58},
    {obj::vorgalix, "\tVORGALIX the Beast Lord\n", nullptr, 60},
    {obj::jade, "\tthe lovely Queen JADE\n", nullptr, 60},
    {obj::lever, "\ta LEVER\n", nullptr, out_of_play},  // comes out when the staff works the machine
    {obj::archcleric, "\tthe ARCHCLERIC\n", nullptr, 23},
    {obj::twine, "\tsome TWINE\n", nullptr, 34},  // once taken, no one sees it again
    {obj::sword, "\ta Magic SWORD of Wizard Slaying\n", "\ta Magic SWORD of Wizard Slaying\n", carried},
    {obj::pendant, "\ta Mysterious PENDANT\n", "\ta Mysterious PENDANT\n", carried},
    {obj::helmet, "\tyour Magic HELMET\n", "\tyour Magic HELMET\n", carried},
    {obj::letter, "\ta LETTER\n", "\ta LETTER\n", out_of_play},  // the underling's
    {obj::eye, "\tthe EYE of the Thulgar\n", "\tThe EYE of the Thulgar\n", carried},
}};

// The same compile-time test as for the locations, but here more hangs on it: object_line and
// inventory index by k - 1. With two rows swapped, each of the two objects would be shown under
// the other's text, while set_up_objects would still place both correctly.
constexpr bool objects_in_order() {
    for (size_t i = 0; i < object_rows.size(); ++i)
        if (object_rows[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
// A missing row is caught too: the unfilled last element has number 0, not 45. Renumbering the
// constants in Part3::obj without moving the rows stops the build in the same way.
static_assert(objects_in_order(), "row k must be object k");

// The inventory goes through what can be carried in this order, which is not quite
// the object order.
constexpr int inventory_order[] = {
    obj::wine,   obj::librum, obj::tome,          obj::volume, obj::manual, obj::diary,   obj::scroll,
    obj::parchment, obj::jottings, obj::silver,   obj::pass,   obj::candle, obj::hammer,  obj::flower,
    obj::hair,   obj::necklace, obj::coins,       obj::silver_hammer, obj::key, obj::wand, obj::staff,
    obj::sword,  obj::pendant, obj::helmet,       obj::letter, obj::eye,
};

// The title line and prose of location l, when it is one of first..last.
void print_location(Part3& g, int first, int last) {
    // Goes through the whole table rather than indexing it, so a value of l with no row simply
    // runs off the end and prints nothing; no range check is needed beforehand.
    for (const LocationRow& row : location_rows) {
        // The chapter's range and l must both agree. With l at 19 and the range 11 to 33, rows 1
        // to 18 are skipped and row 19 is printed; with the range 1 to 10, nothing would be.
        if (row.number < first || row.number > last || row.number != g.l) continue;
        // The title goes through %s as data, so a percent sign in one would print as it stands.
        // The title has its own line break, which puts the prose on the next line.
        g.print("%s", row.title);
        (g.*row.prose)();
        // A number occurs in one row only, so nothing further down can match.
        return;
    }
}

}  // namespace

// Copies the starting masks over whatever the exits have become in play. The table itself is
// constant, so a second call restores the same start, including ways that only open later.
void Part3::set_up_locations() {
    // Elements 0 and 61 are no location and keep what they hold.
    for (const LocationRow& row : location_rows) location_array[static_cast<size_t>(row.number)] = row.mask;
    // Outside the monastery gate, where the only starting exit leads north.
    current_location = 1;
}

// Gives all 45 objects their starting places, overwriting any they had. Like set_up_locations it
// reads a constant table, so it can be run again for a new game with the same result.
void Part3::set_up_objects() {
    // place gives back something that can be assigned to, so this writes straight into the
    // object's place. The wine gets 10, the kitchens; the sword gets the marker carried and so
    // belongs to no location.
    for (const ObjectRow& row : object_rows) place(row.number) = row.start;
}

// Sets the five story values that neither table covers. They have to agree with the starting masks
// and places, so a change to one of these starts may need a matching change in a row above.
void Part3::status_setup() {
    status[0] = 0;  // the silver hammer made, or the pendant used on Vorgalix
    // The one value that does not start at 0. It matches row 57, where the trapdoor is: mask 16
    // holds only the way down, and the bit for up, 32, is absent, although row 58 already has its
    // way down.
    status[1] = 2;  // the trapdoor sealed
    status[2] = 0;  // the holy writings unread
    // Matches row 54, whose mask 4 leads only south, away from the tower. Going in is the work of
    // cut_scene_p3_end, which sets the location to 55 directly.
    status[3] = 0;  // the tower door locked
    status[4] = 0;  // the underling's talk
}

// Four separate tests, one per chapter; a number outside 1-60 falls to the first or the
// last chapter, which then finds no location of that number and prints nothing.
void Part3::describe_location() {
    // The limits join without gap or overlap: 10 belongs to the first test, 11 and 33 to the
    // second, 34 and 54 to the third, 55 to the last. So one value of l passes exactly one test
    // and at most one place is printed.
    if (l < 11) part_i();
    if (l >= 11 && l <= 33) part_ii();
    if (l >= 34 && l <= 54) part_iii();
    // Has no upper limit, so 61 comes here as well; part_iv then finds no row for it.
    if (l >= 55) part_iv();
}

// These four differ only in the range they pass on. The same limits stand in describe_location,
// and both must move together: if a chapter grew in one place only, a location between the two
// limits would print neither title nor prose.
void Part3::part_i() { print_location(*this, 1, 10); }
void Part3::part_ii() { print_location(*this, 11, 33); }
void Part3::part_iii() { print_location(*this, 34, 54); }
void Part3::part_iv() { print_location(*this, 55, 60); }

// Gives the line for an object lying at a location, or null when k is no object, so a caller must
// be ready for null. The text is a string constant: it lives as long as the program and is not to
// be freed.
const char* Part3::object_line(int k) const {
    // Needed because k comes from outside this function. Without it, k = 0 would become a huge
    // unsigned index after the cast, and 46 would read past the last row.
    if (k < 1 || k > static_cast<int>(object_rows.size())) return nullptr;
    // Objects count from 1 and the array from 0: the wine, object 4, is at index 3.
    return object_rows[static_cast<size_t>(k - 1)].line;
}

// Lists what is carried, in the order of inventory_order rather than the order in which things
// were picked up. In a new game that gives the heading and four lines: sword, pendant, helmet,
// eye.
void Part3::inventory() {
    // Printed before anything is checked, so with nothing carried the heading stands alone.
    print("\n\nYou are Carrying :\n");
    // The constants in this list are valid objects, so the k - 1 below needs no range check,
    // unlike in object_line. An object missing from the list is never shown, even when it is
    // carried.
    for (int k : inventory_order) {
        // The helmet on the head is still listed, with the same line.
        if (place(k) == carried || (k == obj::helmet && place(k) == worn))
            print("%s", object_rows[static_cast<size_t>(k - 1)].carried_line);
    }
}

// ---------------------------------------------------------------- the prose
// One print per screen line; the last line of each place ends without a line break,
// for the list of what can be seen starts with its own.

void Part3::loc_i() {
    // print takes a format, as the "%s" calls above show, and the prose is passed as that format.
    // A percent sign added to any of these texts would have to be written twice. Line breaks are
    // part of the text, so a reworded line must be broken again by hand.
    print("A well-trodden path winds up to a high stone wall that rings some sort of\n");
    print("settlement. Whoever lives behind it values their privacy, or has a great\n");
    print("many enemies, or both. A heavy wooden gate stands open to the north, which\n");
    print("rather spoils the effect.");
}

// The text names all four compass exits, matching row 2's mask of 15 (8 + 4 + 2 + 1). Nothing ties
// the two together in code, so changing an exit means changing both.
void Part3::loc_ii() {
    print("You are inside the Monastery of Lost Souls. Grim buildings of grey granite\n");
    print("huddle together against the wind, with a few newer ones of red brick wedged\n");
    print("between them like teeth that don't match. To the east stands the Chapel, and\n");
    print("to the west the Halls of the Brethren. The path carries on to the north, and\n");
    print("back south to the gate. Somewhere a bell tolls, and somebody drops a tray of\n");
    print("something in reply.");
}

void Part3::loc_iii() {
    print("The monks' chapel is built of ancient stone, cool and hushed. Sunlight falls\n");
    print("through tall stained-glass windows in puddles of red and blue, and at the far\n");
    print("end stands a lectern, polished by centuries of elbows.");
}

void Part3::loc_iv() {
    print("A small dormitory where the brethren sleep, or try to. The beds are as hard\n");
    print("as church pews and the pillows so flat you could slide them under a door.\n");
    print("Humility, it seems, begins with a stiff neck.");
}

// North, south and west are named, and 13 is 8 + 4 + 1; there is no way east.
void Part3::loc_v() {
    print("A neat courtyard of swept flagstones. To the north an ornate door stands\n");
    print("open onto a darkened room, and the path runs south back towards the gate.\n");
    print("From a red-brick building to the west drifts a smell of cooking, which might\n");
    print("be cabbage soup, or might be the cook's socks.");
}

// The row starts with 5, south and north. The lower library already has its way up, 32, but this
// side begins without the matching 16 for down, so the stairs work one way at first.
void Part3::loc_vi() {
    print("The library of the monastery holds well over a thousand books. Tomes,\n");
    print("librums and diaries line the shelves from floor to ceiling, some so ancient\n");
    print("that the dust on them has dust of its own. Tucked in among the prayer books\n");
    print("are volumes of the blackest rituals, which the monks insist are kept only\n");
    print("for research. Nobody has ever dared to ask what kind.");
}

void Part3::loc_vii() {
    print("The lower library, where the forbidden manuscripts of the dark arts are kept\n");
    print("under lock, key and a great deal of disapproving tutting. It is closed to\n");
    print("the brethren, save by the Abbot's leave. Rumour has it that a copy of the\n");
    print("most blasphemous tome ever written lies somewhere on these shelves, though\n");
    print("nobody will admit to having looked.");
}

// The text speaks of two ends, but mask 4 opens only the south one at the start.
void Part3::loc_viii() {
    print("A clean, whitewashed passageway leads from the library to the Abbot's rooms.\n");
    print("Along one side runs a bricked-up archway that once opened onto the cloisters.\n");
    print("The brethren say the cloisters were walled up to keep out the draughts. The\n");
    print("Abbot says it was to keep in the brethren. Either way, the draughts won the\n");
    print("argument.");
}

// The Abbot himself is not mentioned. He is an object starting at 9 and has his own line in the
// object table, so this text holds wherever he is placed.
void Part3::loc_ix() {
    print("The Abbot's quarters are bare and plain: a narrow bed, a stool and a desk\n");
    print("heaped with papers, on which an old skull grins up at you as a paperweight.\n");
    print("You hope it belonged to a previous Abbot, and that he went willingly.");
}

// The wine starts here but is left out of the prose. It can be carried off, and these routines
// look at no state: whatever they mention is mentioned on every visit.
void Part3::loc_x() {
    print("The Hall of Necessity, as the monks politely call their kitchens. Copper\n");
    print("pans hang from the beams, a great pot bubbles on the hearth and an onion\n");
    print("waits, half-peeled, on the chopping board. The cook is away, which may well\n");
    print("explain why the place smells almost edible.");
}

// Where cut_scene_p1_end puts the player, so this is the first text of chapter II. Its one exit,
// east, is the gate the last line points to.
void Part3::loc_xi() {
    print("You stand on open ground to the west of Waterdeep, the City of Splendours,\n");
    print("which now lies at the very heart of Vorgalix's domain. An ancient oak spreads\n");
    print("its boughs over the road, having seen kings come and go and been impressed\n");
    print("by none of them. The city gate lies to the east.");
}

// "Every direction" means the four compass points: the mask is 15, with neither 16 nor 32 in it.
void Part3::loc_xii() {
    print("The west gate of Waterdeep towers above you, wide enough to let a dragon\n");
    print("through without ducking. The city was founded long ago as a bulwark against\n");
    print("evil. These days it is evil's beating heart, which shows what can happen if\n");
    print("you leave a city to its own devices for a few centuries. Streets lead off in\n");
    print("every direction.");
}

void Part3::loc_xiii() {
    print("A small stone guardpost beside the gate. It ought to be manned day and night,\n");
    print("but the stools are empty, the brazier is cold and a half-finished game of\n");
    print("cards lies abandoned on the table. Somebody was winning, and it was probably\n");
    print("whoever left first.");
}

void Part3::loc_xiv() {
    print("Executioner's Square, favourite haunt of the city's thieves, who find the\n");
    print("crowds at a public execution very good for business. A scaffold stands in\n");
    print("the middle, and beside it the masked executioner sharpens his axe with the\n");
    print("air of a man who enjoys his work. He glances at your neck, as if taking its\n");
    print("measure. You decide not to linger.");
}

void Part3::loc_xv() {
    print("Straight Street, which isn't, winds through the residential part of the city.\n");
    print("Those with money live in tall houses along it; the poor are crammed into the\n");
    print("Shades, a warren of alleys so narrow and dark that the sun has to ask for\n");
    print("directions.");
}

void Part3::loc_xvi() {
    print("Vorgalix Square, named after the city's new ruler by the city's new ruler. A\n");
    print("grim statue of him glowers over the cobbles, and few people come here unless\n");
    print("they are made to.");
}

void Part3::loc_xvii() {
    print("The South Trade District, home of the city's labourers: noisy, grubby and\n");
    print("honest, which in Waterdeep these days makes it rather unusual.");
}

void Part3::loc_xviii() {
    print("City Wall Street runs along the inside of the great city wall, and there is\n");
    print("a tavern at every junction of it. The guards who walk the wall do so in a\n");
    print("slow and wobbly line, stopping at each tavern to make sure it is still there.\n");
    print("They are very thorough.");
}

void Part3::loc_xix() {
    print("Silver Street, where the silver workers ply their trade. They eye you with\n");
    print("the suspicion of craftsmen who have been robbed before, and every door here\n");
    print("has three locks and a large dog.");
}

void Part3::loc_xx() {
    print("The North Trade District, home of the city's merchants. Business is slow and\n");
    print("the merchants scurry about with their heads down, for anyone who grows too\n");
    print("rich or too loud is summoned to the Tower, and nobody summoned to the Tower\n");
    print("has ever come back to complain about it.");
}

void Part3::loc_xxi() {
    print("The Way of the Tiger, a street named after a martial art that was outlawed\n");
    print("when its masters kept kicking the city guard. The street itself looks quite\n");
    print("harmless, though you keep your back to the wall all the same.");
}

void Part3::loc_xxii() {
    print("Spider Street, named after the arachnids that are Vorgalix's favourite pets.\n");
    print("Webs hang thick in every doorway, and something large and hairy scuttles out\n");
    print("of sight as you approach.");
}

void Part3::loc_xxiii() {
    print("The inner sanctum of the Temple of the Old Gods, the holiest place in all of\n");
    print("Waterdeep. Candles burn on an altar of white marble, and a deep calm settles\n");
    print("over you. It is said that no evil can exist here, which is why Vorgalix has\n");
    print("never popped in.");
}

void Part3::loc_xxiv() {
    print("The smithy, where the city's smith makes all things metal, from horseshoes\n");
    print("to helmets. It is hot, smoky and deafening, and the anvil rings like a bell\n");
    print("with a headache.");
}

// Unlike the Abbot, the merchant is written into the fixed text as well as being an object that
// starts at 25. Should he ever be moved away, the prose would go on describing him and would need
// changing too.
void Part3::loc_xxv() {
    print("A shop with nothing on its shelves but dust. A rotund merchant beams at you\n");
    print("from behind his counter, which he fills almost completely.");
}

void Part3::loc_xxvi() {
    print("Black Magic Square, where the shops of the black arts stand in a crooked row.\n");
    print("Hex-masters, curse-brokers and sellers of shrunken heads are doing a roaring\n");
    print("trade under the new ruler. A sign in one window reads: CURSES LIFTED, CURSES\n");
    print("LAID, NO QUESTIONS ASKED.");
}

void Part3::loc_xxvii() {
    print("The richest quarter of the city, all polished brass and fine glass windows.\n");
    print("Sadly every jeweller has shut up shop for the day, and the shutters are\n");
    print("firmly down.");
}

void Part3::loc_xxviii() {
    print("A smelly sewer passage under the streets of Waterdeep. Small inlets trickle\n");
    print("into it from every side, all far too small to crawl into, which on the whole\n");
    print("you count as a blessing.");
}

void Part3::loc_xxix() {
    print("A makeshift lair built of sewer debris: broken crates, old bones and rags of\n");
    print("a colour best not thought about. Somebody calls this home.");
}

void Part3::loc_xxx() {
    print("The sewers of Waterdeep: dark, dripping and smelling exactly as you feared.\n");
    print("The rats down here squeak of a Hive-Queen who rules the tunnels beneath the\n");
    print("city, and the way they keep looking over their shoulders suggests that she\n");
    print("is not a kindly monarch.");
}

void Part3::loc_xxxi() {
    print("A dry stretch of the sewers, lying below the carpenters' quarter. Curls of\n");
    print("wood shavings have drifted down through the gratings and lie ankle-deep on\n");
    print("the floor. It is almost cosy.");
}

// The ladder is the 32 in this row's mask of 34; the other 2 is the way east.
void Part3::loc_xxxii() {
    print("More sewers. Rats scurry underfoot, squeaking indignantly whenever you tread\n");
    print("on one, which is often. Above your head a manhole opens onto daylight, and a\n");
    print("rusty ladder leads up to it. It is the most beautiful thing you have seen all\n");
    print("day.");
}

void Part3::loc_xxxiii() {
    print("The Palace Gardens, where the old king strolls among his roses. He still wears\n");
    print("the crown, but everybody knows that Vorgalix pulls his strings. The poor man\n");
    print("spends his days weeding and fretting for his soul, and the roses, at least,\n");
    print("have never looked better.");
}

// Chapter III opens here, placed by cut_scene_p2_end. The row has no exits at all to begin with,
// and the goat, the troll and the twine all start here as objects, so the prose says only that the
// bridge must be crossed.
void Part3::loc_xxxiv() {
    print("A rickety wooden bridge crosses a small river here and leads on into the dark\n");
    print("trees of the Wayreth Forest. The river is cold, fast and full of rocks, so if\n");
    print("you want to enter the forest you will have to cross the bridge.");
}

// None of the texts from 35 to 53 names a compass point. The exits there are not fixed, so a text
// that promised a path north would often be wrong; keep new prose for the maze just as vague.
void Part3::loc_xxxv() {
    print("You are in a belt of trees that grows where wizards once fought an old war.\n");
    print("Nothing here has ever quite settled down since: the air crackles with stray\n");
    print("magic, the moss glows faintly, and one of the mushrooms has just winked at\n");
    print("you. Paths wander off between the trunks.");
}

void Part3::loc_xxxvi() {
    print("Paths twist and turn between the trees, doubling back on themselves as if\n");
    print("they had forgotten where they were going. Sunlight dapples the ground, and a\n");
    print("little brook chuckles away to itself nearby.");
}

void Part3::loc_xxxvii() {
    print("A pleasant clearing, full of birdsong. Thrushes, finches and blackbirds sing\n");
    print("their hearts out from every branch, and for a moment you almost forget the\n");
    print("evil that waits beyond the forest. Then a pigeon lands on your head, and you\n");
    print("remember that nature has a sense of humour.");
}

void Part3::loc_xxxviii() {
    print("Red squirrels chase each other up and down the trunks, chattering crossly at\n");
    print("you for intruding. Long ago a band of lumberjacks came into the forest with\n");
    print("their axes to fell these trees. They never returned. Nobody knows what became\n");
    print("of them, though the squirrels look rather pleased with themselves, and one\n");
    print("of them appears to be wearing a very small hat.");
}

void Part3::loc_xxxix() {
    print("A quiet part of the forest. Too quiet. The birds have stopped singing, the\n");
    print("wind has dropped, and you cannot shake off the feeling that you are being\n");
    print("watched. You spin round. Nothing. You spin round again, just in case. Still\n");
    print("nothing, which is somehow worse.");
}

// Routine names write forty as xxxx, up to xxxxix for 49, while fifty is l. The name has no effect
// on the game: the row in location_rows is what joins a routine to its number.
void Part3::loc_xxxx() {
    print("From somewhere deep in the trees come the strange, wailing cries of peacocks.\n");
    print("What peacocks are doing in the Wayreth Forest is anybody's guess, but they\n");
    print("sound as though they are being murdered, very slowly.");
}

void Part3::loc_xxxxi() {
    print("The trees lean in over the path here, their branches knitting together into\n");
    print("a roof of leaves. It is cool and shady beneath them, and every so often a\n");
    print("twig drops on your head, as if the trees were trying to get your attention.\n");
    print("You pretend not to notice.");
}

// Location 42, where the silver key starts. The prose gives no hint of it; the player learns of it
// from the object's own line.
void Part3::loc_xxxxii() {
    print("The smell of moss and damp earth brings back memories of a childhood spent\n");
    print("in woods like these: building dens, climbing trees and falling out of them.\n");
    print("Happier days. But these are not the woods of your childhood, and from every\n");
    print("shadow a thousand eyes seem to follow you as you pass. You tell yourself that\n");
    print("they are only owls. Owls with very good eyesight.");
}

void Part3::loc_xxxxiii() {
    print("Deep shade, where the sun never quite reaches the forest floor. The air is\n");
    print("thick and still and full of insects, which hum, buzz, whine and bite, in\n");
    print("roughly that order. You swat at them, and they take it as an invitation.\n");
    print("There are clearly more of them than there are of you.");
}

void Part3::loc_xxxxiv() {
    print("A sunny clearing, carpeted with wild flowers: bluebells, foxgloves, poppies\n");
    print("and a few that you don't recognise, which is probably just as well. Bees\n");
    print("drift lazily from bloom to bloom, and the air smells of honey and summer. It\n");
    print("is almost enough to make you forget your quest.");
}

void Part3::loc_xxxxv() {
    print("An ancient oak stands here, split in two by a bolt of lightning long ago. Its\n");
    print("blackened trunk is quite dead, but birds have made their nests in every crack\n");
    print("and hollow, and the old tree is busier now than it ever was alive. There is a\n");
    print("lesson in that somewhere.");
}

void Part3::loc_xxxxvi() {
    print("A still, green pond lies among the trees. Dragonflies dart over the water\n");
    print("like tiny jewelled arrows, and every now and then a fish leaps clean out of\n");
    print("it with a splash, snapping at the flies. The fish look well fed. The flies\n");
    print("look worried.");
}

void Part3::loc_xxxxvii() {
    print("An old, mossy log lies beside the path, just right for a weary hero to rest\n");
    print("on. You sit a while and watch the beetles at work, and it comes to you that\n");
    print("evil can only twist and spoil; it cannot create a single leaf of all this.\n");
    print("Somewhat cheered, you get up again.");
}

void Part3::loc_xxxxviii() {
    print("A clear stream bubbles across the path over smooth, round stones. A deer\n");
    print("drinks from it, lifts its head to look at you with great dark eyes, and then\n");
    print("bounds away between the trees. You would like to follow it, but something\n");
    print("tells you that to leave the path in this forest would be a very bad idea, and\n");
    print("that you might never find it again.");
}

void Part3::loc_xxxxix() {
    print("There is no sign of any human habitation here: no woodsman's hut, no smoke\n");
    print("from a charcoal burner, not even a signpost. Only trees, and more trees.\n");
    print("Alone in the green silence, you vow once more to destroy the evil that rules\n");
    print("this land, whatever it takes.");
}

void Part3::loc_l() {
    print("The sunlight filters down through the leaves in a soft green glow, like the\n");
    print("light through the stained-glass windows of a great cathedral. The trunks rise\n");
    print("around you like pillars, and you find yourself walking on tiptoe, as if you\n");
    print("had wandered into somebody else's church.");
}

void Part3::loc_li() {
    print("A deep peace lies over this part of the forest. The wind stirs the branches,\n");
    print("and the rustle of the leaves sounds almost like voices, murmuring to each\n");
    print("other in a tongue older than any spoken by men. You could swear that one of\n");
    print("them just mentioned you.");
}

void Part3::loc_lii() {
    print("The whispering of the trees grows clearer here, and now you are sure of it:\n");
    print("they are talking. They speak of freedom, of peace, of the days before the\n");
    print("Beast Lord came and of the days to come when he is gone. They seem to think\n");
    print("that you might have something to do with that. No pressure, then.");
}

void Part3::loc_liii() {
    print("The darkest part of the forest. Not a bird sings, not a leaf stirs, and the\n");
    print("silence presses on your ears like deep water. Brambles tear at your clothes\n");
    print("and skin as you push through them, and you leave a good deal of both behind\n");
    print("on the thorns.");
}

// The way on is not in the mask, which is 4, back south. The door is an object starting here, so
// its state is kept apart from this text, which describes it the same way whether it is locked or
// not.
void Part3::loc_liv() {
    print("At last you stumble out of the wood into the open daylight, blinking like an\n");
    print("owl at noon. Ahead of you, black against the sky, stands the Tower of\n");
    print("Vorgalix: tall, grim and covered in spikes, as evil towers always are. A\n");
    print("door is set into its foot. The end of your quest is near; you can feel it in\n");
    print("your bones, and in your blisters.");
}

// Reached straight from cut_scene_p3_end. The mask is 48, up and down, with no compass exit, so
// the starting exits offer no way back out to the forest.
void Part3::loc_lv() {
    print("The ground floor of the tower is dark and cold. Swords, shields and axes lie\n");
    print("heaped against the walls, the weapons of all the heroes who came here before\n");
    print("you and failed. There are a great many of them. You try not to count.");
}

// A dead end with only the way up, 32. The wand starts here and is left to its object line, as it
// can be taken away.
void Part3::loc_lvi() {
    print("The cellar. In any decent tower this is where the wine would be kept, but\n");
    print("Vorgalix keeps something else down here: racks, thumbscrews, iron maidens\n");
    print("and other tools of torture, all lovingly oiled. There is not one bottle of\n");
    print("wine in the place, which is a torture all of its own.");
}

void Part3::loc_lvii() {
    print("The first floor is somehow much larger than the tower that holds it. The\n");
    print("walls are too far away and the ceiling too high, as if some great magic were\n");
    print("tearing at the very fabric of reality. It makes your eyes water to look.");
}

// The room only seems empty: the machine starts here as an object and is shown by its own line,
// not by this text.
void Part3::loc_lviii() {
    print("The second floor is an empty room, or seems to be. Shapes and shadows move at\n");
    print("the edge of your sight, but whenever you turn to look at them there is nothing\n");
    print("there at all.");
}

// The row starts with 16, down only, so at first no exit leads on to the observatory. The staff
// starts here and, being something that can be carried, is not part of the prose.
void Part3::loc_lix() {
    print("The third floor is Vorgalix's games room. Maps and painted figures cover a\n");
    print("huge table, with dice of every shape scattered among them and a stack of\n");
    print("character sheets marked RIP. It seems that even the Beast Lord likes to roll\n");
    print("a few dice with his friends on a Friday night, though judging by the sheets\n");
    print("he is the sort who always plays the monsters, and always wins.");
}

// The mask is 0: at the start no exit leads out of this room. Vorgalix and Queen Jade both begin
// here as objects, so the text speaks of his home and his stand without saying that he is in
// sight.
void Part3::loc_lx() {
    print("The observatory at the very top of the tower, where Vorgalix reads the stars\n");
    print("and plots his evil schemes. A great brass telescope points at the heavens\n");
    print("through an open dome, and charts of the night sky cover every wall. This is\n");
    print("his very home, the seat of all his power, and here he will make his stand.\n");
    print("Will you stop him?");
}

}  // namespace kest
