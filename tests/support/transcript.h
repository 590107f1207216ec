// Scripts that play a part through its real program, and the check of its transcript
// step by step against the replies the game must give.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kest::test {

inline const std::string prompt = "Enter a command: ";

// One typed command and the keys that answer its menu or pause (each key is a line of
// the script: the program takes its first character). What it prints up to the next
// prompt must equal `exact`, or hold `fragments` in that order (the first one right at
// the start when `from_start`).
struct Step {
    std::string command;
    std::vector<std::string> keys;
    bool is_exact;
    std::string exact;
    std::vector<std::string> fragments;
    bool from_start;
};

inline Step reply(const std::string& command, const std::string& text, std::vector<std::string> keys = {}) {
    return {command, std::move(keys), true, text, {}, false};
}
// A move, or a command that ends in a new description: its fragments somewhere after it.
inline Step go(const std::string& command, std::vector<std::string> fragments, std::vector<std::string> keys = {}) {
    return {command, std::move(keys), false, "", std::move(fragments), false};
}
// A reply that is followed by more (a new description, a scene).
inline Step starts(const std::string& command, std::vector<std::string> fragments,
                   std::vector<std::string> keys = {}) {
    return {command, std::move(keys), false, "", std::move(fragments), true};
}

inline std::string script_of(const std::vector<Step>& steps) {
    std::string script;
    for (const Step& s : steps) {
        script += s.command + "\n";
        for (const std::string& k : s.keys) script += k + "\n";
    }
    return script;
}

// Checks every step's reply in the transcript; returns where the last step's reply
// begins (npos when a step was never reached).
inline size_t check_steps(const std::string& out, const std::vector<Step>& steps) {
    size_t at = out.find(prompt);
    if (at == std::string::npos) {
        ADD_FAILURE() << "never prompted:\n" << out;
        return at;
    }
    size_t begin = at;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        std::string echo = prompt + s.command + "\n";
        size_t found = out.find(echo, at);
        if (found == std::string::npos) {
            ADD_FAILURE() << "never prompted for it; the run ended with:\n" << out.substr(at > 2000 ? at - 2000 : 0);
            return found;
        }
        begin = found + echo.size();
        size_t next = out.find(prompt, begin);
        std::string said = out.substr(begin, next == std::string::npos ? std::string::npos : next - begin);
        if (s.is_exact) {
            // The next prompt begins with its own line break.
            EXPECT_EQ(said, s.exact + "\n");
        } else {
            size_t pos = 0;
            for (size_t i = 0; i < s.fragments.size(); ++i) {
                size_t hit = said.find(s.fragments[i], pos);
                EXPECT_NE(hit, std::string::npos) << "missing: " << s.fragments[i] << "\nin:\n" << said;
                if (hit == std::string::npos) break;
                if (i == 0 && s.from_start) {
                    EXPECT_EQ(hit, 0u) << said;
                }
                pos = hit + s.fragments[i].size();
            }
        }
        at = begin;
    }
    return begin;
}

}  // namespace kest::test
