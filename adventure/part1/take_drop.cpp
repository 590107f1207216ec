#include "part1.h"

namespace kest {

void Part1::take() {}
void Part1::drop() {}
void Part1::take_part_i() {}
void Part1::take_part_ii() {}
void Part1::take_part_iii() {}
void Part1::take_part_iv() {}
void Part1::take_part_v() {}
void Part1::drop_part_i() {}
void Part1::drop_part_ii() {}
void Part1::drop_part_iii() {}
void Part1::drop_part_iv() {}
void Part1::drop_part_v() {}

}  // namespace kest
