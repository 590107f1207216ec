#include "engine.h"

namespace kest {

void Engine::save() {}
void Engine::load() {}

}  // namespace kest
