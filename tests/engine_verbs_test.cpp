// The three verb tables, the engine's own verbs and the refusal picker.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>

#include "fake_console.h"
#include "run_program.h"
#include "recording_world.h"

using kest::test::FakeConsole;
using kest::test::RecordingWorld;

namespace {

// Any number other than 1 or 2 falls through to part three, so callers pass 1, 2 or 3.
const kest::Profile& profile_of(int part) {
    return part == 1 ? kest::part_one_profile() : part == 2 ? kest::part_two_profile() : kest::part_three_profile();
}

// A row of the game's verb table: the words, the handler it reaches, whether the buffer
// is emptied before it runs, and its place in each part's table (0: not in that part).
struct VerbCase {
    // Both words keep the leading blank they have in the table, and the second is nullptr when the
    // verb has no synonym. Tests that type a word skip the blank with `w + 1`.
    const char* words[2];
    // An empty string marks a verb for which no handler call is expected, such as " look" or "
    // save". The test that checks handler calls passes over those rows.
    const char* handler;
    // Index 0 is filler so that the part number can be the index. For a part that lacks the verb
    // the value is not looked at.
    bool empties_in[4];  // by part, index 1..3
    // Counted from 1, which leaves 0 free to mean absent; the row's index in the part's table is
    // therefore place - 1.
    int place[4];
};

// The order of these rows is not itself checked; the place numbers carry the order. " about", for
// example, is row 9 in part one, 19 in part two and 30 in part three, so adding a verb to a part
// means renumbering that column for the verbs behind it.
const VerbCase verb_cases[] = {
    {{" n", nullptr}, "going_north", {false, false, false, false}, {0, 1, 1, 1}},
    {{" s", nullptr}, "going_south", {false, false, false, false}, {0, 2, 2, 2}},
    {{" w", nullptr}, "going_west", {false, false, false, false}, {0, 3, 3, 3}},
    {{" e", nullptr}, "going_east", {false, false, false, false}, {0, 4, 4, 4}},
    {{" up", " u"}, "going_up", {false, false, false, false}, {0, 5, 5, 5}},
    {{" down", " d"}, "going_down", {false, false, false, false}, {0, 6, 6, 6}},
    {{" i", nullptr}, "inventory", {false, false, false, false}, {0, 7, 7, 7}},
    {{" l", " look"}, "", {false, false, false, false}, {0, 8, 8, 8}},
    {{" about", nullptr}, "", {false, false, true, true}, {0, 9, 19, 30}},
    {{" take", " get"}, "take", {false, true, true, true}, {0, 10, 9, 9}},
    {{" drop", nullptr}, "drop", {false, true, true, true}, {0, 11, 10, 10}},
    {{" examine", " x"}, "examine", {false, true, true, true}, {0, 12, 11, 11}},
    {{" exit", " quit"}, "", {false, false, false, false}, {0, 13, 12, 12}},
    {{" talk", nullptr}, "talk", {false, true, true, true}, {0, 14, 13, 13}},
    {{" eat", nullptr}, "eat", {false, true, true, true}, {0, 15, 14, 14}},
    {{" read", nullptr}, "readitem", {false, true, true, true}, {0, 16, 15, 15}},
    {{" give", nullptr}, "give", {false, true, true, true}, {0, 17, 16, 16}},
    {{" drink", nullptr}, "drink", {false, true, true, true}, {0, 18, 17, 17}},
    {{" fuck", nullptr}, "fuck", {false, true, false, false}, {0, 19, 0, 0}},
    {{" wait", nullptr}, "wait", {false, true, true, true}, {0, 20, 18, 18}},
    {{" buy", nullptr}, "buy", {false, true, true, true}, {0, 21, 20, 19}},
    {{" help", nullptr}, "", {false, true, true, true}, {0, 22, 21, 20}},
    {{" search", nullptr}, "search", {false, false, false, true}, {0, 0, 0, 21}},
    {{" attack", nullptr}, "attack", {false, true, true, true}, {0, 23, 22, 22}},
    {{" throw", nullptr}, "throw_", {false, true, true, true}, {0, 24, 23, 23}},
    {{" save", nullptr}, "", {false, true, true, true}, {0, 25, 24, 24}},
    {{" load", nullptr}, "", {false, true, true, true}, {0, 26, 25, 25}},
    {{" use", nullptr}, "use", {false, true, true, true}, {0, 27, 26, 26}},
    {{" open", nullptr}, "openitem", {false, true, true, true}, {0, 28, 27, 27}},
    {{" fly", nullptr}, "fly", {false, false, true, false}, {0, 0, 28, 0}},
    {{" clr", nullptr}, "", {false, true, true, true}, {0, 29, 29, 28}},
    {{" wear", nullptr}, "wear", {false, true, true, true}, {0, 30, 30, 29}},
    {{" debug", nullptr}, "", {false, false, true, true}, {0, 0, 31, 31}},
    {{" debugger", nullptr}, "", {false, false, true, true}, {0, 0, 32, 32}},
};

TEST(VerbTable, EachPartsRowsInTheirOrderWithTheirBufferRule) {
    for (int part = 1; part <= 3; ++part) {
        const kest::Profile& p = profile_of(part);
        SCOPED_TRACE("part " + std::to_string(part));
        std::vector<const VerbCase*> expected(p.verbs.size(), nullptr);
        // Counts the cases that claim a row in this part, to be compared with the real table size
        // after the loop.
        size_t in_part = 0;
        for (const VerbCase& c : verb_cases) {
            if (!c.place[part]) continue;
            ++in_part;
            // Has to come before the row is read: a place beyond the end would index outside the
            // table, and ASSERT leaves the test at once where EXPECT would carry on.
            ASSERT_LE(static_cast<size_t>(c.place[part]), p.verbs.size()) << c.words[0];
            const kest::VerbRow& row = p.verbs[static_cast<size_t>(c.place[part] - 1)];
            EXPECT_STREQ(row.first, c.words[0]);
            // The two branches are needed because an absent synonym is a null pointer, not an
            // empty text; a row holding "" there would fail.
            if (c.words[1]) EXPECT_STREQ(row.second, c.words[1]) << c.words[0];
            else EXPECT_EQ(row.second, nullptr) << c.words[0];
            EXPECT_EQ(row.empties, c.empties_in[part]) << c.words[0];
        }
        // Catches a row that the game's table has and this list lacks. In part one the places run
        // from 1 to 30, so 30 cases must have been counted.
        EXPECT_EQ(in_part, p.verbs.size());
    }
}

TEST(VerbTable, CommandsReachTheirHandlersWithTheBufferAsTheRowSays) {
    for (int part = 1; part <= 3; ++part) {
        for (const VerbCase& c : verb_cases) {
            // Leaves out verbs absent from this part and those with an empty handler name, which
            // would record no call to compare.
            if (!c.place[part] || !*c.handler) continue;
            for (const char* w : c.words) {
                if (!w) continue;
                SCOPED_TRACE("part " + std::to_string(part) + ":" + w);
                // A new console and world for each word keep the call count at exactly one and
                // stop a buffer left by one command from reaching the next.
                FakeConsole con;
                RecordingWorld g(profile_of(part), con);
                g.current_location = g.l = 1;
                // The player types no leading blank, so " take" is entered as "take rope". The
                // second word gives the command an object and shows that the verb is still
                // recognised with text behind it.
                con.type(std::string(w + 1) + " rope");
                g.inputcommand();
                // Guards the two reads of calls[0] below, which would be out of range if no
                // handler had run.
                ASSERT_EQ(g.calls.size(), 1u);
                EXPECT_EQ(g.calls[0].handler, c.handler);
                // What the handler finds in the buffer depends on the row: "take rope" in part one
                // leaves "", while "n rope" leaves " n", with the blank from the table.
                EXPECT_EQ(g.calls[0].word, c.empties_in[part] ? "" : w);
            }
        }
    }
}

// Besides the verbs that differ by part, the cases fix how input is matched: "N" works like "n", a
// typed leading blank makes " n" unknown, "inventory" is unknown although "i" is a verb, and an
// empty line is refused.
TEST(VerbTable, HiddenVerbAndSearchAndFlyBelongToOnePartEach) {
    struct Case {
        int part;
        const char* typed;
        bool known;
    } cases[] = {
        {1, "fuck", true}, {2, "fuck", false}, {3, "fuck", false}, {1, "search", false},
        {2, "search", false}, {3, "search", true}, {1, "fly", false}, {2, "fly", true},
        {3, "fly", false}, {1, "inventory", false}, {1, "jump", false}, {1, "", false},
        {1, "N", true}, {1, " n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + ":" + c.typed);
        FakeConsole con;
        RecordingWorld g(profile_of(c.part), con);
        // Both functions below work on this one variable, so a refusal that waits for the next
        // second moves the clock itself and the test spends no real time.
        long now = 77;
        g.clock_seconds = [&now] { return now; };
        g.wait_next_second = [&now] { ++now; };
        con.type(c.typed);
        g.inputcommand();
        // A call count can stand for "known" because the known words listed here all have
        // handlers. A word such as "look" would record no call and could not be added with true.
        EXPECT_EQ(g.calls.size(), c.known ? 1u : 0u);
        // An unknown word gets a refusal line after the echoed command.
        std::string after = con.out.substr(con.out.find(std::string(c.typed) + "\n") + std::string(c.typed).size() + 1);
        // The recorded handler is expected to print nothing, so text behind the echo means refusal
        // and an empty rest means the word was accepted.
        EXPECT_EQ(!after.empty(), !c.known);
    }
}

TEST(VerbTable, LookClearAndQuit) {
    FakeConsole con;
    RecordingWorld g(kest::part_one_profile(), con);
    struct Case {
        const char* typed;
        bool clears;
        int16_t finished;
    } cases[] = {{"l", false, 0}, {"look", false, 0}, {"clr", true, 0}, {"quit", true, 1}, {"exit", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One world serves all five commands, so the location, the finished flag and the console
        // text are put back before each. Without the reset of the flag, "exit" would pass on the 1
        // left by "quit".
        g.current_location = g.l = 5;
        g.finished = 0;
        con.take();
        con.type(c.typed);
        g.inputcommand();
        EXPECT_EQ(g.l, 0);
        EXPECT_EQ(g.current_location, 5);
        EXPECT_EQ(g.finished, c.finished);
        // The fake console puts the mark <CLS> in its output for a cleared screen. Quitting clears
        // as well, so three of the five commands expect it.
        EXPECT_EQ(con.out.find("<CLS>") != std::string::npos, c.clears);
    }
}

TEST(VerbTable, DebugDumpsOfPartsTwoAndThree) {
    struct Case {
        int part;
        const char* typed;
        const char* heading;
        int lines;
    } cases[] = {{2, "debug", "", 31}, {2, "debugger", "", 41}, {3, "debug", "objects\n", 45},
                 {3, "debugger", "locations\n", 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + c.typed);
        FakeConsole con;
        RecordingWorld g(profile_of(c.part), con);
        // Different values in the same slot of the two arrays show which array was dumped; the
        // negative one also shows that the sign is printed.
        g.objects_array[3] = -2;
        g.location_array[3] = 17;
        con.type(c.typed);
        g.inputcommand();
        std::string expected = c.heading;
        for (int k = 1; k <= c.lines; ++k)
            expected += std::to_string(k) + ": " + (k == 3 ? (std::string(c.typed) == "debug" ? "-2" : "17") : "0") + "\n";
        // The extra 1 skips the line break after the echoed command. The whole rest is compared,
        // so a missing heading, a surplus row or trailing text fails.
        EXPECT_EQ(con.out.substr(con.out.find(c.typed) + std::string(c.typed).size() + 1), expected);
    }
}

TEST(UseError, IsOneLineWithoutLineBreak) {
    FakeConsole con;
    RecordingWorld g(kest::part_one_profile(), con);
    g.use_error();
    EXPECT_EQ(con.out, "As much as you try it just does not work.");
}

// The refusal picker, on a clock the test turns by hand.
struct Picker {
    // Must stay declared before the world, which is constructed with a reference to it; members
    // are initialised in the order of declaration.
    FakeConsole con;
    RecordingWorld g;
    long now = 1000;
    int waits = 0;
    // Both lambdas hold `this`, so a Picker has to stay where it was built; a copy would go on
    // turning the first one's clock.
    explicit Picker(int part) : g(profile_of(part), con) {
        g.clock_seconds = [this] { return now; };
        g.wait_next_second = [this] {
            ++waits;
            ++now;
        };
    }
    // The first take() throws away earlier output so that the result is one reply alone. The clock
    // moves during the call only if the picker asks to wait.
    std::string refuse() {
        con.take();
        g.error_messages();
        return con.take();
    }
};

const std::set<std::string> part_one_replies = {
    "\nI'm a Text Adventure, Goddammit!\n", "\nI canne do it captain!\n",
    "\nThat may mean something to someone...\n", "\nThis isn't 'The Hobbit' you know\n",
    "\nI ain't a magician you know\n", "\nQue? I know nothing, I from Barcelona\n",
    "\nSpeak English, Boy!\n", "\nKiss it, MuthaHumper!\n",
    "\nARRRRRGGGHHHH!! You are SUCH an IDIOT!\n", "\nPardon, matey-boy?\n",
    "\nCould you repeat that, please\n", "\nERROR 2001: USER IS AN IDIOT\n",
    "\nCould you speak in SYNTAX please?\n", "\nDemo Writers don't have to put up with this!\n",
    "\nEither do it properly or not at all.\n", "\nERROR 2005: Computer is crap\n",
    "\nThis is your Shareware Requester\n", "\nAre You sure?\n",
    "\nWarning: This will delete all data on Hard Disk\n",
    "\nLow-Level Formatting IDE drive - ha ha ha\n", "\nThe Lion goes from Strength to Strength\n",
};

// The clock jumps after draws 0, 3, 6 and so on. Draw 1 therefore starts in a later second, while
// draws 2 and 3 follow without a jump and exercise the wait.
TEST(Refusals, NeverTheSameTwiceAndNeverReplyZeroFirst) {
    Picker p(1);
    std::set<std::string> seen;
    std::string last;
    for (int i = 0; i < 400; ++i) {
        std::string reply = p.refuse();
        if (i == 0) {
            // Checked after the first refusal alone; later draws are free to land on zero.
            EXPECT_NE(p.g.rand_temp, 0);
        }
        // Stops at the first unknown text instead of reporting the same mistake up to 400 times.
        ASSERT_TRUE(part_one_replies.count(reply)) << reply;
        EXPECT_NE(reply, last);
        last = reply;
        seen.insert(reply);
        if (i % 3 == 0) p.now += 7;  // some commands come in a later second
    }
    EXPECT_EQ(seen.size(), 21u);  // every reply turns up
}

TEST(Refusals, ASecondRefusalWithinTheSameSecondWaitsForTheClock) {
    Picker p(1);
    std::string first = p.refuse();
    // Read after the first refusal, so that any waiting done in that call is not credited to the
    // second one.
    long second = p.now;
    // Same second: the draw repeats the last reply, so the picker waits for the clock
    // and draws again in the next second.
    std::string again = p.refuse();
    EXPECT_NE(first, again);
    EXPECT_GT(p.now, second);
    // A lower bound, because the draw in the following second may repeat the reply too and cost
    // another wait.
    EXPECT_GE(p.waits, 1);
}

// On the real clock: the wait for the next second ends in that second, and the
// seconds read afterwards show it, so a repeated draw costs at most one second.
TEST(Refusals, OnTheRealClockTheWaitEndsInTheNextSecond) {
    FakeConsole con;
    RecordingWorld g(kest::part_one_profile(), con);
    for (int k = 0; k < 3; ++k) {
        const long before = g.clock_seconds();
        g.wait_next_second();
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        // The engine's clock is checked as well as the system's: if it still gave the old second
        // after the wait, the next draw would repeat the last reply again.
        EXPECT_EQ(g.clock_seconds(), before + 1);
        EXPECT_EQ(now.tv_sec, before + 1);
        EXPECT_LT(now.tv_nsec, 100'000'000L);  // woke at the change, not a second later
    }
    g.error_messages();
    const auto start = std::chrono::steady_clock::now();
    g.error_messages();  // same second: the first draw repeats, so it waits
    const auto took = std::chrono::steady_clock::now() - start;
    // One full second plus a tenth for waking up. It is an upper bound only, since the second may
    // change between the two refusals and leave nothing to wait for.
    EXPECT_LT(took, std::chrono::milliseconds(1100));
}

// A script (input that is not a terminal) never waits for the clock: a draw that would
// repeat the last reply takes the next second's at once and goes on from that second,
// so the replies never repeat and go on changing as a player's do.
TEST(Refusals, AScriptTakesTheNextSecondsDrawWithoutWaiting) {
    Picker p(1);
    p.con.terminal = false;
    std::set<std::string> seen;
    std::string last;
    for (int i = 0; i < 200; ++i) {
        const std::string reply = p.refuse();
        EXPECT_NE(reply, last) << i;
        last = reply;
        seen.insert(reply);
    }
    EXPECT_EQ(p.waits, 0);
    EXPECT_EQ(p.now, 1000);
    EXPECT_EQ(seen.size(), 21u);
}

// The real program with a piped script of refusals: no pause at all.
TEST(Refusals, APipedScriptOfRefusalsTakesNoTime) {
    kest::test::TempGameDir dir;
    std::string script;
    for (int i = 0; i < 15; ++i) script += "xyzzy\n";
    const auto start = std::chrono::steady_clock::now();
    kest::test::Run run = kest::test::run_program(dir.path(), "./part1", script);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(took, std::chrono::seconds(3));
    std::vector<std::string> replies;
    for (size_t at = 0; (at = run.out.find("Enter a command: xyzzy\n", at)) != std::string::npos;) {
        at += 23;
        replies.push_back(run.out.substr(at, run.out.find('\n', at + 1) - at));
    }
    ASSERT_EQ(replies.size(), 15u) << run.out;
    for (size_t k = 1; k < replies.size(); ++k) EXPECT_NE(replies[k], replies[k - 1]) << k;
}

TEST(Refusals, PartThreeWordsItsTwoRepliesItsOwnWay) {
    Picker p(3);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        seen.insert(p.refuse());
        // Moving on after each reply starts every refusal in a new second, which gives the draws
        // variety across the 400 rounds.
        p.now += 3;
    }
    EXPECT_TRUE(seen.count("\nERROR 2005: Your computer is crap\n"));
    EXPECT_TRUE(seen.count("\nThis is your Largerware Requester\n"));
    EXPECT_FALSE(seen.count("\nERROR 2005: Computer is crap\n"));
    EXPECT_FALSE(seen.count("\nThis is your Shareware Requester\n"));
}

}  // namespace
