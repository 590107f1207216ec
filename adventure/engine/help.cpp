// The help screen (the command summary, and a few words on one command) and the about
// screen with the makers' credits.
#include <vector>

#include "engine.h"

namespace kest {
namespace {

// How a topic's text names the command: not at all, or with the typed word (leading
// blank included) once or twice.
enum class Label { none, word, word_twice };

struct Topic {
    std::vector<const char*> words;  // any one of them shows the text
    const char* text;
    Label label = Label::none;
};

// The topics in the order they are tried. Each one is its own test, but no two share a
// word, so at most one of them prints.
std::vector<Topic> topics(const Profile& p) {
    std::vector<Topic> t = {
        {{" wait"}, "Wait:\n\tAllows time to pass.\n"},
        {{" save"}, "Save:\n\tSaves the game.\n"},
        {{" load"}, "Load:\n\tLoads a previously saved game.\n"},
        {{" clr"}, "clr:\n\tClears the screen.\n"},
        {{" quit"}, "Quit:\n\tQuits the game, exit can also be used.\n"},
        {{" attack"}, "Attack:\n\tAttack <monster>.\n"},
        {{" inventery", " i"}, "%s:\n\tShows what you are carrying.\n", Label::word},
        {{" look", " l"}, "Look:\n\tLook at your current location.\n"},
        {{" w"}, "W:\n\tMoves you west.\n"},
        {{" e"}, "E:\n\tMoves you east.\n"},
        {{" n"}, "N:\n\tMoves you north.\n"},
        {{" s"}, "S:\n\tMoves you south.\n"},
    };
    if (p.help_extra_topic) t.push_back({{p.help_extra_topic}, p.help_extra_text});
    std::vector<Topic> rest = {
        {{" up"}, "N:\n\tMoves you up.\n"},
        {{" down"}, "D:\n\tMoves you down.\n"},
        {{" use"}, p.help_use_text},
        {{" talk"}, "Talk:\n\tTalk to <person>.\n"},
        {{" buy"}, "Buy:\n\tBuy <item>\n\tYou need money to be able to buy an item.\n"},
        {{" examine", " x"}, "Examine:\n\tHave a closer look at an item.\n"},
        {{" drop", " throw", " open", " take", " read", " drink", " wear", " get"},
         "%s:\n\t%s <item>\n",
         Label::word_twice},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

}  // namespace

void Engine::help() {
    clrscr();
    print("Available commands:\n");
    print("\t(N)orth\t(S)outh\t(E)ast\t(W)est\t(U)p\t(D)own\tGet\tTake\n");
    print("\tDrop\tTalk\tUse\t(L)ook\tRead\tOpen\tDrink\t(I)nventery\n");
    print("%s", profile.help_third_line);
    print("\nGame commands:\n");
    print("\tSave\tLoad\tclr\tAbout\n");

    crop_word(2);
    for (const Topic& topic : topics(profile)) {
        bool asked = false;
        for (const char* w : topic.words)
            if (is(w)) asked = true;
        if (!asked) continue;
        switch (topic.label) {
        case Label::none: print("%s", topic.text); break;
        case Label::word: print(topic.text, word); break;
        case Label::word_twice: print(topic.text, word, word); break;
        }
    }
}

void Engine::about() {
    if (profile.about_clears) {
        clrscr();
        print("\n\n\n\n\n");
    }
    print("\n%s\n\n", profile.about_title);

    textcolor(11);
    const std::vector<const char*>& logo = profile.about_logo;
    for (size_t i = 0; i < logo.size(); ++i) {
        // With a mark to follow, the logo keeps one more line free under it.
        bool gap = i + 1 == logo.size() && profile.about_mark_colour != 0;
        cprint("%s\r\n%s", logo[i], gap ? "\n" : "");
    }
    if (profile.about_mark_colour != 0) {
        textcolor(profile.about_mark_colour);
        cprint("%*s\a%*s%s\r", profile.about_mark_before, "", profile.about_mark_after, "",
               profile.about_mark_word);
    }

    textcolor(12);
    cprint("\n\nVisit: ");
    print("%s\n", profile.about_web);
    cprint("Email: ");
    print("%s\n", profile.about_email);
}

}  // namespace kest
