// Part two's places and things: the starting exit masks, the title and prose of all 41
// locations, where each object starts, the line that shows it, and the inventory.
#include <array>

#include "part2.h"

namespace kest {

// The body is empty because the constructor only hands the part-two profile and the console to
// Engine. None of the tables below is copied here; set_up_locations and set_up_objects do that
// when they are called.
Part2::Part2(Console& console) : Engine(part_two_profile(), console) {}

namespace {

using obj = Part2::obj;

// One row per location, in number order: its title line, the exits it starts with
// (up 32, down 16, west 8, south 4, east 2, north 1) and the routine with its prose.
struct LocationRow {
    // Must equal the row's position plus one. set_up_locations uses it as the index into
    // location_array, and describe_location searches by it.
    int16_t number;
    // Ends with a line break, because the prose routine is called straight after it and starts its
    // text at the left margin.
    const char* title;
    // The sum of the open exits. Location 12 has 37 = 32 + 4 + 1, so up, south and north are open
    // there; 0, as at location 40, means that no way out is open at the start. This is only the
    // starting value, and the working copy lives in location_array.
    int16_t mask;
    // A pointer to a member function, so it has to be called on an object, as describe_location
    // does with this->*. A new location therefore needs both a row here and a loc_ routine
    // declared in Part2.
    void (Part2::*prose)();
};

// The length is written out on purpose. A row too many does not compile, and a row too few leaves
// a zeroed last element whose number is 0, which the order check below rejects.
constexpr std::array<LocationRow, 41> location_rows = {{
    // The mountain and the ice lake.
    {1, "Rok's Nest\n", 16, &Part2::loc_i},
    {2, "A High Ledge\n", 48, &Part2::loc_ii},
    {3, "North of a Vast Ice Lake\n", 42, &Part2::loc_iii},
    {4, "Musk Oxen\n", 8, &Part2::loc_iv},
    {5, "Freezing Cold Mountains\n", 6, &Part2::loc_v},
    {6, "Abandoned Shack\n", 1, &Part2::loc_vi},
    {7, "Aboard The Ice Raft\n", 5, &Part2::loc_vii},
    {8, "Sheet Ice\n", 11, &Part2::loc_viii},
    {9, "Entrance To A Dark Cave\n", 18, &Part2::loc_ix},
    {10, "Cavern's Old...\n", 48, &Part2::loc_x},
    {11, "Lonely Ice Floes\n", 8, &Part2::loc_xi},
    {12, "A Mysterious Cave\n", 37, &Part2::loc_xii},
    {13, "A Boiling Geyser\n", 5, &Part2::loc_xiii},
    {14, "The Trollbridge\n", 4, &Part2::loc_xiv},
    {15, "A Forgotten Stairway\n", 48, &Part2::loc_xv},
    // The moors, the marsh and the weed lake.
    {16, "Bleak Heathlands\n", 12, &Part2::loc_xvi},
    {17, "A Rocky Ledge\n", 19, &Part2::loc_xvii},
    {18, "Desolate Moorland\n", 44, &Part2::loc_xviii},
    {19, "A Precarious Perch\n", 12, &Part2::loc_xix},
    {20, "Atop A Shale Cliff\n", 17, &Part2::loc_xx},
    {21, "At The Bottom of a Shale Cliff\n", 44, &Part2::loc_xxi},
    {22, "A Narrow Ledge\n", 17, &Part2::loc_xxii},
    {23, "Eaves Of The Forest\n", 35, &Part2::loc_xxiii},
    {24, "Grafenvolk Dale\n", 14, &Part2::loc_xxiv},
    {25, "North Of A Vast Weedy Lake\n", 11, &Part2::loc_xxv},
    {26, "Swampy Area South of a Waterfall\n", 2, &Part2::loc_xxvi},
    {27, "Mephit's Home\n", 2, &Part2::loc_xxvii},
    {28, "Grafenvolk Wood\n", 10, &Part2::loc_xxviii},
    {29, "A Rokh's Lair\n", 2, &Part2::loc_xxix},
    {30, "The Weed Lake\n", 9, &Part2::loc_xxx},
    // Swilbosh's hut on stilts.
    {31, "A Strange Hut\n", 14, &Part2::loc_xxxi},
    {32, "A Smashed-Up Living Room\n", 9, &Part2::loc_xxxii},
    {33, "A Food Storeroom\n", 2, &Part2::loc_xxxiii},
    {34, "Swilbosh's Residence\n", 2, &Part2::loc_xxxiv},
    // The steps, the eyrie and Marr's tower.
    {35, "Stone Steps\n", 40, &Part2::loc_xxxv},
    {36, "An Eyrie\n", 16, &Part2::loc_xxxvi},
    {37, "Under The Ice Lake\n", 32, &Part2::loc_xxxvii},
    {38, "A Black Tower\n", 8, &Part2::loc_xxxviii},
    {39, "Inside The Tower Of The Damned\n", 40, &Part2::loc_xxxix},
    {40, "Marr's Sanctum\n", 0, &Part2::loc_xxxx},
    {41, "A Strange Tumbledown Cottage\n", 16, &Part2::loc_xxxxi},
}};

// Runs at compile time and costs nothing in the game. It catches a row that was inserted, dropped
// or swapped, which would otherwise give a place the wrong number without any error.
constexpr bool locations_in_order() {
    // The index counts from 0 and locations from 1, so element 0 must hold 1 and element 40 must
    // hold 41.
    for (size_t i = 0; i < location_rows.size(); ++i)
        if (location_rows[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
// To add location 42, append its row and raise the array length to 42; a row put in the middle
// stops the build here unless all the later ones are renumbered.
static_assert(locations_in_order(), "row n must be location n");

// One row per object, in object order: the line that lists it where it lies, its
// inventory lines (null for the people, the fixed features and the raft, which are
// never listed as carried) and the place a new game gives it.
struct ObjectRow {
    // The obj constant of the thing. These start at 1, so rok is 1 and marr is 31, and the order
    // check ties each constant to its row.
    int number;
    // Starts with a tab and ends with a line break, so that several things in one place list as an
    // indented column without extra formatting.
    const char* line;
    // Must not be null for anything named in inventory_order, because inventory prints it without
    // testing it first.
    const char* carried_line;
    // Set only for the helmet, the ring and the cloak. Null means that the thing has no worn form,
    // and inventory then skips the worn test altogether.
    const char* worn_line;
    // Either a location number from 1 to 41 or one of the markers carried and out_of_play. The
    // pendant, helmet and sword begin carried; the coin, lyre and string begin out of play and so
    // lie in no location.
    int16_t start;
};

// Rows are found by position, not by search, so their order has to follow the obj constants.
// Changing a constant means moving its row as well.
constexpr std::array<ObjectRow, 31> object_rows = {{
    {obj::rok, "\ta giant ROK\n", nullptr, nullptr, 2},
    {obj::pendant, "\ta mysterious PENDANT\n", "\tA Mysterious PENDANT\n", nullptr, carried},
    {obj::helmet, "\ta magic HELMET\n", "\tA Trendy HELMET\n", "\tA Trendy HELMET (worn)\n", carried},
    {obj::sword, "\ta magic SWORD\n", "\tA Sharp SWORD\n", nullptr, carried},
    {obj::ring, "\ta RING inset with an iridiscent jewel\n", "\tA Pretty RING Inset With Amythiests\n",
     "\tA Pretty RING Inset With Amythiests (worn)\n", 32},
    {obj::flute, "\ta bone FLUTE\n", "\tA Finely Crafted Bone FLUTE\n", nullptr, 21},
    {obj::goat, "\tan old GOAT\n", nullptr, nullptr, 14},
    {obj::twine, "\tsome TWINE\n", nullptr, nullptr, 14},
    {obj::troll, "\tMordraneth the TROLL Lord\n", nullptr, nullptr, 14},
    {obj::dagger, "\ta rusty DAGGER\n", "\tA Rusty DAGGER\n", nullptr, 12},
    {obj::chocolate, "\ta box of CHOCOLATE\n", "\tSome Tasty CHOCOLATE\n", nullptr, 33},
    {obj::rats, "\tsome viscious RATS\n", nullptr, nullptr, 26},
    {obj::cloak, "\ta CLOAK\n", "\tAn Old CLOAK\n", "\tAn Old CLOAK (worn)\n", 1},
    {obj::raft, "\tan ice RAFT\n", nullptr, nullptr, 3},
    {obj::coin, "\ta COIN\n", "\tA Bronze COIN\n", nullptr, out_of_play},  // the troll's
    {obj::potion, "\ta POTION\n", "\tA Cloudy POTION\n", nullptr, 37},
    {obj::oar, "\tan ice OAR\n", "\tAn OAR Shaped Icicle\n", nullptr, 6},
    {obj::woman, "\tweevil WOMAN\n", nullptr, nullptr, 41},
    {obj::mephit, "\ta MEPHIT\n", nullptr, nullptr, 27},
    {obj::statuette, "\ta STATUETTE\n", "\tA Chameleon STATUETTE\n", nullptr, 27},
    {obj::oxen, "\tsome musk OXEN\n", nullptr, nullptr, 4},
    {obj::lyre, "\ta beautiful LYRE\n", "\tA Musical LYRE\n", nullptr, out_of_play},  // the oxen's
    {obj::plaque, "\ta PLAQUE\n", nullptr, nullptr, 35},
    {obj::string, "\tsome STRING\n", "\tSome Tight STRING\n", nullptr, out_of_play},  // the woman's
    {obj::egg, "\tan EGG\n", "\tAn EGG Of Some Description\n", nullptr, 29},
    {obj::bucket, "\ta BUCKET\n", "\tA Metal BUCKET\n", nullptr, 36},
    {obj::swilbosh, "\tSWILBOSH - the lizardman\n", nullptr, nullptr, 34},
    {obj::soup, "\toxtail SOUP\n", "\tA large bowl of oxtail SOUP\n", nullptr, 34},
    {obj::geyser, "\ta gushing GEYSER\n", nullptr, nullptr, 13},
    {obj::slot, "\ta coin SLOT\n", nullptr, nullptr, 38},
    {obj::marr, "\tZharrandan MARR\n", nullptr, nullptr, 40},
}};

// The same compile-time check as for the locations, but here it matters more: object_row trusts
// the position alone and would quietly return a neighbour's text if two rows were swapped.
constexpr bool objects_in_order() {
    // Element 0 must be object 1 and element 30 must be object 31.
    for (size_t i = 0; i < object_rows.size(); ++i)
        if (object_rows[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
// Adding an object takes a new obj constant, a row at the matching position and a larger array
// length; if one of them is out of step, the build stops here or at the array.
static_assert(objects_in_order(), "row k must be object k");

// The inventory's order: each object is tested carried, then (if it can be) worn.
constexpr int inventory_order[] = {
    obj::pendant, obj::helmet, obj::sword,  obj::ring,      obj::flute, obj::dagger, obj::chocolate,
    obj::cloak,   obj::coin,   obj::potion, obj::oar,       obj::statuette, obj::lyre, obj::string,
    obj::egg,     obj::bucket, obj::soup,
};

// Turns a number counted from 1 into an index counted from 0, so object 31 is element 30. There is
// no range check: 0 would become a huge index after the cast. object_line tests its argument
// first, and inventory passes only constants from its own list.
const ObjectRow& object_row(int k) { return object_rows[static_cast<size_t>(k - 1)]; }

}  // namespace

// Puts back the starting exits of all 41 locations, overwriting any exit opened or closed during
// play, and returns the player to the Rok's Nest.
void Part2::set_up_locations() {
    // Indexed by the location number itself, without subtracting one, so entry 0 is left untouched
    // and the array must reach at least index 41.
    for (const LocationRow& row : location_rows) location_array[static_cast<size_t>(row.number)] = row.mask;
    current_location = 1;
}

// Gives every object its starting place, whatever happened to it before, so it can be run again
// for a fresh start. Only places are written; flags such as the bucket's are not reset here.
void Part2::set_up_objects() {
    // place is assigned to directly, and the same call both reads and writes an object's position.
    for (const ObjectRow& row : object_rows) place(row.number) = row.start;
}

// The bucket starts empty. A new game never calls this: the table starts at 0 anyway.
void Part2::status_setup() { bucket_flag() = 0; }

// One chain over the whole map; a number outside 1-41 prints nothing.
void Part2::describe_location() {
    // A plain search from the first row. Numbers are unique, which the order check guarantees, so
    // at most one title and one prose routine are ever printed.
    for (const LocationRow& row : location_rows) {
        if (row.number != l) continue;
        print("%s", row.title);
        (this->*row.prose)();
        return;
    }
}

// Returns the text for a thing lying in view, or null for a number that is no object, so the
// caller must test the result before printing it. The text is a string literal, which lives as
// long as the program and must not be freed. Where the object is at the moment is not looked at.
const char* Part2::object_line(int k) const {
    // With 31 rows, 1 and 31 pass while 0, 32 and negative numbers give null. The test has to come
    // before object_row, which does not check.
    if (k < 1 || k > static_cast<int>(object_rows.size())) return nullptr;
    return object_row(k).line;
}

// The heading is printed even when nothing is carried or worn, and no line then follows it.
void Part2::inventory() {
    print("\n\nYou are Carrying :\n");
    // Goes by the display order, not by object number: the dagger, object 10, comes straight after
    // the flute, object 6. A new portable thing must be added to that list too, or it can be
    // carried without ever being shown.
    for (int k : inventory_order) {
        const ObjectRow& row = object_row(k);
        // The text goes through %s rather than being used as the format itself, so a percent sign
        // in a table line would print as it stands.
        if (place(k) == carried) print("%s", row.carried_line);
        // An object has one place at a time, so only one of the two lines can appear. The helmet
        // starts carried and shows as "A Trendy HELMET"; once its place is worn, the first test
        // fails and this one prints the line ending in "(worn)".
        if (row.worn_line && place(k) == worn) print("%s", row.worn_line);
    }
}

// ---------------------------------------------------------------- the prose
// One print per screen line; the last line of each place ends without a line break,
// for the list of what can be seen starts with its own.

void Part2::loc_i() {
    // In these routines the text itself is the format string, unlike the titles. A percent sign
    // added to the prose would have to be written twice.
    print("You perch on a pinnacle of rock that juts from a ledge high on the mountain.\n");
    print("The land lies spread out far, far below, and several hundred feet down a vast\n");
    print("lake glitters under its skin of ice. Oddly, there is no wind up here at all.\n");
    print("Beside you sits the Rok's nest, a huge untidy heap of whole branches, with\n");
    print("half a carriage built into it for good measure (the wheels make fine perches).\n");
    print("The Rok itself is not very bright, which is probably the only reason you are\n");
    print("still alive.");
}

void Part2::loc_ii() {
    print("You stand on a narrow ledge some three hundred feet up the mountainside.\n");
    print("After the climb down from the nest your legs have turned to porridge, so you\n");
    print("rest a while with your back against the cold rock. Clouds drift all around\n");
    print("you, damp, grey and thoroughly unhelpful.");
}

// The exits named in the prose are fixed words and do not follow the mask, so the two have to be
// kept in step by hand. Here 42 = 32 + 8 + 2 gives up, west and east, and the lake to the south is
// scenery, not an exit.
void Part2::loc_iii() {
    print("The land here is cold and snowy, and the huts of an abandoned settlement\n");
    print("huddle together as if for warmth. Nobody has lived in them for years, but\n");
    print("something has left deep ruts in the snow, leading away to the east and west.\n");
    print("To the south lies the great lake. For all its name it is iced over only along\n");
    print("its shores; further out the water is open, black and very, very cold.\n");
    print("A steep path winds back up the mountain.");
}

// The oxen are hinted at but not named, since this text stays the same wherever they are; their
// own object line names them.
void Part2::loc_iv() {
    print("You are in a sheltered, steep-sided valley with no way out but the way you\n");
    print("came. The ruts in the snow end here, trampled to slush by a great many hooves.\n");
    print("You are not alone.");
}

void Part2::loc_v() {
    print("The mountains here are harsh, and the cold bites right through to the bone.\n");
    print("Wrapped snugly in your cloak, you stop to rest and stamp life into your feet.");
}

void Part2::loc_vi() {
    print("A dilapidated shack leans into the wind, more draught than wall. Its door\n");
    print("hangs from one hinge, and the floor is churned with huge hoofprints and tufts\n");
    print("of coarse fur. Something large has been here, and recently too.");
}

void Part2::loc_vii() {
    print("You balance precariously on a raft of ice, halfway between the north and south\n");
    print("shores of the lake. The water is crystal clear, and far beneath you the ruins\n");
    print("of an old fort lie on the lake bed, watched over by a few bored fish.");
}

// The warning about the south agrees with the starting mask 11 = 8 + 2 + 1, which opens west, east
// and north and leaves out the south bit, 4.
void Part2::loc_viii() {
    print("You are standing on pack-ice that barely bears your weight, creaking and\n");
    print("groaning with every step. To the south the ice thins away to nothing where the\n");
    print("lake pours over a fault in a roaring cascade, so travelling south would be a\n");
    print("short trip with a very long drop at the end of it.");
}

void Part2::loc_ix() {
    print("Granite peaks rise all around you, sharp as a dragon's teeth and twice as\n");
    print("unfriendly. At their foot the mouth of a cave gapes wide, leading away into\n");
    print("the dark depths of the mountain.");
}

void Part2::loc_x() {
    print("You are deep inside a cavern, lit by the eerie green glow of phosphorescent\n");
    print("moss that clings to every surface. The air is damp and cool and smells of old\n");
    print("mushrooms. There are two openings in the walls, one leading up and the other\n");
    print("further down into the rock.");
}

void Part2::loc_xi() {
    print("You have wandered into a steep-sided valley, deep in snow and very lonely.\n");
    print("Great drifts block the way to the east, piled higher than your head. At least\n");
    print("the wind has dropped, and the silence is so complete that you can hear your\n");
    print("own teeth chattering.");
}

// The drop to the east is scenery: the mask 37 has no east bit.
void Part2::loc_xii() {
    print("A rocky path winds around the mountain here, and the air is noticeably warmer.\n");
    print("To the east there is a perilous drop which you would rather not think about.\n");
    print("A cave entrance in the rock leads upwards into the dark, while the path itself\n");
    print("carries on to the north and south.");
}

void Part2::loc_xiii() {
    print("The air is warm and humid, and the rocks are slick with moisture. Steps of\n");
    print("coloured minerals lead down to a steaming pool, whose spout erupts for a few\n");
    print("seconds about once a minute with a noise like a giant with hiccups. The trees\n");
    print("round about stand petrified, turned to stone by the mineral spray.");
}

void Part2::loc_xiv() {
    print("To the north the waters of the ice lake thunder down in a mighty waterfall,\n");
    print("feeding a raging river that rushes away beneath an ancient stone bridge to a\n");
    print("vast lake in the south. The bridge crosses the river from northeast to\n");
    print("southwest, its stones worn smooth by centuries of hooves and trolls.");
}

void Part2::loc_xv() {
    print("An ancient stairway has been cut up through the living rock, its steps worn\n");
    print("hollow by the feet of some long-forgotten folk. Glowstones are set into the\n");
    print("walls, and each one flickers into light as you pass it, then fades politely\n");
    print("back into darkness behind you.");
}

void Part2::loc_xvi() {
    print("You are on a small patch of waterlogged moorland. The ground is a sticky bog\n");
    print("that tries very hard to keep your boots as souvenirs. Trails lead away to the\n");
    print("south and west.");
}

void Part2::loc_xvii() {
    print("You stand on a ledge near the top of a tall cliff, south of a moorland. An\n");
    print("animal path winds around the edge of the cliff, and someone has cut handholds\n");
    print("into the rock face below you.");
}

void Part2::loc_xviii() {
    print("You are at the foot of a tall cliff in a desolate stretch of marshland. Hand-\n");
    print("and foot-holds lead up the cliff face, and paths squelch off into the marsh.\n");
    print("From somewhere to the west comes a distant, roaring noise.");
}

// There are no diagonal exits, so a path to the southwest is held as west and south together: 12 =
// 8 + 4.
void Part2::loc_xix() {
    print("You are perched on a ledge of a well-worn animal path, which skirts round the\n");
    print("cliff to the southwest. Whatever wore it down had better balance than you.");
}

void Part2::loc_xx() {
    print("This is the southern end of the animal path, where the mountain rises sheer\n");
    print("and blocks any way south. The path leads back north, and the loose shale of\n");
    print("the cliff offers an easy climb down to a heath below.");
}

void Part2::loc_xxi() {
    print("You are at the foot of an easy cliff of shale. To the south a huge lake,\n");
    print("choked with weed, stretches away, with a wooden structure standing beside it.\n");
    print("The way west leads into a misty marsh.");
}

void Part2::loc_xxii() {
    print("You are on a narrow ledge high above a dale, with a narrow path leading north.\n");
    print("It looks as though you could climb down to the dale, if you are careful.");
}

// All three ways in the text are in the mask 35 = 32 + 2 + 1: the climb, the track east into the
// trees and the dale to the north.
void Part2::loc_xxiii() {
    print("You stand at the foot of a tall cliff, on the eaves of a forest. A track leads\n");
    print("into the trees, and north into a dale. The cliff could be climbed, though its\n");
    print("top is lost somewhere in the clouds, and you cannot help wondering what might\n");
    print("be waiting up there.");
}

void Part2::loc_xxiv() {
    print("You are in the heart of a small dale, northwest of a weed-covered lake and\n");
    print("north of a forest. High above, the clouds are making pictures in the sky:\n");
    print("that one looks just like a sheep, and so does that one, and that one.");
}

void Part2::loc_xxv() {
    print("The ground here is boggy and a thick mist hangs over everything. Somewhere to\n");
    print("the south is water; you can smell it more than see it. Animal trails lead off\n");
    print("to the north, east and west, and from the mist come strange plopping noises\n");
    print("that you decide not to investigate.");
}

void Part2::loc_xxvi() {
    print("You are in the very heart of a misty marsh. The roaring you heard earlier\n");
    print("turns out to be a waterfall, which tumbles down from the heights and falls\n");
    print("straight into the swamp, keeping it nice and soggy all the year round. Reeds\n");
    print("and rushes grow thickly, and the air is full of spray and midges. Trails lead\n");
    print("off to the east and west.");
}

void Part2::loc_xxvii() {
    print("You are on a heath beside a small hut, with a neat garden and a chicken coop\n");
    print("behind it. The sides of the mountain close in to the north, south and west,\n");
    print("so whoever lives here does not get many visitors, and likes it that way.");
}

void Part2::loc_xxviii() {
    print("You are in a wood just coming into spring bud. Sunlight filters down through\n");
    print("the young leaves, bluebells carpet the ground and the birds are singing their\n");
    print("hearts out. It is all so pleasant that you keep expecting something to leap\n");
    print("out and eat you.");
}

// The only place whose prose depends on the game: the egg, while it is still here.
void Part2::loc_xxix() {
    print("This is a large-ish nest of sticks and moss, though nothing like the size of\n");
    print("the Rok's nest far above. Its owner seems to be out, thankfully.");
    // True from the start of a game and again if the egg is put back here, but not while it is
    // carried or lies elsewhere. The 29 is this location's own number and must change with it.
    if (place(obj::egg) == 29) {
        // Starts with a line break because the line before it was left open. Without the egg that
        // line is the last one, and it must then end without a break like the others.
        print("\nIn the middle of the nest lies an egg, which looks as though it would be\n");
        print("damaged if it were moved. Perhaps it could be put inside something.");
    }
}

void Part2::loc_xxx() {
    print("You are on the north shore of the weed-covered lake. To the west a ramshackle\n");
    print("hut stands on stilts above the water, looking as if one good sneeze would\n");
    print("bring it down. Cliffs block the way east, and to the south and west there is\n");
    print("nothing but lake.");
}

void Part2::loc_xxxi() {
    print("You are in the empty entrance hall of the hut on stilts. The roof caved in\n");
    print("long ago, but the debris has been cleared away and there is not a speck of\n");
    print("dust anywhere, so somebody still lives here, and keeps a very tidy house.");
}

void Part2::loc_xxxii() {
    print("For all the broken furniture, this room is plainly used as a kitchen. A fire\n");
    print("burns in the grate, well tended, and some kind of food is cooking on a skewer\n");
    print("above it. You would rather not know what kind. Doorways lead off to the\n");
    print("north and west, should your appetite need somewhere to run.");
}

void Part2::loc_xxxiii() {
    print("This is a small larder, stacked with cheeses and meats that are more than a\n");
    print("little over-ripe; some of the cheeses appear to be moving. The only way out\n");
    print("is back to the east.");
}

void Part2::loc_xxxiv() {
    print("A small living-room, with carved wooden lizards on every shelf and an old\n");
    print("settee sagging in the middle. A doorway leads east.");
}

void Part2::loc_xxxv() {
    print("You are at the edge of a small wood. Stone steps, carved into the mountain,\n");
    print("lead up to the northeast. To the east a black tower rises against the sky,\n");
    print("and the trail leads towards it.");
}

// The bucket starts here and is shown by its own object line. The prose does not mention it, so it
// needs no test like the egg's.
void Part2::loc_xxxvi() {
    print("This old lookout post is littered with broken ornaments and bits of pottery,\n");
    print("but there is nothing here of any use. High above you can see another ledge,\n");
    print("but the rock face is far too sheer to climb. Maybe there is another way up,\n");
    print("for those with a head for heights.");
}

void Part2::loc_xxxvii() {
    print("You dive down through the freezing water to the ruins of an old town on the\n");
    print("bed of the lake. Empty streets, toppled walls and a few startled fish, but\n");
    print("nothing of any interest. High above, the raft bobs on the surface, and your\n");
    print("lungs are reminding you that it is a long way up.");
}

void Part2::loc_xxxviii() {
    print("You stand outside a tall black tower, which shifts and changes its shape with\n");
    print("the magic being worked inside it. This can only be the tower of Marr himself.\n");
    print("A trail leads back west to the wood.");
}

// Besides the doorway west, the starting mask 40 = 32 + 8 also opens the way up.
void Part2::loc_xxxix() {
    print("You are on the bare ground floor of a tower of high sorcery. The air crackles\n");
    print("with magic, and a doorway leads back out to the west.");
}

// Names no way out, in keeping with its starting mask of 0.
void Part2::loc_xxxx() {
    print("This is the sanctum of Marr, the lich-lord. Magical paraphernalia lies all\n");
    print("about, and flasks and test-tubes bubble away on every bench. The very air is\n");
    print("thick with hate and malice.");
}

// The single exit in the text is the whole of the mask, 16 for down.
void Part2::loc_xxxxi() {
    print("A tumbledown cottage clings to a rocky ledge, high above the ruined watchtower\n");
    print("and the eyrie below. The only exit is down.");
}

}  // namespace kest
