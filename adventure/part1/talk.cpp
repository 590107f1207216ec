#include "part1.h"

namespace kest {

void Part1::give() {}
void Part1::talk() {}
void Part1::give_part_ii() {}
void Part1::give_part_iv() {}
void Part1::give_part_v() {}
void Part1::talk_part_i() {}
void Part1::talk_part_ii() {}
void Part1::talk_part_iii() {}
void Part1::talk_part_iv() {}
void Part1::talk_part_v() {}
void Part1::talk_innkeeper() {}
void Part1::talk_troll() {}
void Part1::talk_genie() {}
void Part1::talk_cook() {}
void Part1::talk_leper() {}
void Part1::talk_jade() {}

}  // namespace kest
