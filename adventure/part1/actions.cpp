#include "part1.h"

namespace kest {

void Part1::throw_() {}
void Part1::attack() {}
void Part1::drink() {}
void Part1::wait() {}
void Part1::buy() {}
void Part1::buy_cask() {}
void Part1::cut_scene_parti_end() {}
void Part1::cut_scene_partii_end() {}
void Part1::cut_scene_partiii_end() {}
void Part1::cut_scene_partv_end() {}

}  // namespace kest
