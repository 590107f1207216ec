// How text lies on the game's 80-column screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The PC screen's rows as the console leaves them: coloured output's bare line feed moves
// one row down keeping the column, plain output's line feed starts the next row at its
// left edge, a carriage return goes back to column one, and the 80th character wraps.
class PcScreen {
public:
    void feed(const std::string& text, bool coloured) {
        for (char c : text) {
            if (c == '\n') {
                ++row_;
                if (!coloured) column_ = 0;
            } else if (c == '\r') {
                column_ = 0;
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                put(c);
            }
        }
    }
    void clear() {
        rows_.clear();
        row_ = column_ = 0;
    }
    const std::vector<std::string>& rows() {
        if (rows_.size() <= row_) rows_.resize(row_ + 1);
        return rows_;
    }

private:
    void put(char c) {
        if (rows_.size() <= row_) rows_.resize(row_ + 1);
        std::string& r = rows_[row_];
        if (r.size() <= column_) r.resize(column_ + 1, ' ');
        r[column_] = c;
        if (++column_ == static_cast<std::size_t>(Console::width)) {
            column_ = 0;
            ++row_;
        }
    }
    std::vector<std::string> rows_;
    std::size_t row_ = 0, column_ = 0;
};

}  // namespace kest::test
