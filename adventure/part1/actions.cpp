// Throw, attack, drink, wait and buy, and the ends of the chapters.
#include "part1.h"

#include <algorithm>

namespace kest {

namespace {

// The three offerings the scroll asks for. Each is thrown into the sea with its own
// line; the last of the three to go brings the Twice Shy and ends chapter II.
struct Offering {
    const char* word;
    int object;
    int only_at;        // the one place it can be thrown from, 0 for anywhere
    const char* thrown;   // %s: the word
    const char* arrival;  // %s: the word
};

const Offering offerings[] = {
    {" cask", obj::cask, 13, "You throw the%s into the sea\n",
     "As you throw the%s into the sea, a ship, the \"Twice Shy\" appears.\nYou can now go down.\n"},
    {" ring", obj::ring, 0, "You throw the%s into the sea.\n",
     "As you throw the Gold%s into the sea, a ship, the \"Twice Shy\" appears.\nYou can now go down.\n"},
    {" ship", obj::ship, 0, "You throw the toy%s into the sea.\n",
     "As you throw the toy%s into the sea, a ship, the \"Twice Shy\" appears.\nYou can now go down.\n"},
};

// Where the bones can be thrown over the side into the water: the open decks.
constexpr int bones_places[] = {23, 24, 26, 27};

}  // namespace

// ---------------------------------------------------------------- throw

void Part1::throw_() {
    crop_word(2);
    for (const Offering& o : offerings) {
        if (!is(o.word)) continue;
        if (place(o.object) != carried || (o.only_at != 0 && current_location != o.only_at)) {
            print("I see no point in throwing the%s from here.", cmdword);
            return;
        }
        print(o.thrown, cmdword);
        place(o.object) = out_of_play;
        bool all_gone = std::all_of(std::begin(offerings), std::end(offerings),
                                    [this](const Offering& other) { return place(other.object) == out_of_play; });
        if (all_gone) {
            print(o.arrival, cmdword);
            cut_scene_partii_end();
        }
        return;
    }
    if (is(" bones")) {
        if (place(obj::bones) != carried) {
            print("You cannot throw it!");
        } else if (std::find(std::begin(bones_places), std::end(bones_places), current_location) ==
                   std::end(bones_places)) {
            print("You cannot throw the%s from here.", cmdword);
        } else {
            print("You throw the%s into the water.\n", cmdword);
            print("Abdul appears.\n");
            say("\"You have detroyed my only link to this world - I will kill you and all who\nknow you!!!!!\"");
            place(obj::abdul) = 38;
            place(obj::bones) = out_of_play;
        }
        return;
    }
    if (is(" water")) {
        if (place(obj::water) != carried) {
            print("You cannot throw it!");
        } else if (current_location != 38) {
            print("You cannot throw the%s from here.", cmdword);
        } else {
            print("You throw the%s at the Evil Undead pirate.\n", cmdword);
            print("Abdul screams in pain as the blessed water eats away.\n");
            print("at his withered body.\n");
            place(obj::water) = out_of_play;
            place(obj::abdul) = out_of_play;
        }
        return;
    }
    print("You cannot throw it!");
}

// ---------------------------------------------------------------- attack

void Part1::attack() {
    crop_word(2);
    if (is(" minotaur")) {
        if (!here(obj::minotaur)) {
            print("There is no%s here!", cmdword);
        } else if (place(obj::sword) != carried) {
            print("And what, am I supposed to attack it with?");
        } else {
            print("You raise the sword at repetedly strike the minotaur, eventually it collapses\nand dies.\n");
            place(obj::minotaur) = out_of_play;
            print("As it falls to the ground a ring falls from its body.\n");
            place(obj::ring) = current_location;
        }
        return;
    }
    if (is(" iqthaqua")) {
        if (!here(obj::iqthaqua)) {
            print("Iqthaqua is not here!");
        } else if (place(obj::sword) != carried) {
            print("And what, am I supposed to attack Iqthaqua with?");
        } else if (place(obj::pendulum) != out_of_play) {
            print("You raise your sword to the Mighty Iqthaqua, as you are about to strike, you\n"
                  "are thrown back by Iqthaqua's magic.\n");
        } else {
            print("You raise your sword to Iqthaqua and strike. Iqthaqua, already weakened\n"
                  "by the Pendulum of Fate, collapses to the floor and vanishes, leaving\n"
                  "nothing behind but his clothes.\n");
            print("You turn to be reunited with Jade, but behind her Vorgalix shows himself.\n");
            say("\"Prince Kestrin, you will suffer for this!\" he says, raising his staff.\n"
                "\"You and all you hold dear will suffer!\"\n");
            say("\"Kestrin! I love you!\" Jade cries out.\n");
            print("\n\n\n\n\t\t\t\t[THE END]");
            getch();
            throw GameExit{0};
        }
        return;
    }
    print("You cannot attack that!\n");
}

// ---------------------------------------------------------------- small verbs

void Part1::drink() { print("You cannot drink%s\n", cmdword); }

void Part1::wait() {
    if (place(obj::apple) == out_of_play && place(obj::guard) != out_of_play) {
        print("The guard eats the poisoned apple, and falls asleep.\n");
        place(obj::guard) = out_of_play;
        return;
    }
    print("Time passes...\n");
    sleep(1);
    print("Elrond enters.\n");
}

void Part1::buy() {
    crop_word(2);
    if (is(" cask"))
        buy_cask();
    else
        print("The%s is not for sale!", cmdword);
}

// The tavern sells the cask for the one gold coin.
void Part1::buy_cask() {
    if (current_location != 14) {
        print("There is no cask here.");
    } else if (place(obj::coin) != carried) {
        print("You don't have enough money to buy the cask.");
    } else {
        say("\"Thank you. Here is the cask in return for the payment.\"\n");
        place(obj::coin) = out_of_play;
        place(obj::cask) = carried;
    }
}

// ---------------------------------------------------------------- chapter ends

// The tower is left behind: the hero sets out into the city.
void Part1::cut_scene_parti_end() {
    start_program(nullptr, "cut1.exe");
    current_location = 8;
}

// The Twice Shy takes the hero aboard, with the statue's sword, the pendant and a
// rope for the mast; the scroll has done its work.
void Part1::cut_scene_partii_end() {
    start_program("data", "cut2.exe");
    current_location = 22;
    place(obj::sword) = carried;
    place(obj::scroll) = out_of_play;
    place(obj::pendant) = carried;
    place(obj::rope) = 39;
}

// Landfall on the island; the sword and the pendant come along.
void Part1::cut_scene_partiii_end() {
    start_program("data", "cut3.exe");
    current_location = 40;
    place(obj::sword) = carried;
    place(obj::pendant) = carried;
}

// The pendulum carries the hero to Iqthaqua's doorstep.
void Part1::cut_scene_partv_end() {
    start_program("data", "cut4.exe");
    current_location = 50;
}

}  // namespace kest
