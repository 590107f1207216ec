// CUT2: the end of part one's second chapter: the ship comes.
#include "player.h"

namespace kest::scenes {

namespace {

const Page page{
    {
        {0, 0, "As you throw the final item into the sea a ship appears on the horizon"},
        {0, 10, "and sails slowly towards the shore. You wait on the beach for it to dock."},
    },
    25};

}  // namespace

const Scene cut2{{page}, Scroll::chapter_end, Missed::pendulum};

}  // namespace kest::scenes
