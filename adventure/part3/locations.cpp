#include "part3.h"

namespace kest {

Part3::Part3(Console& console) : Engine(part_three_profile(), console) {}

void Part3::set_up_locations() { current_location = 1; }
void Part3::set_up_objects() {}
void Part3::status_setup() {}
void Part3::describe_location() {}
const char* Part3::object_line(int) const { return nullptr; }
void Part3::inventory() {}
void Part3::part_i() {}
void Part3::part_ii() {}
void Part3::part_iii() {}
void Part3::part_iv() {}
void Part3::loc_i() {}
void Part3::loc_ii() {}
void Part3::loc_iii() {}
void Part3::loc_iv() {}
void Part3::loc_v() {}
void Part3::loc_vi() {}
void Part3::loc_vii() {}
void Part3::loc_viii() {}
void Part3::loc_ix() {}
void Part3::loc_x() {}
void Part3::loc_xi() {}
void Part3::loc_xii() {}
void Part3::loc_xiii() {}
void Part3::loc_xiv() {}
void Part3::loc_xv() {}
void Part3::loc_xvi() {}
void Part3::loc_xvii() {}
void Part3::loc_xviii() {}
void Part3::loc_xix() {}
void Part3::loc_xx() {}
void Part3::loc_xxi() {}
void Part3::loc_xxii() {}
void Part3::loc_xxiii() {}
void Part3::loc_xxiv() {}
void Part3::loc_xxv() {}
void Part3::loc_xxvi() {}
void Part3::loc_xxvii() {}
void Part3::loc_xxviii() {}
void Part3::loc_xxix() {}
void Part3::loc_xxx() {}
void Part3::loc_xxxi() {}
void Part3::loc_xxxii() {}
void Part3::loc_xxxiii() {}
void Part3::loc_xxxiv() {}
void Part3::loc_xxxv() {}
void Part3::loc_xxxvi() {}
void Part3::loc_xxxvii() {}
void Part3::loc_xxxviii() {}
void Part3::loc_xxxix() {}
void Part3::loc_xxxx() {}
void Part3::loc_xxxxi() {}
void Part3::loc_xxxxii() {}
void Part3::loc_xxxxiii() {}
void Part3::loc_xxxxiv() {}
void Part3::loc_xxxxv() {}
void Part3::loc_xxxxvi() {}
void Part3::loc_xxxxvii() {}
void Part3::loc_xxxxviii() {}
void Part3::loc_xxxxix() {}
void Part3::loc_l() {}
void Part3::loc_li() {}
void Part3::loc_lii() {}
void Part3::loc_liii() {}
void Part3::loc_liv() {}
void Part3::loc_lv() {}
void Part3::loc_lvi() {}
void Part3::loc_lvii() {}
void Part3::loc_lviii() {}
void Part3::loc_lix() {}
void Part3::loc_lx() {}

}  // namespace kest
