/*
 * Hands part two's profile to the Engine base and starts the player at location 1.
 */
#include "part2.h"

namespace kest {

Part2::Part2(Console& console) : Engine(part_two_profile(), console) {}

void Part2::set_up_locations() { current_location = 1; }
void Part2::set_up_objects() {}
void Part2::describe_location() {}
const char* Part2::object_line(int) const { return nullptr; }

}  // namespace kest
