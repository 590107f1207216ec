// The entry of one scene program; KEST_SCENE names its scene table, KEST_SCENE_NAME the
// scene itself (its window's title).
#include "player.h"
#include "window.h"

int main() {
    kest::gfx::set_program_title(KEST_SCENE_NAME);
    return kest::scenes::play(kest::scenes::KEST_SCENE);
}
