// CUT31: the end of part three's first chapter: to Waterdeep.
#include "player.h"

namespace kest::scenes {

namespace {

const Page page{
    {
        {0, 0, "Knowing that he would be able to get more help Kestrin set off for"},
        {0, 10, "the city of Waterdeep, the City of Splendours."},
    },
    20};

}  // namespace

const Scene cut31{{page}, Scroll::chapter_end, Missed::pendulum};

}  // namespace kest::scenes
