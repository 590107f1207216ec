#include "part1.h"

int main() {
    kest::Part1 game(kest::system_console());
    return game.main();
}
