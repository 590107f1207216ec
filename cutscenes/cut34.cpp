// CUT34: the end of the story.
#include "player.h"

namespace kest::scenes {

namespace {

// The last text starts at row 20 and bot is 30, so blank rows end the captured image and wipe its
// trail as it rises.
const Page page{
    {
        {0, 0, "You raise your sword to Vorgalix and strike. Vorgalix, already weakened"},
        {0, 10, "by the loss of the Eye, collapses and vanishes, leaving only his clothes."},
        {0, 20, "You are reunited with Jade, and the two of you live happily ever after."},
    },
    30};

}  // namespace

// With picture left false, main closes graphics straight after the scroll; Missed::eye matters
// only if the page buffer cannot be allocated.
const Scene cut34{{page}, Scroll::chapter_end, Missed::eye};

}  // namespace kest::scenes
