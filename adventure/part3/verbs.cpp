#include "part3.h"

namespace kest {

void Part3::take() {}
void Part3::drop() {}
void Part3::examine() {}
void Part3::search() {}
void Part3::eat() {}
void Part3::drink() {}
void Part3::wear() {}
void Part3::openitem() {}
void Part3::throw_() {}
void Part3::wait() {}
void Part3::buy() {}

}  // namespace kest
