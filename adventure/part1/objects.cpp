#include "part1.h"

namespace kest {

void Part1::set_up_objects() {}
const char* Part1::object_line(int) const { return nullptr; }
void Part1::inventory() {}

}  // namespace kest
