// CUT32: the end of part three's second chapter: the Eye destroyed.
#include "player.h"

namespace kest::scenes {

namespace {

const Page page{
    {
        {0, 0, "With the eye of the thulgar now destoryed, it is now possible for Vorgalix"},
        {0, 10, "to be destroyed. Prince Kestrin sets out at once for Vorgalix's tower."},
    },
    20};

}  // namespace

const Scene cut32{{page}, Scroll::chapter_end, Missed::eye};

}  // namespace kest::scenes
