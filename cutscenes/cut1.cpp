// CUT1: the end of part one's first chapter: the verse of the scroll.
#include "player.h"

namespace kest::scenes {

namespace {

const Page page{
    {
        {0, 0, "The scroll reads:"},
        {0, 15, "'Three things into the sea be cast, and the sea will set thee free at last:"},
        {140, 35, "A ship to sail upon the foam,"},
        {140, 50, "A ring to bind the waves to home,"},
        {140, 65, "A cask of wine to please the deep."},
        {0, 85, "Give these three, and the sea shall give thee passage where thou must go.'"},
    },
    100};

}  // namespace

const Scene cut1{{page}, Scroll::chapter_end, Missed::pendulum};

}  // namespace kest::scenes
