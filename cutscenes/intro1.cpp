// INTRO1: the voyage and the shipwreck.
#include "player.h"

namespace kest::scenes {

namespace {

// Page 1: Kestrin on Jade's ship; the figure on deck.
const Page textI{
    {
        {0, 0, "Kestrin stows away on a ship as he is enamoured with with queen Jade of the"},
        {0, 10, "Amazons. The queen has been on a trade mission to the city of Silverton in"},
        {0, 20, "the land of Arnor, and her ship is now bound for home."},
        {0, 40, "One night, an hour before dawn, Kestrin creeps up on deck for air and sees a"},
        {0, 50, "strange figure standing by the mast. He hides behind some barrels, and now"},
        {0, 60, "he cannot get back to the hold without being seen."},
    },
    75};

// Page 2: Vorgalix takes Jade; Iqthaqua's storm.
const Page textII{
    {
        {0, 10, "Gradually, day dawned, red sunlight creeping across the horizon.  Queen Jade"},
        {0, 20, "came up on deck to greet the morning. At once the figure raised its arms and"},
        {0, 30, "a shimmering magical field closed around her, holding her fast."},
        {0, 40, "'I am Vorgalix, the Beast Lord,' it hissed, 'and you are mine, my queen.'"},
        {0, 50, "There was a flash of lightning, and Jade was gone."},
        {0, 60, "Then a second figure, a shadow among the shadows, came forth at its side."},
        {0, 70, "'Iqthaqua,' said Vorgalix, 'raise me a storm. Let no one on this ship live"},
        {0, 80, "to tell of what was done here, unless the gods themselves should help them.'"},
        {0, 90, "The shadowy figure bowed. 'It will be done, my lord.'"},
        {0, 100, "Then both figures vanished as though they had never been, and Kestrin,"},
        {0, 110, "trembling behind the barrels, watched the clear sky cloud over, grey and"},
        {0, 120, "then black, as the first cold gusts of wind tore across the deck."},
    },
    140};

// Page 3: the wreck and Kestrin's vow.
const Page textIII{
    {
        {0, 0, "The tempest that Iqthaqua raised was no natural storm. For a day and a night"},
        {0, 10, "it drove the ship before it, tearing her sails and snapping her masts, until"},
        {0, 20, "she broke upon the rocks, and the pride of the Amazons was lost."},
        {0, 30, "Kestrin woke on a beach among the wreckage, cold, wet, alone and hungry."},
        {0, 40, "Around his neck still hung the pendant that he has always worn, the one"},
        {0, 50, "thing left to him. Looking out over the grey sea, he made a vow: he would"},
        {0, 60, "save Jade, and he would defeat Vorgalix and all of his minions, beginning"},
        {0, 70, "with Iqthaqua, the Wind Lord who had wrecked the ship."},
        {0, 80, "It was a bold vow for one with no money, no magic and little skill with a"},
        {0, 90, "sword. But Kestrin picked himself up, shook the sand from his clothes and"},
        {0, 100, "set off to find out where the sea had thrown him."},
    },
    110};

}  // namespace

// The order in this list is the order of showing: main walks it front to back, and only the pages
// after textI need show_page to clear the screen first. The list copies its pages when the program
// starts, and objects of one source file are built from top to bottom, so the three pages must
// stay defined above this table. The copies still point at the same string literals, which live as
// long as the program. Scroll::opening adds no delay: a page is drawn at rows 469 down to 0, 470
// draws, as fast as putimage allows.
const Scene intro1{{textI, textII, textIII}, Scroll::opening, Missed::pendulum};

}  // namespace kest::scenes
