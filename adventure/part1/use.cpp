#include "part1.h"

namespace kest {

void Part1::use() {}
void Part1::openitem() {}
void Part1::wear() {}
void Part1::use_part_i() {}
void Part1::use_part_ii() {}
void Part1::use_part_iii() {}
void Part1::use_part_iv() {}
void Part1::use_part_v() {}
void Part1::open_part_i() {}
void Part1::open_part_iii() {}
void Part1::open_part_iv() {}
void Part1::open_part_v() {}

}  // namespace kest
