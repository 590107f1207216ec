// CUT4: the end of part one: the Pendulum of Fate, then Jade's picture.
#include "player.h"

namespace kest::scenes {

namespace {

const Page page{
    {
        {0, 0, "         The Pendulum of Fate has a clear ring of glass in its center."},
        {0, 15, "    As you look closer, the center of the pendulum mists over, then clears."},
        {0, 35, "             There in the glass you see Jade, queen of the Amazons."},
        {0, 50, "             Then the picture mists over once more, and fades away."},
        {0, 65, "   You look up from the pendulum: you are no longer in the Shrine of Destiny,"},
        {0, 80, "                but standing on the doorstep of a large castle."},
    },
    95};

}  // namespace

const Scene cut4{{page}, Scroll::final, Missed::pendulum, true};

}  // namespace kest::scenes
