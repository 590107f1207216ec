#include "part3.h"

namespace kest {

void Part3::going_north() {}
void Part3::going_south() {}
void Part3::going_west() {}
void Part3::going_east() {}
void Part3::going_up() {}
void Part3::going_down() {}
void Part3::after_object_list() {}
void Part3::random_exits() {}

}  // namespace kest
