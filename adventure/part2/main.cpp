#include "part2.h"

int main() {
    kest::Part2 game(kest::system_console());
    return game.main();
}
