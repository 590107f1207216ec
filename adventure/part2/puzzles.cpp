#include "part2.h"

namespace kest {

void Part2::use() {}
void Part2::give() {}
void Part2::talk() {}
void Part2::fly() {}
void Part2::attack() {}
void Part2::talk_mephit() {}
void Part2::talk_swilbosh() {}
void Part2::talk_tower() {}
void Part2::talk_woman() {}

}  // namespace kest
