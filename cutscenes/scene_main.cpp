// The entry of one scene program; KEST_SCENE names its scene table, KEST_SCENE_NAME the
// scene itself (its window's title).
#include "player.h"
#include "process.h"
#include "window.h"

int main() {
    // A scene reads its driver file from its own directory, wherever it was started from.
    kest::program_start();
    kest::gfx::set_program_title(KEST_SCENE_NAME);
    return kest::scenes::play(kest::scenes::KEST_SCENE);
}
