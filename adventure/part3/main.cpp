#include "part3.h"

int main() {
    kest::Part3 game(kest::system_console());
    return game.main();
}
