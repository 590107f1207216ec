// The console through a pipe: plain text, the 80-column screen, the typed-line limit,
// odd bytes and the end of the input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

using kest::test::run_program;
using kest::test::TempGameDir;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Screen columns a line takes, with tabs to every eighth column.
size_t columns(const std::string& line) {
    size_t col = 0;
    for (char c : line) col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
    return col;
}

TEST(PlainConsole, TranscriptIsPlainTextThatFitsTheEightyColumnScreen) {
    TempGameDir dir;
    auto run = run_program(dir.path(), "./part1", "help\nn\nl\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    for (const std::string& line : lines_of(run.out)) EXPECT_LE(columns(line), 80u) << line;
    // The typed line is echoed after the prompt, as on the screen.
    EXPECT_NE(run.out.find("Enter a command: help\n"), std::string::npos);
    // Location 1's prose: five lines, the fifth exactly the screen's width, and the
    // wrap starts the sixth.
    auto lines = lines_of(run.out);
    size_t title = 0;
    while (title < lines.size() && lines[title] != "Kallamehr Tower") ++title;
    ASSERT_LT(title + 7, lines.size());
    EXPECT_EQ(lines[title + 5].size(), 80u);
    EXPECT_FALSE(lines[title + 6].empty());
    EXPECT_TRUE(lines[title + 7].empty());
}

TEST(PlainConsole, LongLinesAreCutAndOddBytesDropped) {
    TempGameDir dir;
    std::string typed = "examine " + std::string(60, 'r');
    auto run = run_program(dir.path(), "./part1", typed + "\nlo\x01\x1b\xffok\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Enter a command: " + typed.substr(0, 47) + "\n"), std::string::npos);
    EXPECT_EQ(run.out.find(typed.substr(0, 48)), std::string::npos);
    // The control bytes never reach the line: "look" describes the location again.
    EXPECT_NE(run.out.find("Enter a command: look\n"), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST(PlainConsole, EndOfInputEndsTheGameCleanly) {
    TempGameDir dir;
    const char* scripts[] = {"", "n\n", "n", "talk to lady\n"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        auto run = run_program(dir.path(), "./part1", script, 20);
        EXPECT_EQ(run.status, 0);
        // One prompt per line read, plus the one that met the end.
        size_t prompts = 0;
        for (size_t at = run.out.find("Enter a command: "); at != std::string::npos;
             at = run.out.find("Enter a command: ", at + 1))
            ++prompts;
        EXPECT_LE(prompts, 3u);
    }
}

}  // namespace
