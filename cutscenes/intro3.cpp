// INTRO3: the villain's story and the road east.
#include "player.h"

namespace kest::scenes {

namespace {

// Page 1: the Tower of the Damned burns.
const Page textI{
    {
        {0, 0, "Zharradan Marr lay dead on the cold flagstones of the uppermost chamber of"},
        {0, 10, "the Tower of the Damned. Kestrin, worn out by all that he had done in the"},
        {0, 20, "Land of Kharg, could go no further. He climbed down to the first floor of"},
        {0, 30, "the tower, lay down, and slept as he had not slept for many weeks."},
        {0, 40, "At dawn he woke, and went out into the grey morning. He gathered wood and"},
        {0, 50, "brush and piled them high about the walls of the tower, and set them"},
        {0, 60, "alight. He stood and watched as the flames took hold, until the Tower of"},
        {0, 70, "the Damned and all its evil burned."},
    },
    80};

// Page 2: the Eye of the Thulgar; the sorcerer who feared death.
const Page textII{
    {
        {0, 0, "Looking for the first time at the fables gem known as The Eye of the"},
        {0, 10, "Thulgar, Kestrin knew it at last for what it was: the heart of Vorgalix."},
        {0, 20, "It had been fashioned from pure diamond, and for a thousand years it had"},
        {0, 30, "been hidden from the eyes of mortals."},
        {0, 40, "Kestrin remembered the tales. Vorgalix had once been a sorcerer, and a"},
        {0, 50, "great one, but he had grown old, and with age had come a terrible fear of"},
        {0, 60, "death. That fear had turned him to necromancy. He sought out forbidden"},
        {0, 70, "tomes, books long banned in Arnor and in Eriador, and he studied them by"},
        {0, 80, "night, hoping to find in them some way to cheat death."},
        {0, 90, "He read of demons and of the dead, of blood and of bone, and always he"},
        {0, 100, "searched for the one spell that would let him live for ever."},
    },
    110};

// Page 3: the spell of unending life.
const Page textIII{
    {
        {0, 0, "It was one moonless night when the constellations came together that"},
        {0, 10, "he found it. Evil spirits had guided his hand along the shelves to a tome"},
        {0, 20, "bound in human skin, and in it was written a spell of unending life."},
        {0, 30, "Vorgalix was too eager to wait. He read the spell only in part, and did"},
        {0, 40, "not read on to learn what it would cost him."},
        {0, 50, "He took a large gem, the greatest that he owned, and set it before him."},
        {0, 60, "Then he spoke the words. His life-force poured out of him and into the"},
        {0, 70, "gem, which blazed with a cold white fire, and then grew dark."},
        {0, 80, "And as the light in the gem died away, the heart of Vorgalix stopped."},
        {0, 90, "He did not die. He stood in his chamber with his heart still and silent"},
        {0, 100, "in his chest, and laughed, for he knew that death could no longer find"},
        {0, 110, "him."},
    },
    120};

// Page 4: the price of the spell.
const Page textIV{
    {
        {0, 0, "But he was not prepared for his new visage. The ruggedly handsome features"},
        {0, 10, "that he had worn all his life were gone. The spell had made of him a"},
        {0, 20, "creature of the netherworld, pale and scarred and terrible to look upon."},
        {0, 30, "In horror and rage he fled from his tower, taking the gem with him, and"},
        {0, 40, "hid it where no mortal would ever find it."},
        {0, 50, "Then he worked more magic upon himself, and made his body shadowy and"},
        {0, 60, "bodiless, so that no blade could harm him and no chain could hold him."},
        {0, 70, "From that day on, Vorgalix could not be killed by any weapon or by any"},
        {0, 80, "spell. There is only one way that he can die: if the Eye of the Thulgar,"},
        {0, 90, "the gem that holds his life, is destroyed."},
        {0, 100, "And now that gem lay in Kestrin's hand."},
    },
    110};

// Page 5: the Beast Lord and the lost prince.
const Page textV{
    {
        {0, 0, "It is not told how he met Iqthaqua and Zharradan Marr, Sorcerer's of some"},
        {0, 10, "renown in their own lands, but meet them he did, and one by one he won"},
        {0, 20, "them over to the dark side. Together they served the Dark Lord, and the"},
        {0, 30, "Dark Lord was well pleased with them."},
        {0, 40, "Now in the land of Harad it had been prophesied that a child of royal"},
        {0, 50, "blood would one day be born who would destroy all evil magic. The Dark"},
        {0, 60, "Lord feared that prophecy, and he sent Vorgalix against Harad to see that"},
        {0, 70, "it never came to pass."},
        {0, 80, "So Vorgalix took on the form of a great beast, and as the Beast Lord he"},
        {0, 90, "fell upon the royal line of Khand. One by one the princes and princesses"},
        {0, 100, "of the blood were slain, and at the last Vorgalix stood in the burning"},
        {0, 110, "palace and watched the king and queen die at his feet."},
        {0, 120, "But the baby prince, the child of the prophecy, was nowhere to be found."},
        {0, 130, "Vorgalix searched the palace from its towers to its cellars, and then the"},
        {0, 140, "city, and then the whole land, but the child was gone, carried away by"},
        {0, 150, "some loyal servant to a place that Vorgalix could not find."},
        {0, 160, "To this day Vorgalix fears that the prince will return, grown to a man,"},
        {0, 170, "to fulfil the prophecy and to destroy him."},
    },
    180};

// Page 6: the map and the road east.
const Page textVI{
    {
        {0, 0, "Kestrin finally understood also why Vorgalix had kidnapped Jade. In his"},
        {0, 10, "hunt for the lost prince, Vorgalix had come to fear Kestrin, and Jade was"},
        {0, 20, "the bait with which he meant to draw Kestrin into his power."},
        {0, 30, "Among the scrolls that Kestrin had taken from Marr's tower was a map. It"},
        {0, 40, "showed the lands that lay beyond the Land of Kharg, and far to the east"},
        {0, 50, "of them lay the land of Harad."},
        {0, 60, "Kestrin rolled up the map and put it away with the Eye of the Thulgar."},
        {0, 70, "He knew now where he must go and what he must do. He would find a way to"},
        {0, 80, "destroy the Eye of the Thulgar, and with it Vorgalix himself, and he"},
        {0, 90, "would bring Jade home."},
        {0, 100, "He took up his sword and his pack, turned his back on the smoking ruins"},
        {0, 110, "of the Tower of the Damned, and set off towards the east."},
    },
    120};

}  // namespace

// The tallest page here is textV: its last line starts at row 170 and bot is 180, so rows 0 to
// 180, 181 in all, are captured. A page that grows needs a larger bot, since scroll clears the
// screen after the capture and anything below bot is lost, as is text right of column 630. Growth
// has a limit too: show_page keeps the image size in 16 bits, so it must not pass 65535 bytes. The
// extern declaration in player.h gives this const table external linkage; without it the table
// would be visible in this source file alone and play's caller could not link to it.
const Scene intro3{{textI, textII, textIII, textIV, textV, textVI}, Scroll::opening, Missed::pendulum};

}  // namespace kest::scenes
