// CUT3: the end of part one's third chapter: out to sea.
#include "player.h"

namespace kest::scenes {

namespace {

const Page page{
    {
        {0, 0, "Using the map, and what little you learnt at the Kallamehr Nautical Academy,"},
        {0, 10, "you take the helm and captain the ship out through uncharted waters, towards"},
        {0, 20, "a destination of which you know nothing at all."},
    },
    35};

}  // namespace

const Scene cut3{{page}, Scroll::chapter_end, Missed::pendulum};

}  // namespace kest::scenes
