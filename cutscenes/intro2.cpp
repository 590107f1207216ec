// INTRO2: after the victory over Iqthaqua.
#include "player.h"

namespace kest::scenes {

namespace {

// Page 1: leaving the Wind Lord's castle.
const Page textI{
    {
        {0, 0, "Kestrin has just defeated Iqthaqua, the Wind Lord. Tired and"},
        {0, 10, "aching, he lay down in the Wind Lord's hall and slept. But his sleep was"},
        {0, 20, "short: he woke with a voice in his head, cold and mocking, the voice of"},
        {0, 30, "Vorgalix, and he knew that his road was not yet at an end."},
        {0, 40, "He left the castle at once, creeping past Iqthaqua's pet leprechaun and"},
        {0, 50, "touching none of the treasures that lay heaped in its halls."},
        {0, 70, "He took with him only what he had brought: the sword that Kallamehr's"},
        {0, 80, "statue of Justice had given him, the mysterious pendant that he has always"},
        {0, 90, "worn, and the magic helm that he had won on the ship of Abdul the Ghost"},
        {0, 100, "Pirate. With these, and with nothing else, he set his face towards the"},
        {0, 110, "mountains."},
    },
    120};

// Page 2: the deserted village.
const Page textII{
    {
        {0, 10, "After many days travelling through the mountains, feeding on the"},
        {0, 20, "little that he could hunt, Kestrin came upon a village. It was deserted:"},
        {0, 30, "the doors hung open and no smoke rose from the chimneys. As the sky turned"},
        {0, 40, "a glowering red, he took shelter in one of the huts, wrapped himself in his"},
        {0, 50, "cloak, and lay down in a corner. Almost at once he fell into a deep and"},
        {0, 60, "dreamless sleep."},
    },
    70};

// Page 3: the voice in the dark corner.
const Page textIII{
    {
        {0, 10, "Suddenly, he was awake. It was dawn, the cool breeze caressing him"},
        {0, 20, "through the gaps in the walls of the hut. For a moment he did not know"},
        {0, 30, "what had woken him. Then, from the dark corner of the hut, a voice spoke,"},
        {0, 40, "a voice that he knew and feared."},
        {0, 50, "'Good morning, Prince Kestrin,' it said. 'You have become quite a thorn in"},
        {0, 60, "my side.'"},
    },
    70};

// Page 4: Vorgalix the Undying.
const Page textIV{
    {
        {0, 10, "A shadowy figure stepped out into the light, and Kestrin got his first"},
        {0, 20, "look at Vorgalix the Undying. A long scar ran from his ear to the corner"},
        {0, 30, "of his mouth; his skin was pale as bone, and his black robes hung loose"},
        {0, 40, "about him. The hands that reached out from his sleeves were thin, almost"},
        {0, 50, "skeletal."},
        {0, 60, "Kestrin leapt to his feet and drew his sword, but Vorgalix spoke a single"},
        {0, 70, "word and Kestrin froze where he stood, unable to move so much as a finger."},
        {0, 80, "Then the air beside Vorgalix grew dark, and a second figure joined him:"},
        {0, 90, "a shadow without a body, a presence that Kestrin felt more than saw, and"},
        {0, 100, "the cold of the grave came with it."},
    },
    110};

// Page 5: Vorgalix and Zharradan Marr.
const Page textV{
    {
        {0, 10, "'Zharradan Marr, Lord of the Undead, Iqthaqua, your hated opponent is"},
        {0, 20, "dead. This youth killed him. Kill him for me, and kill him in great pain.'"},
        {0, 35, "'Iqthaqua dead? Then the Wind Lord troubles me no more. Why this boy?'"},
        {0, 50, "'Because I ask it of you, and because he will come for you next.'"},
        {0, 65, "'Very well, Vorgalix. He will die, and he will die in great pain.'"},
    },
    76};

// Page 6: the roof torn away.
const Page textVI{
    {
        {0, 10, "Vorgalix's form disappeared and the ghostly presence of Vorgalix began"},
        {0, 20, "to drift towards Kestrin, cold and silent. Kestrin could only watch it"},
        {0, 30, "come. Then, with a shriek of tearing wood, the roof of the hut was ripped"},
        {0, 40, "away and the morning sun flooded in."},
        {0, 50, "At once Kestrin could move again. The ghostly presence recoiled from the"},
        {0, 60, "light: Marr was of the undead, and no undead thing can stay in the sun."},
        {0, 70, "As it faded, Marr's voice hissed in Kestrin's ear:"},
        {0, 80, "'You are saved for now, boy, but do not think you have escaped me. The"},
        {0, 90, "instrument of your rescue shall become the instrument of your torture.'"},
        {0, 100, "And then the voice was gone."},
    },
    110};

// Page 7: the Rok.
const Page textVII{
    {
        {0, 0, "Kesrin looked up and saw for the first time what had ripped the roof"},
        {0, 10, "from the hut: a Rok, a bird so huge that its wings blotted out the sun."},
        {0, 20, "Before he could run, its talons closed around him and it rose into the"},
        {0, 30, "sky, bearing him away over the mountains towards its nest."},
        {0, 40, "As the village dwindled below him, Marr's voice came to him one last time:"},
        {0, 50, "'There is only one way out of my domain, boy, and that is through me.'"},
        {0, 60, "Hanging from the Rok's claws, Kestrin puzzled over what he had heard."},
        {0, 70, "Vorgalix had called him Prince Kestrin. Why prince? He was no prince. It"},
        {0, 80, "must have something to do with Iqthaqua, he thought; perhaps the Wind"},
        {0, 90, "Lord's defeat had told Vorgalix something that Kestrin did not know"},
        {0, 100, "himself."},
        {0, 110, "Then the Rok let him fall towards its nest far below. The wind roared in"},
        {0, 120, "his ears, and as he fell, Kestrin lost consciousness."},
    },
    130};

}  // namespace

// Each page is captured, scrolled and its buffer released before the next is drawn, so seven pages
// need the memory of one at a time. A key pressed during a scroll is not read by it: while it
// waits, the scrolls of later pages also return before their first draw. A page's bot must leave
// blank rows under its last line, because each step up uncovers the bottom row of the image drawn
// before. In textV the last line starts at row 65 and bot is 76; a bot of 65 would cut that line
// and smear its top row down the screen.
const Scene intro2{{textI, textII, textIII, textIV, textV, textVI, textVII}, Scroll::opening, Missed::pendulum};

}  // namespace kest::scenes
