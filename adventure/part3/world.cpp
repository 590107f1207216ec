/*
 * Builds part three on the shared engine; its world hooks only set the starting location, 1.
 */
#include "part3.h"

namespace kest {

Part3::Part3(Console& console) : Engine(part_three_profile(), console) {}

void Part3::set_up_locations() { current_location = 1; }
void Part3::set_up_objects() {}
void Part3::describe_location() {}
const char* Part3::object_line(int) const { return nullptr; }

}  // namespace kest
