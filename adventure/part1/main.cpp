/*
 * Starts the process, then runs part one on the system console and returns its result as the exit
 * code.
 */
#include "part1.h"
#include "process.h"

int main() {
    kest::program_start();
    kest::Part1 game(kest::system_console());
    return game.main();
}
