// The ends of the chapters: the scene that closes a chapter, and the first place of
// the next one. The main loop sees the new location and describes it.
#include "part3.h"

namespace kest {

// The abbot sends the hero to Waterdeep; the monastery's spare books stay behind.
void Part3::cut_scene_p1_end() {
    for (int k : {obj::tome, obj::volume, obj::manual, obj::diary, obj::scroll, obj::jottings}) place(k) = -1;
    start_program("data", "CUT31");
    current_location = 11;
}

// The archcleric speeds the hero on to the Wayreth Forest.
void Part3::cut_scene_p2_end() {
    start_program("data", "CUT32");
    current_location = 34;
}

// Through the tower door: no scene, straight onto the ground floor.
void Part3::cut_scene_p3_end() { current_location = 55; }

}  // namespace kest
