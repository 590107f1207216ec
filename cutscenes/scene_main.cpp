// The entry of one scene program; KEST_SCENE names its scene table.
#include "player.h"

int main() { return kest::scenes::play(kest::scenes::KEST_SCENE); }
