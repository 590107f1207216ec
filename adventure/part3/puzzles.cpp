#include "part3.h"

namespace kest {

void Part3::give() {}
void Part3::give_part_i() {}
void Part3::give_part_ii() {}
void Part3::use() {}
void Part3::use_part_i() {}
void Part3::use_part_ii() {}
void Part3::use_part_iii() {}
void Part3::use_part_iv() {}
void Part3::readitem() {}
void Part3::attack() {}

}  // namespace kest
