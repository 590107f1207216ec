// The entry of one scene program; KEST_SCENE names its scene table.
#include "player.h"
#include "process.h"

int main() {
    // A scene reads its driver file from its own directory, wherever it was started from.
    kest::program_start();
    return kest::scenes::play(kest::scenes::KEST_SCENE);
}
