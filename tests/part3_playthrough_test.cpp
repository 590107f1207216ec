// Part three played through its real program, from the monastery gate to the last
// blow at Vorgalix, across all four chapters, checking the replies on the way and the
// exit status.
//
// Two things in part three are drawn by the clock's second: where a search of the
// library starts, and the exits of the forest's maze, drawn anew at every description.
// No fixed script gets through those: a move the exit line did not show does nothing,
// so every later command of a fixed script would run in an unknown place. The run is
// therefore played as a player plays it, one command at a time, reading each reply:
// a search is repeated until it turns up the book wanted, and in the maze the player
// takes a shown exit that brings him nearer his goal, or looks again for new exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string prompt = "Enter a command: ";

// The real program on pipes, driven one command at a time.
class Session {
public:
    Session(const std::string& dir, const std::string& program) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[0]); close(in[1]); close(out[0]); close(out[1]);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
        signal(SIGPIPE, SIG_IGN);
        deadline_ = time(nullptr) + 100;
    }
    ~Session() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0 && status_ == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // What the program printed before its first prompt.
    std::string opening() { return until_prompt(); }

    // Types a command (and the keys of its menu or pause), and gives what the program
    // printed in answer, up to its next prompt or its end; the echo of the line is
    // taken off. `echoed` tells whether the echo was there.
    std::string send(const std::string& command, const std::vector<std::string>& keys, bool& echoed) {
        std::string typed = command + "\n";
        for (const std::string& k : keys) typed += k + "\n";
        size_t put = 0;
        while (put < typed.size()) {
            ssize_t n = write(to_, typed.data() + put, typed.size() - put);
            if (n <= 0) break;
            put += static_cast<size_t>(n);
        }
        std::string said = until_prompt();
        echoed = said.compare(0, command.size() + 1, command + "\n") == 0;
        if (echoed) said.erase(0, command.size() + 1);
        return said;
    }

    bool ended() const { return ended_; }
    const std::string& everything() const { return out_; }

    // Closes the keyboard and gives the exit status (128 + signal; -1 when it hangs).
    int finish() {
        close(to_);
        to_ = -1;
        while (!ended_ && time(nullptr) <= deadline_) read_some();
        if (!ended_) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

private:
    std::string until_prompt() {
        for (;;) {
            size_t at = out_.find(prompt, mark_);
            if (at != std::string::npos) {
                std::string said = out_.substr(mark_, at - mark_);
                mark_ = at + prompt.size();
                return said;
            }
            if (ended_ || time(nullptr) > deadline_) {
                std::string said = out_.substr(mark_);
                mark_ = out_.size();
                return said;
            }
            read_some();
        }
    }
    void read_some() {
        struct pollfd p {from_, POLLIN, 0};
        int n = poll(&p, 1, 200);
        if (n < 0 && errno != EINTR) {
            ended_ = true;
            return;
        }
        if (n > 0) {
            char buf[8192];
            ssize_t got = read(from_, buf, sizeof buf);
            if (got <= 0)
                ended_ = true;
            else
                out_.append(buf, static_cast<size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string out_;
    size_t mark_ = 0;
    bool ended_ = false;
    int status_ = -2;
    time_t deadline_;
};

// ---- the forest's maze, as the map of the forest lays it out

enum Dir { west, south, east, north };
const char* const dir_word[] = {"w", "s", "e", "n"};
const char* const dir_name[] = {"West", "South", "East", "North"};

// Destination by direction from each maze location 35 to 53 (54 is the way out).
const std::map<int, std::array<int, 4>> maze = {
    {35, {39, 40, 36, 50}}, {36, {35, 41, 37, 51}}, {37, {36, 42, 38, 52}}, {38, {37, 43, 39, 53}},
    {39, {38, 44, 35, 54}}, {40, {44, 45, 41, 35}}, {41, {40, 46, 42, 36}}, {42, {41, 47, 43, 37}},
    {43, {42, 48, 44, 38}}, {44, {43, 49, 40, 39}}, {45, {44, 50, 46, 40}}, {46, {49, 51, 47, 41}},
    {47, {46, 52, 48, 42}}, {48, {47, 53, 49, 43}}, {49, {48, 54, 45, 44}}, {50, {54, 35, 51, 45}},
    {51, {50, 36, 52, 46}}, {52, {51, 37, 53, 47}}, {53, {52, 38, 54, 48}},
};
// The forest places that have a picture (its failure line shows whenever one is described).
const std::vector<int> forest_pictures = {35, 36, 40, 41, 42, 43, 44, 47, 50, 52, 53};

bool has_picture(int location) {
    return std::find(forest_pictures.begin(), forest_pictures.end(), location) != forest_pictures.end();
}

// Moves needed from each maze location to `goal`.
std::map<int, int> distances_to(int goal) {
    std::map<int, int> d{{goal, 0}};
    std::queue<int> todo;
    todo.push(goal);
    while (!todo.empty()) {
        int to = todo.front();
        todo.pop();
        for (const auto& [from, next] : maze)
            for (int n : next)
                if (n == to && !d.count(from)) {
                    d[from] = d[to] + 1;
                    todo.push(from);
                }
    }
    return d;
}

// The directions of the last exit line in a description.
std::vector<Dir> shown_exits(const std::string& said) {
    std::vector<Dir> shown;
    size_t at = said.rfind("\nExits:  ");
    if (at == std::string::npos) return shown;
    std::istringstream line(said.substr(at + 9, said.find('\n', at + 1) - at - 9));
    std::string name;
    while (line >> name)
        for (int d = west; d <= north; ++d)
            if (name == dir_name[d]) shown.push_back(static_cast<Dir>(d));
    return shown;
}

// ---- the steps of the game

// One typed command and the keys that answer its menu or pause. What it prints up to
// the next prompt must equal `exact` (the prompt's own line break added), or hold
// `fragments` in that order (the first one right at the start when `from_start`).
// A `repeat` step is typed again until its reply holds its fragment; a `walk` step
// crosses the maze from the location `from` to the location `goal`.
struct Step {
    enum Kind { reply, contains, repeat, walk } kind;
    std::string command;
    std::vector<std::string> keys;
    std::string exact;
    std::vector<std::string> fragments;
    bool from_start = false;
    int from = 0, goal = 0;
};

Step reply(const std::string& command, const std::string& text, std::vector<std::string> keys = {}) {
    return {Step::reply, command, std::move(keys), text, {}, false, 0, 0};
}
// A move, or a command that ends in a new description: its fragments somewhere in it.
Step go(const std::string& command, std::vector<std::string> fragments, std::vector<std::string> keys = {}) {
    return {Step::contains, command, std::move(keys), "", std::move(fragments), false, 0, 0};
}
// A reply that is followed by more (speech, a menu, a new description).
Step starts(const std::string& command, std::vector<std::string> fragments, std::vector<std::string> keys = {}) {
    return {Step::contains, command, std::move(keys), "", std::move(fragments), true, 0, 0};
}
Step search_for(const std::string& found) { return {Step::repeat, "search", {}, "", {found}, false, 0, 0}; }
Step walk(int from, int goal) { return {Step::walk, "", {}, "", {}, false, from, goal}; }

const std::string press_key = "\t\t\t[PRESS ANY KEY]";
const std::string no_picture = "Error showing picture.\n";

const std::vector<Step>& solution() {
    static const std::vector<Step> steps = {
        // ---- Chapter I: the monastery
        reply("read plaque", "\"The Monastery of Lost Souls\""),
        go("n", {"The Monastery Of Lost Souls\n", "\nExits:  West South East North "}),
        go("e", {"The Chapel\n", "You can see : \n\tsome Holy WRITINGS\n", "\nExits:  West "}),
        reply("read writings", "As you read the ancient words you are calmed and tranquil."),
        go("w", {"The Monastery Of Lost Souls\n"}),
        go("w", {"Quarters Of The Brethren\n", "\tan UNDERLING\n", "\nExits:  East "}),
        starts("talk to underling",
               {"\"You seem the educated sort. I seem to have left one of my books titled ",
                "\"The top ten blasphemous books in ONE volume!\" in the library.\""}),
        go("e", {"The Monastery Of Lost Souls\n"}),
        go("n", {"Courtyard\n", "\nExits:  West South North "}),
        go("n", {"Library\n", "\nExits:  South North "}),
        reply("d", "I cannot see an exit Down.\n"),
        search_for("You find a LIBRUM"),
        starts("read librum", {"The introduction reads\n"}),
        go("s", {"Courtyard\n"}),
        go("s", {"The Monastery Of Lost Souls\n"}),
        go("w", {"Quarters Of The Brethren\n"}),
        starts("give librum to underling",
               {"Excuse me? I've found your book!\n",
                "\"Ahh! Good you seem like a knowledgable and noble man, may I help you?\"",
                "Select option\n"
                "1: \"Yes, I'm on a gallant quest to save the beautiful Queen Jade, and to\n"
                "   stop the evil Vorgalix from taking over the world!\"\n"
                "2: \"No I'm a low piece of scum\".\n"
                "3: Sorry for wasting your time.\n",
                "\"A truly noble quest, only someone as good and as noble as you can be told"},
               {"1"}),
        go("e", {"The Monastery Of Lost Souls\n"}),
        go("n", {"Courtyard\n"}),
        go("n", {"Library\n", "\nExits:  Down South North "}),
        go("d", {"Lower Library\n", "\nExits:  Up "}),
        search_for("You find a PARCHMENT"),
        go("u", {"Library\n"}),
        go("s", {"Courtyard\n"}),
        go("s", {"The Monastery Of Lost Souls\n"}),
        go("w", {"Quarters Of The Brethren\n"}),
        starts("give parchment to underling",
               {"\"Hello again! I think I've found the parchment you were talking about.\"\n",
                "\"You should keep the parchment, it will help you.\"",
                "\"Give this letter to the Abbot, he will be able to help you.\""}),
        reply("read letter", "It details your quest to save Queen Jade, and destroy the evil Vorgalix."),
        go("e", {"The Monastery Of Lost Souls\n"}),
        go("n", {"Courtyard\n"}),
        go("w", {"Hall of Necessity\n", "\tsome Buckfast WINE\n", "\nExits:  East "}),
        reply("take wine", "You have the wine."),
        go("e", {"Courtyard\n"}),
        go("n", {"Library\n"}),
        go("n", {"Passageway\n", "\ta pedantic PRIEST\n", "\nExits:  South "}),
        reply("n", "The priest is blocking the way."),
        reply("give wine to abbot", ""),
        starts("give wine to priest", {"\"Ahh. Thank you my fine fellow, I shall drink it in memory of... err..."}),
        go("look", {"Passageway\n", "\ta sleeping PRIEST\n", "\nExits:  South North "}),
        go("n", {no_picture, "Abbot's Quarters\n", "\tthe Father ABBOT\n", "\nExits:  South "}),
        // The letter ends the chapter: the scene, then the city.
        starts("give letter to abbot",
               {"\"Do you have an appointment?!?\"", press_key, "West Of Waterdeep\n",
                "You can see : \n\tBOULDER\n", "\nExits:  East "},
               {"k"}),

        // ---- Chapter II: Waterdeep
        // The spare books stayed behind; the silver, the letter and the parchment came.
        reply("i",
              "\n\nYou are Carrying :\n\ta Faded PARCHMENT\n\tsome Holy SILVER\n"
              "\ta Magic SWORD of Wizard Slaying\n\ta Mysterious PENDANT\n\tyour Magic HELMET\n"
              "\ta LETTER\n\tThe EYE of the Thulgar\n"),
        reply("use hammer on boulder", "You are not carrying a hammer."),
        go("e", {"West Gate Of Waterdeep\n", "\nExits:  West South East North "}),
        go("n", {"Guartdpost\n", "\ta merchant's PASS\n"}),
        reply("take pass", "You have the pass."),
        reply("read pass", "It reads\n\"Member of the Merchants Guild.\""),
        go("s", {"West Gate Of Waterdeep\n"}),
        go("s", {"Executioner's Sqaure\n"}),
        go("e", {"Straight Street\n"}),
        go("s", {"Vorgalix Square\n"}),
        go("e", {"Black Magic Square\n", "\ta black CANDLE\n"}),
        reply("take candle", "You have the candle."),
        go("w", {"Vorgalix Square\n"}),
        go("n", {"Straight Street\n"}),
        go("e", {"South Trade District\n"}),
        go("n", {no_picture, "North Trade District\n"}),
        go("w", {"Silver Street\n", "\nExits:  Down West East North "}),
        go("d", {no_picture, "A Smelly Sewer\n"}),
        go("n", {"Hag's Lair\n", "\tsome Hag's HAIR\n"}),
        reply("take hair", "You take the hair."),
        go("s", {"A Smelly Sewer\n"}),
        go("s", {no_picture, "Waterdeep Sewers\n"}),
        go("e", {"A Maze of Sewers\n", "\ta HAMMER\n"}),
        reply("take hammer", "You have the hammer."),
        go("w", {"Waterdeep Sewers\n"}),
        go("w", {"The Sewers\n", "\nExits:  Up East "}),
        go("u", {"The Palace Gardens\n", "\ta Lotus FLOWER\n"}),
        reply("take flower", "You have the flower."),
        go("d", {"The Sewers\n"}),
        go("e", {"Waterdeep Sewers\n"}),
        go("n", {"A Smelly Sewer\n"}),
        go("u", {"Silver Street\n"}),
        go("n", {no_picture, "City Wall Street\n"}),
        go("e", {"Way Of The Tiger\n"}),
        go("n", {"Spider Street\n"}),
        go("e", {"Jewellwer's Corner\n", "\ta NECKLACE\n"}),
        reply("take necklace", "You have the necklace."),
        go("w", {"Spider Street\n"}),
        go("s", {"Way Of The Tiger\n"}),
        go("w", {"City Wall Street\n"}),
        go("s", {"Silver Street\n"}),
        go("e", {"North Trade District\n"}),
        go("e", {"The Merchant\n", "\ta MERCHANT\n"}),
        starts("talk to merchant",
               {"\"So you're a member of the merchants guild?\"",
                "Select an option:\n\t1: \"I'm buying\"\n\t2: \"I'm selling\"\n",
                "\"Good, give me what you want, and I'll see what I can do.\""},
               {"2"}),
        starts("give candle to merchant", {"\"Ahh! A fine product, I'll give you 1 gold.\"."}),
        reply("give candle to merchant", "You are not carrying a candle."),
        starts("give hair to merchant",
               {"\"Ahh! A fine product, often used in herbal brews, I'll give you 10 gold.\"."}),
        starts("give necklace to merchant", {"\"Ahh! A this would make a fine gift, I'll give you 14 gold.\"."}),
        starts("give silver to merchant",
               {"\"I'm sorry, but with the silver market as it is, I'm just not interested?\""}),
        reply("x coins", "You are carrying 25 gold coins."),
        go("w", {"North Trade District\n"}),
        go("s", {"South Trade District\n"}),
        go("e", {no_picture, "The Smithy\n", "\ta BLACKSMITH\n"}),
        starts("talk to blacksmith",
               {"\"Could you cover this hammer with this silver?\"\n", "\"It'll cost ye 25 bits'o'gold.\"",
                "Select an option\n\t1: \"Heres 25 gold\"\n\t2: \"I'll be back later\"\n",
                "You give the blacksmith 25 gold, your hammer and the silver.\n"},
               {"1"}),
        reply("x hammer", "A silver hammer."),
        go("w", {"South Trade District\n"}),
        go("w", {"Straight Street\n"}),
        go("w", {"Executioner's Sqaure\n"}),
        go("n", {"West Gate Of Waterdeep\n"}),
        go("w", {"West Of Waterdeep\n"}),
        reply("use hammer on boulder", "You hit the boulder with the hammer, nothing happens."),
        reply("use flower on boulder", "You place the flower on the boulder."),
        reply("use eye on boulder", "You place the thulgar eye on the boulder."),
        reply("x boulder", "There is a flower resting on it.\nThere is a Thulgar's eye placed on it."),
        reply("use hammer on boulder",
              "You strike the eye with the silver hammer, and true to the ancient texts\n"
              "the eye shatters into thousands of pieces."),
        reply("x boulder", "Its a big rock."),
        go("e", {"West Gate Of Waterdeep\n"}),
        go("e", {"Silver Street\n"}),
        go("n", {"City Wall Street\n"}),
        go("e", {"Way Of The Tiger\n"}),
        go("n", {"Spider Street\n"}),
        go("w", {no_picture, "The Temple Of Old Gods\n", "\tthe ARCHCLERIC\n"}),
        // The letter, now the eye is gone, ends the chapter: the scene, then the forest.
        go("give letter to archcleric",
           {no_picture, "The Wayreth Forest\n", "You can see : \n\ta stubborn GOAT\n\ta TROLL\n\tsome TWINE\n",
            "\nExits:  \n"}),

        // ---- Chapter III: the Wayreth Forest
        reply("e", "The Troll is blocking the exit."),
        starts("talk to troll",
               {"\nSelect option\n1: Ask if can pass the bridge.\n2: Sorry for wasting your time.\n",
                "\"It'll cost ye four bits of gold.\""},
               {"1"}),
        reply("give sword to troll", ""),
        reply("use sword on twine",
              "The goat, now free from its master and future consumer, runs off over bridge\n"
              "butting the troll into the ravine below.\n"),
        go("look", {"The Wayreth Forest\n", "You can see : \n\nExits:  East "}),
        go("e", {no_picture, "The Wayreth Forest\n"}),
        reply("u", "I cannot see an exit Up.\n"),
        reply("d", "I cannot see an exit Down.\n"),
        walk(35, 42),
        reply("take key", "You have the key."),
        walk(42, 54),
        reply("e", "I cannot see an exit to the East.\n"),
        reply("x door", "The door is locked."),
        reply("use key on door", "You unlock the door"),
        reply("x door", "The door is closed."),
        reply("open door", "The door opens.\n"),
        // Through the door into the tower: no scene.
        go("e", {no_picture, "Ground Floor\n", "\nExits:  Up Down "}),

        // ---- Chapter IV: the tower of Vorgalix
        go("d", {no_picture, "Cellar\n", "\ta WAND\n", "\nExits:  Up "}),
        reply("take wand", "You have the wand."),
        go("u", {"Ground Floor\n"}),
        go("u", {"First Floor\n", "\ta TRAPDOOR\n", "\nExits:  Down "}),
        reply("u", "I cannot see an exit Up.\n"),
        reply("use wand on trapdoor", "The trapdoor falls open."),
        go("u", {"Second Floor\n", "\ta strange MACHINE\n", "\nExits:  Up Down "}),
        reply("use lever on machine", "There arn't and lever here."),
        go("u", {"Third Floor\n", "\tan oaken STAFF\n", "\nExits:  Down "}),
        reply("take staff", "You have the staff."),
        go("d", {"Second Floor\n"}),
        reply("use staff on machine", "You insert the staff into a hole, the machine now has a lever."),
        starts("use lever on machine",
               {"As you pull the lever a great whirring sound starts from inside the machine\n",
                "transporter.\n" + press_key, "The Observatory\n",
                "You can see : \n\tVORGALIX the Beast Lord\n\tthe lovely Queen JADE\n", "\nExits:  \n"},
               {"k"}),
        reply("give pendant to vorgalix", ""),
        reply("attack jade", "Attacking that would be a futile waste of my energy and time."),
        reply("use pendant on vorgalix", "Vorgalix appears to weaken."),
        starts("attack vorgalix",
               {"You raise your sword to Vorgalix and strike. Vorgalix, already weakened\n",
                "\n\n\n\n\t\t\t\t[THE END]"},
               {"k"}),
    };
    return steps;
}

// Puts a stand-in in place of a staged scene program that notes where it was started.
void record_scene(const fs::path& program, const fs::path& log) {
    std::ofstream f(program, std::ios::trunc);
    f << "#!/bin/sh\necho \"" << program.filename().string() << " $(pwd)\" >> '" << log.string() << "'\n";
    f.close();
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
}

// The fragments in order; the first one at the very start when asked.
void expect_fragments(const std::string& said, const Step& s) {
    size_t pos = 0;
    for (size_t i = 0; i < s.fragments.size(); ++i) {
        size_t found = said.find(s.fragments[i], pos);
        EXPECT_NE(found, std::string::npos) << "missing: " << s.fragments[i] << "\nin:\n" << said;
        if (found == std::string::npos) return;
        if (i == 0 && s.from_start) {
            EXPECT_EQ(found, 0u) << said;
        }
        pos = found + s.fragments[i].size();
    }
}

// Crosses the maze from `at` to `goal`: a shown exit that brings him nearer, or a
// look for fresh exits. Checks every move against the map; gives the new location.
// `description` is the last description seen, and is the last one again after.
int cross_maze(Session& game, int at, int goal, std::string& description) {
    const std::map<int, int> dist = distances_to(goal);
    // 54 is the way out of the maze; back in only by its south exit.
    auto moves_left = [&](int n) { return dist.count(n) ? dist.at(n) : 1000; };
    for (int tries = 0; at != goal && tries < 200; ++tries) {
        std::vector<Dir> shown = shown_exits(description);
        // Never all four and never none.
        if (shown.empty() || shown.size() == 4 || !maze.count(at)) {
            ADD_FAILURE() << "at " << at << ", exits of no maze place:\n" << description;
            return at;
        }
        int move = -1;
        for (Dir d : shown)
            if (moves_left(maze.at(at)[d]) < moves_left(at)) move = d;
        bool echoed = false;
        if (move < 0) {
            // A direction that is not shown leads nowhere and describes nothing.
            for (int d = west; d <= north; ++d) {
                if (std::find(shown.begin(), shown.end(), d) != shown.end()) continue;
                std::string said = game.send(dir_word[d], {}, echoed);
                EXPECT_EQ(said.find("The Wayreth Forest\n"), std::string::npos) << said;
                break;
            }
            description = game.send("look", {}, echoed);
            EXPECT_NE(description.find("The Wayreth Forest\n"), std::string::npos) << description;
            continue;
        }
        int next = maze.at(at)[move];
        description = game.send(dir_word[move], {}, echoed);
        SCOPED_TRACE(std::to_string(at) + " " + dir_word[move] + " to " + std::to_string(next));
        EXPECT_NE(description.find("The Wayreth Forest\n"), std::string::npos) << description;
        bool picture = description.find(no_picture) != std::string::npos;
        EXPECT_EQ(picture, has_picture(next)) << description;
        if (next == 42) {
            EXPECT_NE(description.find("\ta silver KEY\n"), std::string::npos) << description;
        }
        if (next == 54) {
            EXPECT_NE(description.find("\ta DOOR\n"), std::string::npos) << description;
            EXPECT_NE(description.find("\nExits:  South \n"), std::string::npos) << description;
        }
        at = next;
    }
    EXPECT_EQ(at, goal) << "lost in the forest";
    return at;
}

TEST(Part3Playthrough, FromTheMonasteryToTheEnd) {
    kest::test::TempGameDir dir;
    const fs::path game = fs::canonical(dir.path());
    const fs::path data = fs::path(kest::find_entry(game.string(), "DATA", true));
    ASSERT_FALSE(data.empty()) << "no DATA directory staged";

    // The chapter-end scenes, in DATA, note where they were started.
    const fs::path log = game / "scenes.log";
    for (const char* name : {"CUT31", "CUT32"}) {
        std::string found = kest::find_entry(data.string(), name, false);
        ASSERT_FALSE(found.empty()) << name << " is not staged in " << data;
        record_scene(found, log);
    }

    Session play(game.string(), "./part3");
    std::string opening = play.opening();
    ASSERT_FALSE(play.ended()) << opening;
    EXPECT_NE(opening.find("Outside a Strange Monastery\n"), std::string::npos) << opening;
    EXPECT_NE(opening.find("\n\nYou can see : \n\ta PLAQUE\n\nExits:  North "), std::string::npos) << opening;

    std::string last, description = opening;
    for (const Step& s : solution()) {
        SCOPED_TRACE(s.kind == Step::walk ? "walk to " + std::to_string(s.goal) : s.command);
        ASSERT_FALSE(play.ended()) << "the game ended early:\n"
                                   << play.everything().substr(play.everything().size() > 3000
                                                                   ? play.everything().size() - 3000
                                                                   : 0);
        bool echoed = false;
        switch (s.kind) {
        case Step::walk:
            ASSERT_EQ(cross_maze(play, s.from, s.goal, description), s.goal);
            continue;
        case Step::repeat: {
            // A search starts where the clock's second says: try again a little later.
            bool found = false;
            for (int tries = 0; !found && tries < 60; ++tries) {
                if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
                last = play.send(s.command, s.keys, echoed);
                ASSERT_TRUE(echoed) << last;
                found = last.find(s.fragments[0]) != std::string::npos;
            }
            EXPECT_TRUE(found) << "never: " << s.fragments[0];
            continue;
        }
        case Step::reply:
            last = play.send(s.command, s.keys, echoed);
            ASSERT_TRUE(echoed) << last;
            EXPECT_EQ(last, s.exact + "\n");
            break;
        case Step::contains:
            last = play.send(s.command, s.keys, echoed);
            ASSERT_TRUE(echoed) << last;
            expect_fragments(last, s);
            break;
        }
        if (last.find("\nExits:  ") != std::string::npos) description = last;
    }
    EXPECT_TRUE(play.ended()) << "the game went on after the end";
    EXPECT_EQ(play.finish(), 0);

    // Each chapter-end scene ran once, inside DATA.
    std::ifstream scenes(log);
    std::stringstream ran;
    ran << scenes.rdbuf();
    EXPECT_EQ(ran.str(), "CUT31 " + data.string() + "\nCUT32 " + data.string() + "\n");
}

}  // namespace
