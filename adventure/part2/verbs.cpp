#include "part2.h"

namespace kest {

void Part2::take() {}
void Part2::drop() {}
void Part2::wear() {}
void Part2::examine() {}
void Part2::eat() {}
void Part2::drink() {}
void Part2::readitem() {}
void Part2::openitem() {}
void Part2::throw_() {}
void Part2::wait() {}
void Part2::buy() {}

}  // namespace kest
