// The help screen's summary and topics, and the layout of the about screen, in all
// three parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_console.h"
#include "part1.h"
#include "part2.h"
#include "part3.h"

using kest::Engine;
using kest::test::FakeConsole;

namespace {

// The game is built on the caller's console by reference, so the console must be declared first
// and outlive it. Numbers other than 1 and 2 give part three.
std::unique_ptr<Engine> make_game(int part, FakeConsole& con) {
    switch (part) {
    case 1: return std::make_unique<kest::Part1>(con);
    case 2: return std::make_unique<kest::Part2>(con);
    default: return std::make_unique<kest::Part3>(con);
    }
}

// Builds the expected text rather than asking the game for it. The parts differ in one line: part
// two adds Fly and part three adds Search.
std::string summary(int part) {
    // Indexed directly by part number, with an empty entry at 0; a part outside 1 to 3 would read
    // past the array.
    const char* third[] = {
        "",
        "\tWait\tAttack\tBuy\tWear\tThrow\tQuit\tE(x)amine\n",
        "\tWait\tAttack\tBuy\tWear\tThrow\tQuit\tFly\tE(x)amine\n",
        "\tWait\tAttack\tBuy\tWear\tThrow\tQuit\tSearch\tE(x)amine\n",
    };
    // The first piece is made a std::string so that + joins text; two bare literals cannot be
    // added.
    return std::string("<CLS>Available commands:\n") +
           "\t(N)orth\t(S)outh\t(E)ast\t(W)est\t(U)p\t(D)own\tGet\tTake\n" +
           "\tDrop\tTalk\tUse\t(L)ook\tRead\tOpen\tDrink\t(I)nventery\n" + third[part] +
           "\nGame commands:\n" + "\tSave\tLoad\tclr\tAbout\n";
}

// Types one command and returns what it printed after the echoed line.
std::string command(Engine& g, FakeConsole& con, const std::string& line) {
    // Drops what earlier commands printed, so that the echo found below belongs to this command.
    con.take();
    con.type(line);
    g.inputcommand();
    std::string out = con.take();
    std::string echo = "Enter a command: " + line + "\n";
    size_t at = out.find(echo);
    // If the echo is missing the whole output is returned, and the caller's comparison then fails
    // with the full text in view.
    return at == std::string::npos ? out : out.substr(at + echo.size());
}

TEST(Help, SummaryAndTopicsInEveryPart) {
    struct Case {
        std::vector<int> parts;
        const char* typed;
        std::string topic;  // printed after the summary
    };
    // The wording for parts two and three has a second sentence and, unlike part one's, no line
    // break at the end.
    const std::string use_long =
        "Use:\n\tUse <item> with <item>.\n\tAlthough some items are simply \"use <item>\".";
    // An empty topic means that the summary stands alone, with no message about an unknown word.
    // The word must match as listed: "help up" has a topic and "help u" has none. Some headings
    // are not the word typed: "help up" is headed "N:", and "help get" is headed " get:" with a
    // leading blank. "HELP Save now" shows that case and a third word do not matter.
    const std::vector<Case> cases = {
        {{1, 2, 3}, "help", ""},
        {{1, 2, 3}, "help wait", "Wait:\n\tAllows time to pass.\n"},
        {{1, 2, 3}, "HELP Save now", "Save:\n\tSaves the game.\n"},
        {{1, 2, 3}, "help load", "Load:\n\tLoads a previously saved game.\n"},
        {{1, 2, 3}, "help clr", "clr:\n\tClears the screen.\n"},
        {{1, 2, 3}, "help quit", "Quit:\n\tQuits the game, exit can also be used.\n"},
        {{1, 2, 3}, "help attack", "Attack:\n\tAttack <monster>.\n"},
        {{1, 2, 3}, "help i", " i:\n\tShows what you are carrying.\n"},
        {{1, 2, 3}, "help inventery", " inventery:\n\tShows what you are carrying.\n"},
        {{1, 2, 3}, "help l", "Look:\n\tLook at your current location.\n"},
        {{1, 2, 3}, "help look", "Look:\n\tLook at your current location.\n"},
        {{1, 2, 3}, "help w", "W:\n\tMoves you west.\n"},
        {{1, 2, 3}, "help e", "E:\n\tMoves you east.\n"},
        {{1, 2, 3}, "help n", "N:\n\tMoves you north.\n"},
        {{1, 2, 3}, "help s", "S:\n\tMoves you south.\n"},
        {{2}, "help fly", "Fly:\n\tAllows you to fly (right up to the sky) - but only with some help.\n"},
        {{1, 3}, "help fly", ""},
        {{3}, "help search", "Search:\n\tSearch the room for hidden objects.\n"},
        {{1, 2}, "help search", ""},
        {{1, 2, 3}, "help up", "N:\n\tMoves you up.\n"},
        {{1, 2, 3}, "help u", ""},
        {{1, 2, 3}, "help down", "D:\n\tMoves you down.\n"},
        {{1, 2, 3}, "help d", ""},
        {{1}, "help use", "Use:\n\tUse <item> with <item>.\n"},
        {{2, 3}, "help use", use_long},
        {{1, 2, 3}, "help talk", "Talk:\n\tTalk to <person>.\n"},
        {{1, 2, 3}, "help buy", "Buy:\n\tBuy <item>\n\tYou need money to be able to buy an item.\n"},
        {{1, 2, 3}, "help examine", "Examine:\n\tHave a closer look at an item.\n"},
        {{1, 2, 3}, "help x", "Examine:\n\tHave a closer look at an item.\n"},
        {{1, 2, 3}, "help get", " get:\n\t get <item>\n"},
        {{1, 2, 3}, "help drop", " drop:\n\t drop <item>\n"},
        {{1, 2, 3}, "help wear", " wear:\n\t wear <item>\n"},
        {{1, 2, 3}, "help exit", ""},
        {{1, 2, 3}, "help about", ""},
        {{1, 2, 3}, "help help", ""},
        {{1, 2, 3}, "help to wait", ""},  // only the second word counts
    };
    for (const Case& c : cases) {
        for (int part : c.parts) {
            SCOPED_TRACE("part " + std::to_string(part) + ": " + c.typed);
            FakeConsole con;
            auto g = make_game(part, con);
            // Any value other than the starting state would do; 3 in both fields lets the checks
            // below notice a change to either.
            g->current_location = 3;
            g->l = 3;
            // Equality over the whole text also proves that a part without the topic, such as part
            // one for "help fly", prints nothing extra.
            EXPECT_EQ(command(*g, con, c.typed), summary(part) + c.topic);
            EXPECT_EQ(g->l, 3) << "help does not redraw";
            EXPECT_EQ(g->current_location, 3);
        }
    }
}

// ---------------------------------------------------------------- about

struct AboutLayout {
    int part;
    bool clears;
    // 0 means that the part has no mark line, and then the two blank counts are not used.
    int mark_colour;
    // The mark line is these blanks, a bell character, the blanks of the next field, one word and
    // a carriage return.
    int blanks_before_bell;
    int blanks_after_bell;
    const char* version;
};

// Parts two and three both have 58 blanks in total, 15 + 43 and 53 + 5; only the position of the
// bell among them differs.
const AboutLayout layouts[] = {
    {1, false, 0, 0, 0, "(V1.1)"},
    {2, true, 140, 15, 43, "(V1.00)"},
    {3, false, 12, 53, 5, "(V1.01)"},
};

// Calls about() directly, so the output begins with the screen itself and there is no echoed
// command to cut off.
TEST(About, LayoutColoursAndMarkLine) {
    for (const AboutLayout& a : layouts) {
        SCOPED_TRACE("part " + std::to_string(a.part));
        FakeConsole con;
        auto g = make_game(a.part, con);
        g->about();
        std::string out = con.take();

        // The title: an empty line, the line with its version, an empty line.
        std::string lead = a.clears ? "<CLS>\n\n\n\n\n\n" : "\n";
        ASSERT_EQ(out.compare(0, lead.size(), lead), 0) << out;
        // The search starts behind the lead because part two's lead already contains empty lines
        // and would match at once.
        size_t title_end = out.find("\n\n", lead.size());
        ASSERT_NE(title_end, std::string::npos);
        std::string title = out.substr(lead.size(), title_end - lead.size());
        EXPECT_NE(title.find(a.version), std::string::npos) << title;
        EXPECT_EQ(title.find('\n'), std::string::npos);
        // The title has to fit one line of an 80-column screen, or it would wrap and push the logo
        // down.
        EXPECT_LE(title.size(), 80u);

        // Coloured pieces: 15 logo lines in colour 11, the mark line, then the two
        // address labels in colour 12.
        const auto& pieces = con.coloured;
        // That makes 17 pieces for part one and 18 for the other two. The ASSERT below protects
        // the fixed indexes used afterwards.
        size_t expected_pieces = 15 + (a.mark_colour ? 1 : 0) + 2;
        ASSERT_EQ(pieces.size(), expected_pieces);
        for (size_t i = 0; i < 15; ++i) {
            SCOPED_TRACE("logo line " + std::to_string(i + 1));
            EXPECT_EQ(pieces[i].colour, 11);
            const std::string& t = pieces[i].text;
            // Logo lines end in a carriage return and line feed; the fifteenth has one more line
            // feed when a mark line follows.
            std::string ending = (i == 14 && a.mark_colour) ? "\r\n\n" : "\r\n";
            // Needed before the subtractions below: the sizes are unsigned, so a text shorter than
            // its ending would wrap round to a huge number.
            ASSERT_GE(t.size(), ending.size());
            EXPECT_EQ(t.substr(t.size() - ending.size()), ending);
            EXPECT_EQ(t.substr(0, t.size() - ending.size()).find_first_of("\r\n\a"), std::string::npos);
            EXPECT_LE(t.size() - ending.size(), 80u);
        }
        // Steps over the mark piece only where there is one, so the labels are found at 15 and 16
        // in part one and at 16 and 17 in the others.
        size_t next = 15;
        if (a.mark_colour) {
            const auto& mark = pieces[next++];
            EXPECT_EQ(mark.colour, a.mark_colour);
            std::string blanks = std::string(a.blanks_before_bell, ' ') + "\a" + std::string(a.blanks_after_bell, ' ');
            ASSERT_EQ(mark.text.compare(0, blanks.size(), blanks), 0);
            std::string word = mark.text.substr(blanks.size());
            // At least one letter and the closing carriage return, which is removed before the
            // word is examined.
            ASSERT_GE(word.size(), 2u);
            EXPECT_EQ(word.back(), '\r');
            word.pop_back();
            EXPECT_EQ(word.find_first_of(" \t\r\n\a"), std::string::npos) << "one word: " << word;
            // The bell takes no column and is left out of the sum. With 58 blanks the word may
            // have up to 22 characters.
            EXPECT_LE(a.blanks_before_bell + a.blanks_after_bell + word.size(), 80u);
        }
        EXPECT_EQ(pieces[next].colour, 12);
        EXPECT_EQ(pieces[next].text, "\n\nVisit: ");
        EXPECT_EQ(pieces[next + 1].colour, 12);
        EXPECT_EQ(pieces[next + 1].text, "Email: ");

        // The addresses follow their labels as plain lines, in the reserved domain.
        size_t visit = out.find("\n\nVisit: ");
        // Searching from the first label onwards fixes their order. If that label is missing, the
        // search starts at npos and finds nothing, so the checks below report it.
        size_t email = out.find("Email: ", visit);
        ASSERT_NE(visit, std::string::npos);
        ASSERT_NE(email, std::string::npos);
        // 9 is the length of the first label with its two line breaks, and 7 below is the length
        // of "Email: ".
        std::string web = out.substr(visit + 9, email - visit - 9);
        std::string mail = out.substr(email + 7);
        EXPECT_NE(web.find("example.org"), std::string::npos) << web;
        EXPECT_EQ(web.back(), '\n');
        EXPECT_NE(mail.find("@example.org"), std::string::npos) << mail;
        EXPECT_EQ(mail.back(), '\n');
        // The first line break being the last character means that the address is one line and the
        // screen ends there.
        EXPECT_EQ(mail.find('\n'), mail.size() - 1) << "nothing after the e-mail line";
    }
}

// Both showings use the same game, so anything the first one changed that affects the screen would
// make the second differ.
TEST(About, TwiceShowsTwoScreensOrTwoClearedOnes) {
    for (const AboutLayout& a : layouts) {
        SCOPED_TRACE("part " + std::to_string(a.part));
        FakeConsole con;
        auto g = make_game(a.part, con);
        g->l = 4;
        g->current_location = 4;
        std::string once = command(*g, con, "about");
        std::string twice = command(*g, con, "about");
        EXPECT_EQ(once, twice);
        // Position 0 is required: the clearing must come before any text, not merely appear
        // somewhere.
        EXPECT_EQ(once.find("<CLS>") == 0, a.clears);
        // Counted since the console was made, so building the game must not clear the screen
        // either.
        EXPECT_EQ(con.clears, a.clears ? 2 : 0);
        EXPECT_EQ(g->l, 4) << "about does not redraw";
    }
}

}  // namespace
