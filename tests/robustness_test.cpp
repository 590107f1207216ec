// Every part through its real program with a long script of random commands made of
// its own verbs and object words, odd spacing, over-long lines and stray bytes: the
// game must answer them all and end cleanly at the end of the script.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part1.h"
#include "part2.h"
#include "part3.h"
#include "run_program.h"

namespace {

// The object words of a world: the capitalised word of each object's list line.
template <class World>
std::vector<std::string> object_words() {
    kest::test::FakeConsole con;
    World g(con);
    std::vector<std::string> words;
    for (size_t k = 1; k < g.objects_array.size(); ++k) {
        const char* line = g.object_line(static_cast<int>(k));
        if (!line) continue;
        std::string word;
        for (const char* c = line; *c; ++c) {
            if (std::isupper(static_cast<unsigned char>(*c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            } else if (word.size() > 1) {
                break;
            } else {
                word.clear();
            }
        }
        if (word.size() > 1) words.push_back(word);
    }
    return words;
}

std::string random_script(const kest::Profile& profile, const std::vector<std::string>& objects, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](const auto& list) { return list[random() % list.size()]; };
    std::vector<std::string> verbs;
    for (const kest::VerbRow& row : profile.verbs) {
        if (std::string(row.first) == " exit" || std::string(row.first) == " quit") continue;
        verbs.push_back(row.first + 1);
        if (row.second) verbs.push_back(row.second + 1);
    }
    const std::vector<std::string> odd = {
        "", " ", "   take   ", std::string(200, 'x'), "TAKE " + std::string(60, 'Z'), "\x01\x02\x7f\xff\xfe",
        "use", "use on", "give to", "talk to", "a b c d e f g h i j k l", "%s %d %n", "\t\ttake\t",
    };
    // Words that are no verb get a refusal, and two refusals within one second wait
    // for the clock: few of them, so that the run stays short.
    std::string script;
    for (int i = 0; i < 300; ++i) {
        switch (random() % 16) {
        case 0: script += pick(odd); break;
        case 1: script += pick(verbs); break;
        case 2: script += "talk to " + pick(objects) + "\n" + std::to_string(random() % 4); break;
        case 3: script += pick(verbs) + " to " + pick(objects); break;
        case 4:
        case 5: script += pick(verbs) + " " + pick(objects) + " on " + pick(objects); break;
        default: script += pick(verbs) + " " + pick(objects); break;
        }
        script += "\n";
    }
    return script;
}

struct Part {
    const char* program;
    const kest::Profile* profile;
    std::vector<std::string> (*objects)();
};

void PrintTo(const Part& p, std::ostream* os) { *os << p.program; }

class Robustness : public ::testing::TestWithParam<Part> {};

TEST_P(Robustness, RandomCommandsNeverCrashOrHang) {
    const Part& p = GetParam();
    std::vector<std::string> objects = p.objects();
    ASSERT_GT(objects.size(), 10u);
    kest::test::TempGameDir dir;
    auto run = kest::test::run_program(dir.path(), p.program, random_script(*p.profile, objects, 7), 240);
    // The end of the script ends the game as quit does, or a fight ended it.
    EXPECT_EQ(run.status, 0) << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
    EXPECT_EQ(run.out.find("runtime error"), std::string::npos);
    EXPECT_EQ(run.out.find("Sanitizer"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(AllParts, Robustness,
                         ::testing::Values(Part{"./part1", &kest::part_one_profile(), object_words<kest::Part1>},
                                           Part{"./part2", &kest::part_two_profile(), object_words<kest::Part2>},
                                           Part{"./part3", &kest::part_three_profile(), object_words<kest::Part3>}),
                         [](const auto& info) { return std::string("part") + std::to_string(info.index + 1); });

}  // namespace
