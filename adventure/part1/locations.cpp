// Part one's places: the starting exit masks and flags, the five chapter routines that
// print a location's title, and the prose of every location.
#include "part1.h"

namespace kest {

// The constructor passes the profile and console to the engine, and its own body sets no exit
// mask, flag or starting place. Those come from set_up_locations and status_setup, which have to
// run before the player is shown a place or moves.
Part1::Part1(Console& console) : Engine(part_one_profile(), console) {}

namespace {

// One row per location, in number order: its title line, the exits it starts with
// (up 32, down 16, west 8, south 4, east 2, north 1) and the routine with its prose.
struct LocationRow {
    // Also the index into location_array, so the array must reach the highest number in the table.
    // Number 0 is not free for a place, since element 0 holds a flag.
    int16_t number;
    // Ends with its own line break, because print_location prints the prose straight after it with
    // nothing in between.
    const char* title;
    // A sum of exit bits: 42 is 32 + 8 + 2, so up, west and east. This is the starting value
    // alone; the table is const, so running set_up_locations again brings the starting exits back.
    int16_t mask;
    // A pointer to member, so it needs an object to be called on, which print_location supplies
    // with this. The table stands outside the class, so the prose routines must stay accessible
    // from there.
    void (Part1::*prose)();
};

// Rows are found by number and not by position. Were a number entered twice, the first row would
// be the one printed, but the last one's mask would be the one kept. A mask should agree with the
// same location's row in movement.cpp, since the exit line is drawn from one and the moves are
// decided by the other.
const LocationRow location_rows[] = {
    // Chapter I: the tower.
    {1, "Kallamehr Tower\n", 33, &Part1::loc_i},
    {2, "1st Floor\n", 36, &Part1::loc_ii},
    {3, "2nd Floor\n", 48, &Part1::loc_iii},
    {4, "3rd Floor\n", 48, &Part1::loc_iv},
    {5, "Atop Kallamehr Tower\n", 16, &Part1::loc_v},
    {6, "Climbing The Tower...\n", 56, &Part1::loc_vi},
    {7, "Thinning Ivy...\n", 24, &Part1::loc_vii},
    // Chapter II: the city.
    {8, "Kallamehr Tower\n", 11, &Part1::loc_viii},
    {9, "About In The City\n", 13, &Part1::loc_ix},
    {10, "Square of Patriarchs\n", 15, &Part1::loc_x},
    {11, "Statue of Justice\n", 4, &Part1::loc_xi},
    {12, "Brion's Gate\n", 14, &Part1::loc_xii},
    {13, "Brion's Bluff\n", 2, &Part1::loc_xiii},
    {14, "Inside The Black Lobster Tavern\n", 4, &Part1::loc_xiv},
    {15, "Atop The Statue of Justice\n", 16, &Part1::loc_xv},
    {16, "Inside the Baths\n", 8, &Part1::loc_xvi},
    {17, "Hanging Around\n", 7, &Part1::loc_xvii},
    {18, "The Docks\n", 1, &Part1::loc_xviii},
    {19, "Kallamehr Nautical Academy\n", 33, &Part1::loc_xix},
    {20, "On The Roof of the KNA\n", 16, &Part1::loc_xx},
    {21, "Kallamehr Prisons\n", 0, &Part1::loc_xxi},
    // Chapter III: the ship.
    {22, "Brion's Bluff\n", 16, &Part1::loc_xxii},
    {23, "Aboard the Twice Shy\n", 42, &Part1::loc_xxiii},
    {24, "For'ard Deck\n", 42, &Part1::loc_xxiv},
    {25, "Fo'c'sle\n", 16, &Part1::loc_xxv},
    {26, "Aft Deck\n", 42, &Part1::loc_xxvi},
    {27, "Poop Deck\n", 16, &Part1::loc_xxvii},
    {28, "For'ard Passage\n", 23, &Part1::loc_xxviii},
    {29, "Cubby Hole\n", 1, &Part1::loc_xxix},
    {30, "Empty Room\n", 4, &Part1::loc_xxx},
    {31, "Aft Passage\n", 26, &Part1::loc_xxxi},
    {32, "Navigator's Quarters\n", 8, &Part1::loc_xxxii},
    {33, "Lower Aft Passage\n", 32, &Part1::loc_xxxiii},
    {34, "Abdul's Bedroom\n", 1, &Part1::loc_xxxiv},
    {35, "Ghostly Goings On\n", 4, &Part1::loc_xxxv},
    {36, "Hold\n", 32, &Part1::loc_xxxvi},
    {37, "Lower For'ard Passage\n", 33, &Part1::loc_xxxvii},
    {38, "Abdul's Sanctum\n", 8, &Part1::loc_xxxviii},
    {39, "Crow's Nest\n", 16, &Part1::loc_xxxix},
    // Chapter IV: the island.
    {40, "The Beach\n", 7, &Part1::loc_xxxx},
    {41, "More Beach\n", 6, &Part1::loc_xxxxi},
    {42, "Jungle Clearing\n", 8, &Part1::loc_xxxxii},
    {43, "Even More Beach\n", 1, &Part1::loc_xxxxiii},
    {44, "The TrollBridge\n", 8, &Part1::loc_xxxxiv},
    {45, "On The Bridge\n", 26, &Part1::loc_xxxxv},
    {46, "Outside A Mysterious Shrine\n", 8, &Part1::loc_xxxxvi},
    {47, "In The Dark, Dark, Chasm\n", 32, &Part1::loc_xxxxvii},
    {48, "Inside The Shrine Of Destiny\n", 2, &Part1::loc_xxxxviii},
    {49, "Innermost Sanctum\n", 0, &Part1::loc_xxxxix},
    // Chapter V: the castle.
    {50, "On The DoorStep\n", 0, &Part1::loc_l},
    {51, "Inside Iqthaqua's Castle\n", 13, &Part1::loc_li},
    {52, "The Kitchens\n", 6, &Part1::loc_lii},
    {53, "Library\n", 8, &Part1::loc_liii},
    {54, "Secret Store-room\n", 8, &Part1::loc_liv},
    {55, "Skeleton Crew?\n", 4, &Part1::loc_lv},
    {56, "Wines, Wines and More Wines\n", 3, &Part1::loc_lvi},
    {57, "A Nameless Chamber\n", 10, &Part1::loc_lvii},
    {58, "Stores of Magic\n", 1, &Part1::loc_lviii},
    {59, "Antechamber\n", 9, &Part1::loc_lix},
    {60, "Stairwell\n", 48, &Part1::loc_lx},
    {61, "Iqthaqua's Dungeons\n", 32, &Part1::loc_lxi},
    {62, "Iqthaqua's Chambers\n", 16, &Part1::loc_lxii},
};

}  // namespace

// Overwrites elements 1 to 62 with the starting masks, so an exit added to the exit line during
// play is gone afterwards. As element 0 is not touched, this can run before or after status_setup.
void Part1::set_up_locations() {
    // Element 0 is the leprechaun's flag, set by status_setup: leave it be.
    for (const LocationRow& row : location_rows) location_array[static_cast<size_t>(row.number)] = row.mask;
    // Location 1 is the ground outside the tower, from where the player can go up to 6 or north to
    // 2.
    current_location = 1;
}

// The numbers get their meaning from the gates in movement.cpp, which do not share one scale: 0
// opens the drawbridge, while 1 opens the castle door. Check the gate before changing a value
// here.
void Part1::status_setup() {
    // The gate east from 33 does not read this flag; it asks whether the magic_door object is out
    // of play.
    magic_door_flag() = 3;
    // Both 2 and 0 refuse the way south from 37; other values let the player through to 34.
    ship_door_flag() = 2;
    // With 3 the way east from 53 is answered as if there were no exit, which keeps the door
    // hidden. With 0 the player walks into a door, and with 1 the move to 54 succeeds.
    secret_door_flag() = 3;
    // The gate south from 57 opens at 1 and at no other value, so the player starts shut out of
    // 58.
    castle_door_flag() = 2;
    // The gate east from 50 takes 0 as lowered and refuses everything else, so at 2 the gorge
    // cannot be crossed.
    drawbridge_flag() = 2;
    cook_flag() = 5;
    leprechaun_flag() = 5;
}

// Five separate tests, one per chapter; a number outside 1-62 falls to the first or the
// last chapter, which then finds no location of that number and prints nothing.
void Part1::describe_location() {
    // These bounds must match the ranges the chapter routines pass on, or a place that falls
    // between them prints nothing. At 14 the second test alone holds, part_ii searches 8 to 21 and
    // the tavern is printed. The prose routines do nothing but print, so l stays the same from
    // test to test and one chapter runs per call.
    if (l < 8) part_i();
    if (l >= 8 && l <= 21) part_ii();
    if (l >= 22 && l <= 39) part_iii();
    if (l >= 40 && l <= 49) part_iv();
    if (l >= 50) part_v();
}

// The title line and prose of location l, when it is one of first..last.
void Part1::print_location(int first, int last) {
    for (const LocationRow& row : location_rows) {
        // The range confines a chapter to its own places, and the last test picks the row. With l
        // at 14 and the range 8 to 21, rows 1 to 13 are skipped and row 14 gets through; with the
        // range 1 to 7 no row does, and the loop ends without printing.
        if (row.number < first || row.number > last || row.number != l) continue;
        // The title goes through "%s", so a per cent sign in it would be printed as it stands. The
        // prose routines pass their text as the format itself, where a per cent sign would have to
        // be doubled.
        print("%s", row.title);
        (this->*row.prose)();
        // Numbers are unique in the table, so there is nothing more to find.
        return;
    }
}

// The five ranges join without gap or overlap and together cover the table. Moving a chapter's
// boundary means changing two neighbouring ranges here and the matching tests in
// describe_location.
void Part1::part_i() { print_location(1, 7); }
void Part1::part_ii() { print_location(8, 21); }
void Part1::part_iii() { print_location(22, 39); }
void Part1::part_iv() { print_location(40, 49); }
// Unlike the open-ended test in describe_location, this range stops at the last row. A location 63
// would need this limit raised, besides its table row and a row in movement.cpp.
void Part1::part_v() { print_location(50, 62); }

// ---------------------------------------------------------------- the prose
// One print per screen line; the last line of each place ends without a line break,
// for the list of what can be seen starts with its own.

// The fifth line fills the screen's 80 columns exactly, so the wrap begins the sixth.
void Part1::loc_i() {
    print("You stand in the bustling centre of Kallamehr, the proudest seaport on the\n");
    print("Glittering Coast. To the north looms Kallamehr Tower, home of the Baron and his\n");
    print("good lady wife. A crowd has gathered in a wide ring, gasping and cheering, to\n");
    print("watch the Baron trade blows with a most peculiar opponent, all billowing cloak\n");
    // Has neither a line break nor a closing space, as the full row moves the cursor on. Rewording
    // it to another length upsets the join: one letter fewer, and the next line's first word would
    // start in the last column.
    print("and no face to speak of. Thick green ivy clambers up the sides of the tower like");
    print("a burglar with ambitions, and the grand doors stand wide open to the north.");
}

// The stairs and the south doors are the two exits of mask 36, which is 32 + 4. Where prose names
// a way, it has to be kept in step with the mask and the move row.
void Part1::loc_ii() {
    print("This is Lady Caroline's room, light and airy, with the sun spilling across\n");
    print("silken banners in the Baron's colours. A tapestry of a great sea battle sits\n");
    print("half-finished on its frame, the needle still dangling. Stairs lead up, and\n");
    print("the main doors of the tower lie to the south.");
}

// The east window is scenery from this side: the move row has no way east, although the ivy at 6
// leads west into this room.
void Part1::loc_iii() {
    print("The chambers of the late court wizard, crammed with wizarding paraphernalia:\n");
    print("pickled newts, singed robes and a stuffed owl that looks faintly annoyed.\n");
    print("Stairs lead up and down, and a window looks out to the east.");
}

// This window works one way as well: 7 leads west to here, but the row for 4 has only up and down.
void Part1::loc_iv() {
    print("A spare room, which is a polite way of saying a room full of junk. Broken\n");
    print("chairs, moth-eaten rugs and a rocking horse with one ear are piled to the\n");
    print("rafters. Stairs lead up and down, and there is a small window here, grimy\n");
    print("but serviceable.");
}

// The text is fixed, so the man on the rope is seen again each time the place is described.
void Part1::loc_v() {
    print("From the top of the tower the whole city spreads out below you like a map.\n");
    print("High above the rooftops a man dangles from a flying rope, dwindling to a\n");
    print("speck as he vanishes into the distance. Fresh blood stains the flagstones at\n");
    print("your feet. Stairs lead back down.");
}

// The prose leaves out the way down to 1; the exit line supplies it, from mask 56, which is 32 +
// 16 + 8.
void Part1::loc_vi() {
    print("You cling to the ivy on the side of the tower, trying hard not to look down.\n");
    print("The ivy carries on upwards, and an open window beckons to the west.");
}

// The thin ivy explains why there is no way up: the row has just down to 6 and west to 4, giving
// mask 24.
void Part1::loc_vii() {
    print("The ivy grows thin and spindly here, far too thin to bear you any higher.\n");
    print("Down below, people point and watch, no doubt placing bets on your landing.\n");
    print("There is a window to the west.");
}

// Shares its title with location 1, so the two are told apart by number. The move rows join this
// one to the city alone, and none of them leads from the city back to 1-7.
void Part1::loc_viii() {
    print("You are inside Kallamehr Tower. Lady Caroline weeps quietly while her\n");
    print("courtiers fuss about her with lace handkerchiefs and mugs of hot posset.\n");
    print("Somewhere out there Iqthaqua is getting away, and you are on his trail.");
}

void Part1::loc_ix() {
    print("You wander through the housing district, where the poor of Kallamehr live\n");
    print("cheek by jowl in crooked little houses. Nobody here has two coppers to rub\n");
    print("together, but everyone waves and wishes you a very good morning.");
}

void Part1::loc_x() {
    print("The Square of Patriarchs is the oldest square in the city, named after a\n");
    print("wandering nomad who stopped here for a rest and never got round to leaving.\n");
    print("Usually it heaves with market stalls, but today every one is shut up and\n");
    print("draped in black, in mourning for the Baron.");
}

// The way up is a gate and is not in mask 4. It leads to 15 while the rope is out of play and the
// apple is not, and otherwise it answers with a text.
void Part1::loc_xi() {
    print("A towering statue of a woman gazes down on you, a magnificent sword in one\n");
    print("hand and a pair of golden scales in the other. Legend says that in the hour\n");
    print("of the city's greatest crisis the sword will pass to a true hero. Nobody has\n");
    print("ever explained how, which is typical of legends.");
}

void Part1::loc_xii() {
    print("Brion's Gate, the west gate of the city, from which a path leads out to the\n");
    print("rock called Brion's Bluff. The guards who normally stand here are away, and\n");
    print("the gate creaks gently to itself in the breeze.");
}

// Has the same title as 22, but from here the one way is back east to the gate, while 22 leads
// down to the ship.
void Part1::loc_xiii() {
    print("You stand on Brion's Bluff, a great rock famous in a dozen legends. It hums\n");
    print("with a magical aura that makes the hairs on your neck stand up. Below, the\n");
    print("sea is calm, and the sky is a perfect, cloudless blue.");
}

void Part1::loc_xiv() {
    print("The Black Lobster is the best tavern in town, all smoky beams and sticky\n");
    print("tables. The innkeeper, a retired pirate with more scars than teeth, boasts\n");
    print("that he can mix any drink ever dreamt of, and a few nobody ever dared to.");
}

// The way down is a gate that looks at what is carried: apple and sword together put the player in
// the cell at 21, the apple without the sword leads to 11.
void Part1::loc_xv() {
    print("From the top of the statue you have a fine view over the city. Oddly, the\n");
    print("stone up here is quite unweathered, as if it were carved only yesterday.");
}

void Part1::loc_xvi() {
    print("You are inside the public baths. Steam curls about you, and the place\n");
    print("smells of soap, damp towels and other people's feet.");
}

void Part1::loc_xvii() {
    print("You are hanging around in a quiet street. The tavern lies to the north, its\n");
    print("sign swinging idly. Few people are about since the Baron's death, and those\n");
    print("who are hurry past with their eyes fixed on the cobbles.");
}

void Part1::loc_xviii() {
    print("The docks stretch away in a jumble of wharves and warehouses, all of them\n");
    print("deserted. Rumour has it that a monster with a terrible hunger for blood is\n");
    print("lurking in the harbour, and nobody fancies being its supper.");
}

void Part1::loc_xix() {
    print("The Kallamehr Nautical Academy, where the sons of rich merchants come to\n");
    print("learn the noble art of seamanship. The students spend their days learning\n");
    print("to tie knots, and their nights learning to untie the tavern's purse strings.\n");
    print("The lecturers, meanwhile, have been ashore so long that most of them could\n");
    print("not find the sea with a map, a compass and a helpful dolphin. In a word:\n");
    print("hopeless.");
}

void Part1::loc_xx() {
    print("You are on the red-tiled roof of the Academy, where the students come to\n");
    print("drink cheap ale and philosophise about the meaning of life, the shape of the\n");
    print("world and why their lecturer never notices that they are missing.");
}

// The mask starts at 0, so the exit line has no exit to show for the door in the text. Going south
// still reaches the gate, which lets the player out to 11 once the keys are out of play.
void Part1::loc_xxi() {
    print("You are in a cell in the Kallamehr Prisons. It is damp, dark and smells of\n");
    print("despair and boiled cabbage. A huge door to the south stands between you and\n");
    print("freedom, and you will have to get past it first.");
}

void Part1::loc_xxii() {
    print("Brion's Bluff again, though you would hardly know it. A thick grey mist has\n");
    print("rolled in under a sky of the same dull grey, swallowing sea and city alike.\n");
    print("At the bottom of the cliff a ship waits in silence, as if it has been\n");
    print("expecting you.");
}

// Neither the prose nor mask 42 mentions a way down. It exists as a gate to the hold, open when
// the rope is out of play.
void Part1::loc_xxiii() {
    print("You are aboard the Twice Shy, on her main deck. The rigging hangs limp from\n");
    print("the mast and not a breath of wind fills the sails, yet the ship glides on\n");
    print("through the mist, moved by some magic of its own. There is no crew to be\n");
    print("seen, not even a parrot.");
}

void Part1::loc_xxiv() {
    print("The for'ard deck, where the rope is usually stored. There is none here,\n");
    print("which any sailor will tell you is a very bad sign.");
}

void Part1::loc_xxv() {
    print("The fo'c'sle, from where the ship is steered with a great oaken wheel. The\n");
    print("grey mist is so thick that you can see neither sea nor stars. Nobody stands\n");
    print("at the wheel, yet it turns this way and that, and the ship seems to steer\n");
    print("itself.");
}

void Part1::loc_xxvi() {
    print("The aft deck is empty, swept clean by a wind that isn't blowing. The mist\n");
    print("presses in on every side.");
}

void Part1::loc_xxvii() {
    print("The poop deck is spotlessly clean, which on a ship is positively sinister.");
}

// None of the four ways is named here, so the player depends on the exit line: 23 is 16 + 4 + 2 +
// 1, for down, south, east and north.
void Part1::loc_xxviii() {
    print("A cramped, dark passage runs fore and aft. The air tingles with an aura of\n");
    print("magic that makes your teeth itch.");
}

void Part1::loc_xxix() {
    print("A small storage room, barely big enough to swing a very small cat.");
}

void Part1::loc_xxx() {
    print("This was once a bed-chamber, but something has torn it apart. Shredded\n");
    print("blankets, splintered furniture and all the detritus of somebody's life lie\n");
    print("scattered across the floor.");
}

void Part1::loc_xxxi() {
    print("Small, dark, cramped passages, built by someone who plainly hated tall folk.");
}

void Part1::loc_xxxii() {
    print("The navigator's quarters. Ripped-up maps and broken map-making tools lie\n");
    print("everywhere, as if someone wanted to make sure that nobody ever found the way\n");
    print("home again. There is nothing here worth saving.");
}

// The way east to 38 is closed until the magic_door object is out of play, and mask 32 shows up
// alone.
void Part1::loc_xxxiii() {
    print("A twisted corridor glows with the shifting hues of magic's own colour, a\n");
    print("shade you have no name for. Someone of great magical power is near, and you\n");
    print("suspect that they are not the friendly sort.");
}

// Getting in from 37 depends on the ship door's flag, but the way back north is a plain
// destination without a test.
void Part1::loc_xxxiv() {
    print("Abdul's old bedroom. It is here that the old villain hides the things he\n");
    print("would rather nobody found, such as his teddy-bear, which has one eye and a\n");
    print("very well-loved look about it. Even the wicked, it seems, need a cuddle now\n");
    print("and then.");
}

void Part1::loc_xxxv() {
    print("These were the rooms of a pirate who once betrayed Abdul. For his trouble\n");
    print("he was cursed to walk in undeath until someone releases him, and by the look\n");
    print("of the place he has not been taking it well. The ruins of his belongings\n");
    print("litter the floor.");
}

// The rope is tested on the way in and not on the way out, so the player cannot be shut in here.
void Part1::loc_xxxvi() {
    print("You are in the cargo hold, which is full of the remains of Abdul's last\n");
    print("voyage. Sacks of rotting food spill across the boards, giving off a smell\n");
    print("that could strip paint. Dead animals lie in their cages, long past caring.\n");
    print("Chests of gems glitter enticingly in the gloom, until you look closer and\n");
    print("see that they are nothing but cheap coloured glass. Abdul was swindled too.\n");
    print("Serves him right.");
}

// Gives no hint of the door south to 34, which the mask of 33 leaves out too.
void Part1::loc_xxxvii() {
    print("Nothing much here, just thick oak walls that creak and groan with every\n");
    print("roll of the ship.");
}

void Part1::loc_xxxviii() {
    print("This is the lowest, aftmost part of the ship, Abdul's sanctum. Here he\n");
    print("waits upon the gods of evil, who have bidden him to destroy you. Black\n");
    print("candles gutter on every shelf, and the air is thick with incense and bad\n");
    print("intentions.");
}

void Part1::loc_xxxix() {
    print("You are in the crow's nest, high above the deck. The fog is so thick up\n");
    print("here that you can barely see your own hand, let alone any land. Any lookout\n");
    print("would be wasted on this view. The only way is back down the rigging.\n");
    print("Carefully.");
}

// From here to 49 the routine names repeat the x four times, and 50 is plain l. The table row is
// what ties a name to its number, so follow the same pattern when looking a place up.
void Part1::loc_xxxx() {
    print("You are on a beach beside a huge, steaming jungle. Sand has already found\n");
    print("its way into your shoes, and small crabs scuttle sideways out of your path,\n");
    print("clicking their claws at you rudely.");
}

void Part1::loc_xxxxi() {
    print("More beach, but no crabs. Dark fins cut through the water not far out, and\n");
    print("of the ship there is no sign at all.");
}

void Part1::loc_xxxxii() {
    print("The jungle trail ends in a clearing at an old shrine, so smothered in vines\n");
    print("that it looks like a hedge with ideas above its station.");
}

void Part1::loc_xxxxiii() {
    print("Even more beach. Huge rocks tumble down to the water's edge, with rock\n");
    print("pools full of anemones and winkles between them. There is no sign of people\n");
    print("anywhere, not even a footprint.");
}

// The troll is not mentioned, as this text stays the same whether or not it is in play. While it
// is, the gate east to 45 refuses, and mask 8 shows just the way back west.
void Part1::loc_xxxxiv() {
    print("You stand in a clearing where a bridge crosses a rushing river. The jungle\n");
    print("on either side is far too dense to go round, and the water is much too\n");
    print("dangerous to swim, unless you fancy being dashed against the rocks. It is\n");
    print("the bridge or nothing.");
}

void Part1::loc_xxxxv() {
    print("You are on a long bridge without so much as a handrail, stretched across a\n");
    print("vast chasm. The river roars far below. It is best not to think about the\n");
    print("drop, so naturally you can think of nothing else.");
}

// The move row has nothing but west to 45. No row in the move table has 48 as a destination, so
// the shrine is not entered by walking in a direction.
void Part1::loc_xxxxvi() {
    print("Before you stands the fabled Shrine of Destiny, temple of the Gods of Fate.\n");
    print("Its ancient stones hum with power, and standing here you feel very small,\n");
    print("very mortal and rather in need of a wash.");
}

void Part1::loc_xxxxvii() {
    print("You are on a narrow ledge in the dark, dark chasm, beside a river that\n");
    print("races through the gorge at a terrifying speed. The ledge is slippery, and\n");
    print("so, you notice, is your nerve.");
}

// Here the mask does show the guarded way: 2 is east, though the gate turns the player back unless
// the helmet is worn. Carrying it is not enough.
void Part1::loc_xxxxviii() {
    print("You are inside the Shrine of Destiny. Everything is spotless: not a speck of\n");
    print("dust, not a cobweb, not so much as a dead fly. Whoever does the cleaning\n");
    print("deserves a pay rise. Ahead, a shimmering magic barrier bars the way into the\n");
    print("inner sanctuary, crackling softly whenever you come too close. The Gods of\n");
    print("Fate, it seems, are not receiving visitors.");
}

// Mask 0 agrees with a move row that refuses all six directions, so no direction leads out of
// here.
void Part1::loc_xxxxix() {
    print("You stand in the innermost sanctum, the very heart of the holiest place in\n");
    print("the world. A hush falls over you, and you understand at last that you have\n");
    print("been chosen for a quest by powers far greater than yourself. Before you\n");
    print("stands an altar of white stone.");
}

// The castle is reached east through the drawbridge gate, which mask 0 does not show at first. The
// text does not change when the bridge is down.
void Part1::loc_l() {
    print("A vast gorge yawns between you and a castle that floats upon the clouds.\n");
    print("Behind you rises a cliff so impossibly high that it makes your neck ache\n");
    print("just to look at it. Magic crackles in the air all around.");
}

void Part1::loc_li() {
    print("You are in the entrance hall of Iqthaqua's castle, a temple to decadence:\n");
    print("gilded pillars, silken drapes and a fountain that seems to run with wine.\n");
    print("Clearly the Wind Lord has never heard of good taste.");
}

void Part1::loc_lii() {
    print("The kitchens are filthy. Greasy pots are piled high, and something green is\n");
    print("growing in the sink and, you suspect, plotting.");
}

// Says nothing of a door, in keeping with the secret door's starting flag and with mask 8, which
// shows west alone.
void Part1::loc_liii() {
    print("The library. Books and scrolls cover every surface: shelves, tables, chairs\n");
    print("and most of the floor. Some are bound in leather, some in something you\n");
    print("would rather not think about. A faint smell of dust and old magic hangs over\n");
    print("everything.");
}

void Part1::loc_liv() {
    print("This is Iqthaqua's secret store room. Whatever treasures he kept here are\n");
    print("long gone, and the shelves are bare. Even the mice have moved out, leaving\n");
    print("a tiny note of complaint. It is, in short, empty, which seems a shame after\n");
    print("all the trouble of finding it.");
}

// The guard is described on every visit, whatever the player holds. The gate east to 60 tests for
// the rod being carried, so one that has been put down does not help.
void Part1::loc_lv() {
    print("A guard stands here, or what is left of one: an undead thing of bone and\n");
    print("rusty mail, made by dark magic for one purpose only, to stop anyone from\n");
    print("going east. It has done the job for centuries and has never once had a day\n");
    print("off.");
}

void Part1::loc_lvi() {
    print("Iqthaqua's wine room. Racks of dusty bottles reach from floor to ceiling,\n");
    print("vintages from every corner of the world and a few from places that are on\n");
    print("no map at all. A connoisseur would weep with joy. You just feel thirsty.\n");
    print("Very thirsty.");
}

// The doorway is named here from the start, while mask 10, west and east, leaves it out and the
// gate refuses it until the castle door's flag is 1.
void Part1::loc_lvii() {
    print("A nameless chamber, quite empty and not even interesting enough to earn a\n");
    print("name. A doorway leads off to the south.");
}

void Part1::loc_lviii() {
    print("Iqthaqua's old store of magic items. Once, they say, it held wands, rings\n");
    print("and amulets beyond counting, but the Wind Lord has sold most of them off to\n");
    print("pay for his decadent habits. A few dusty labels remain: 'Boots of Speed',\n");
    print("'Cloak of Shadows', 'Bag of Holding (Slightly Torn)'. The rest of the\n");
    print("shelves are as bare as a troll's manners.");
}

void Part1::loc_lix() {
    print("This antechamber was once a pantry, and it still smells faintly of cheese.\n");
    print("Now it serves as a guard post, though the guards seem to have wandered off.\n");
    print("An upturned stool and a half-finished game of dice are all that is left of\n");
    print("them.");
}

void Part1::loc_lx() {
    print("A stairwell of worn stone steps, hollowed by centuries of feet, leading\n");
    print("both up and down into the gloom.");
}

void Part1::loc_lxi() {
    print("Iqthaqua's dungeons are surprisingly spacious, as dungeons go. Only one of\n");
    print("the cells is occupied, and a small window high in the wall lets in a sliver\n");
    print("of light. Stairs lead back up.");
}

void Part1::loc_lxii() {
    print("Iqthaqua's own chambers, and what a mess. Clothes lie strewn across the\n");
    print("floor, the bed is unmade and there are plates of half-eaten food under the\n");
    print("chair. Luckily for you, the Wind Lord is away. Books and scrolls lie about\n");
    print("everywhere, all written in a spidery script that you cannot read, no\n");
    print("matter which way up you hold them.");
}

}  // namespace kest
