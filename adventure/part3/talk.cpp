#include "part3.h"

namespace kest {

void Part3::talk() {}
void Part3::talk_part_i() {}
void Part3::talk_part_ii() {}
void Part3::talk_part_iii() {}
void Part3::talk_part_iv() {}
void Part3::talk_abbot() {}
void Part3::talk_archcleric() {}
void Part3::talk_underling_i() {}
void Part3::talk_underling_ii() {}
void Part3::talk_underling_tell_library() {}

}  // namespace kest
