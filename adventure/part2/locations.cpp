#include "part2.h"

namespace kest {

Part2::Part2(Console& console) : Engine(part_two_profile(), console) {}

void Part2::set_up_locations() { current_location = 1; }
void Part2::set_up_objects() {}
void Part2::status_setup() {}
void Part2::describe_location() {}
const char* Part2::object_line(int) const { return nullptr; }
void Part2::inventory() {}
void Part2::loc_i() {}
void Part2::loc_ii() {}
void Part2::loc_iii() {}
void Part2::loc_iv() {}
void Part2::loc_v() {}
void Part2::loc_vi() {}
void Part2::loc_vii() {}
void Part2::loc_viii() {}
void Part2::loc_ix() {}
void Part2::loc_x() {}
void Part2::loc_xi() {}
void Part2::loc_xii() {}
void Part2::loc_xiii() {}
void Part2::loc_xiv() {}
void Part2::loc_xv() {}
void Part2::loc_xvi() {}
void Part2::loc_xvii() {}
void Part2::loc_xviii() {}
void Part2::loc_xix() {}
void Part2::loc_xx() {}
void Part2::loc_xxi() {}
void Part2::loc_xxii() {}
void Part2::loc_xxiii() {}
void Part2::loc_xxiv() {}
void Part2::loc_xxv() {}
void Part2::loc_xxvi() {}
void Part2::loc_xxvii() {}
void Part2::loc_xxviii() {}
void Part2::loc_xxix() {}
void Part2::loc_xxx() {}
void Part2::loc_xxxi() {}
void Part2::loc_xxxii() {}
void Part2::loc_xxxiii() {}
void Part2::loc_xxxiv() {}
void Part2::loc_xxxv() {}
void Part2::loc_xxxvi() {}
void Part2::loc_xxxvii() {}
void Part2::loc_xxxviii() {}
void Part2::loc_xxxix() {}
void Part2::loc_xxxx() {}
void Part2::loc_xxxxi() {}

}  // namespace kest
