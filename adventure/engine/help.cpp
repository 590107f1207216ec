#include "engine.h"

namespace kest {

void Engine::help() {}
void Engine::about() {}

}  // namespace kest
