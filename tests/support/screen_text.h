// How text lies on the game's 80-column screen.
#pragma once

#include <string>

#include "console.h"

namespace kest::test {

// Rows the text occupies on the 80-column screen: a line feed ends a row, and so does
// the 80th character of a row (the cursor wraps to the next one).
inline int screen_lines(const std::string& text) {
    int rows = 0, column = 0;
    for (char c : text) {
        if (c == '\n') {
            ++rows;
            column = 0;
        } else if (++column == Console::width) {
            ++rows;
            column = 0;
        }
    }
    return rows + (column > 0 ? 1 : 0);
}

}  // namespace kest::test
