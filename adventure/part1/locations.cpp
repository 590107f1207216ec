#include "part1.h"

namespace kest {

Part1::Part1(Console& console) : Engine(part_one_profile(), console) {}

void Part1::set_up_locations() {}
void Part1::status_setup() {}
void Part1::describe_location() {}
void Part1::part_i() {}
void Part1::part_ii() {}
void Part1::part_iii() {}
void Part1::part_iv() {}
void Part1::part_v() {}

}  // namespace kest
