#include "part1.h"

namespace kest {

void Part1::going_north() {}
void Part1::going_south() {}
void Part1::going_west() {}
void Part1::going_east() {}
void Part1::going_up() {}
void Part1::going_down() {}

}  // namespace kest
