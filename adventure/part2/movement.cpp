#include "part2.h"

namespace kest {

void Part2::going_north() {}
void Part2::going_south() {}
void Part2::going_west() {}
void Part2::going_east() {}
void Part2::going_up() {}
void Part2::going_down() {}

}  // namespace kest
