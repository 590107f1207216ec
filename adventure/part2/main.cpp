/*
 * Runs part two on the system console, returning its result as exit status.
 */
#include "part2.h"
#include "process.h"

int main() {
    kest::program_start();
    kest::Part2 game(kest::system_console());
    return game.main();
}
