/*
 * Sets up the process, then plays part three; its result becomes the exit status.
 */
#include "part3.h"
#include "process.h"

int main() {
    kest::program_start();
    kest::Part3 game(kest::system_console());
    return game.main();
}
