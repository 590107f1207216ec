#include "part3.h"

namespace kest {

void Part3::cut_scene_p1_end() {}
void Part3::cut_scene_p2_end() {}
void Part3::cut_scene_p3_end() {}

}  // namespace kest
