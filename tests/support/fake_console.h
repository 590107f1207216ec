// A console for in-process tests: typed lines and keys come from a script, and
// everything printed is collected as plain text (no wrap, no colours).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console.h"
#include "screen_text.h"

namespace kest::test {

class FakeConsole : public Console {
public:
    explicit FakeConsole(std::vector<std::string> lines = {}) : lines_(lines.begin(), lines.end()) {}

    void type(const std::string& line) { lines_.push_back(line); }
    void press(int key) { keys_.push_back(key); }

    void clrscr() override {
        ++clears;
        screen.clear();
        out += "<CLS>";
    }
    void textmode(int) override { ++textmodes; }
    void textcolor(int colour) override { this->colour = colour; }
    void highvideo() override { colour |= 8; }
    void cputs(const std::string& text) override {
        out += text;
        screen.feed(text, true);
        coloured.push_back({colour, text});
    }
    void puts(const std::string& text) override {
        out += text;
        screen.feed(text, false);
    }
    std::string gets() override {
        if (lines_.empty()) throw EndOfInput{};
        std::string line = lines_.front();
        lines_.pop_front();
        if (line.size() > static_cast<size_t>(max_line)) line.resize(max_line);
        out += line + "\n";
        screen.feed(line + "\n", false);
        return line;
    }
    int getch() override {
        ++keys_read;
        if (!keys_.empty()) {
            int k = keys_.front();
            keys_.pop_front();
            return k;
        }
        if (lines_.empty()) throw EndOfInput{};
        std::string line = lines_.front();
        lines_.pop_front();
        return line.empty() ? '\r' : static_cast<unsigned char>(line[0]);
    }
    bool kbhit() override { return !keys_.empty() || !lines_.empty(); }
    void sleep_seconds(int s) override { slept_ms += s * 1000; }
    void delay(int ms) override { slept_ms += ms; }
    void suspend() override { ++suspended; }
    void resume() override { ++resumed; }
    bool input_is_terminal() const override { return terminal; }

    // Everything printed since the last call.
    std::string take() {
        // Empties only this text; the screen rows and coloured pieces keep growing.
        std::string s = out;
        out.clear();
        return s;
    }

    struct Piece {
        int colour;
        std::string text;
    };
    std::string out;
    PcScreen screen;  // how the output lies on the PC screen
    std::vector<Piece> coloured;
    int colour = 7;
    int clears = 0;
    int textmodes = 0;
    int keys_read = 0;
    int suspended = 0;
    int resumed = 0;
    long slept_ms = 0;
    bool terminal = true;  // false: the lines are a script's, not a player's

private:
    std::deque<std::string> lines_;
    std::deque<int> keys_;
};

}  // namespace kest::test
