#include "part1.h"

namespace kest {

void Part1::examine() {}
void Part1::readitem() {}
void Part1::eat() {}
void Part1::fuck() {}
void Part1::examine_part_i() {}
void Part1::examine_part_ii() {}
void Part1::examine_part_iii() {}
void Part1::examine_part_iv() {}
void Part1::examine_part_v() {}
void Part1::read_part_i() {}
void Part1::read_part_ii() {}
void Part1::read_part_iii() {}

}  // namespace kest
