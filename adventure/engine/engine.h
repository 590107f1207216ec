// The engine the three parts share: the world tables, start-up and the main loop, the
// description frame, the command reader and word splitter, the verb table, refusal
// replies, child programs, saved games, help and about.
//
// A part is a class derived from Engine: it brings its tables' starting values, its
// prose and object lines, and its verb handlers, which override the hooks below.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console.h"
#include "profile.h"

namespace kest {

// Place codes that every part uses beside the location numbers.
constexpr int16_t carried = 0;
constexpr int16_t out_of_play = -1;  // not yet in play, used up, given away or destroyed
constexpr int16_t worn = -2;

// Ends the program at once with this exit code (winning or losing).
struct GameExit {
    int code;
};

class Engine {
public:
    Engine(const Profile& profile, Console& console);
    virtual ~Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Start-up, then the main loop; returns the exit code.
    int main();

    // ---- the world tables (16-bit values, saved as they are) ----
    std::vector<int16_t> location_array;
    std::vector<int16_t> objects_array;
    std::vector<int16_t> status;
    int16_t current_location = 0;
    int16_t l = 0;
    int16_t finished = 0;
    int16_t res = 0;
    int16_t up = 0, down = 0, west = 0, south = 0, east = 0, north = 0;
    int16_t x = 0;
    int16_t coins = 0;  // part three's money, saved in its own file

    // ---- the command reader ----
    static constexpr int input_size = 50;
    static constexpr int space_size = 6;
    static constexpr int word_size = 15;
    char input[input_size] = {};
    int space[space_size] = {};
    int loc = 0;  // how many blank positions findspaces recorded
    char word[word_size] = {};

    void inputcommand();
    void userinput();
    void findspaces();
    void cropstring(int left, int right);
    // Word k of the line (1 = the verb) appended to the emptied word buffer.
    void crop_word(int k);
    void empty_word() { word[0] = '\0'; }
    // Compares the word buffer with a vocabulary word, sets res; true when equal.
    bool is(const char* vocabulary_word);

    // ---- the verb table and the engine's own replies ----
    void result();
    void error_messages();
    void use_error();
    int16_t rand_temp = 0;
    int16_t rand_temp_ii = 0;
    int16_t rand_finish = 0;
    // The clock the random draws seed from, and their wait for the next second;
    // tests put a fake clock here.
    std::function<long()> clock_seconds;
    std::function<void()> wait_next_second;
    // The game's random numbers: the generator seeded afresh from the clock's whole
    // seconds, then one draw (0..32767).
    int draw_now();
    // draw_now() % modulus + offset, drawn again, in a later second, while it equals
    // `previous` (every draw within one second is the same). At a terminal that second
    // is waited for; a script takes its draw at once.
    int16_t draw_unlike(int16_t previous, int modulus, int offset = 0);

    // The chapter (1, 2, ...) of location number n, by the part's chapter ranges.
    int chapter_of(int n) const;
    int chapter() const { return chapter_of(l); }

    // ---- the description ----
    void area_description();
    void u_can_c();
    void objects();
    void exits();

    // ---- child programs ----
    void show_pic();
    void scroller();
    // Starts a program by name, inside `dir` when one is given (and found), and waits
    // for it. The game never leaves its directory. -1: not started.
    int start_program(const char* dir, const char* name);
    // The start itself, given the directory to start from ("" for the game directory)
    // and the name: the real one hands the terminal to a program that is there and
    // takes it back; tests put their own here.
    std::function<int(const std::string& dir, const std::string& name)> spawner;

    // ---- saved games, help, about ----
    void save();
    void load();
    // Each file operation of a save asks this first, with the name of its step
    // ("create locs.kes", "mark", ...); a non-zero errno value makes that
    // operation fail with it. Empty in play; tests fail or stop a save at each step.
    std::function<int(const std::string& step)> save_step;

    void help();
    void about();

    // ---- output ----
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void cprint(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A reply that names the object: the format's %s is the word buffer, leading blank
    // and all ("You have the%s.").
    void reply(const char* format) { print(format, word); }
    // People's speech: yellow coloured output in parts two and three, plain in part one.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void clrscr() { con.clrscr(); }
    void textmode(int mode) { con.textmode(mode); }
    void textcolor(int colour) { con.textcolor(colour); }
    int getch() { return con.getch(); }
    void press_any_key();  // "\n\t\t\t[PRESS ANY KEY]" and one key
    void sleep(int seconds) { con.sleep_seconds(seconds); }
    void delay(int ms) { con.delay(ms); }

    const Profile& profile;
    Console& con;

protected:
    // ---- what a world brings ----
    virtual void set_up_locations() = 0;
    virtual void set_up_objects() = 0;
    virtual void status_setup() {}
    // Title line and prose of location l (the chapter routines).
    virtual void describe_location() = 0;
    // The list line of object k, or null for an entry that is no object.
    virtual const char* object_line(int k) const = 0;
    virtual void after_object_list() {}

    virtual void going_north() {}
    virtual void going_south() {}
    virtual void going_west() {}
    virtual void going_east() {}
    virtual void going_up() {}
    virtual void going_down() {}
    virtual void inventory() {}
    virtual void take() {}
    virtual void drop() {}
    virtual void examine() {}
    virtual void talk() {}
    virtual void eat() {}
    virtual void readitem() {}
    virtual void give() {}
    virtual void drink() {}
    virtual void fuck() {}
    virtual void wait() {}
    virtual void buy() {}
    virtual void search() {}
    virtual void attack() {}
    virtual void throw_() {}
    virtual void use() {}
    virtual void openitem() {}
    virtual void fly() {}
    virtual void wear() {}

private:
    void start_up();
    void run(Verb verb);
    void debug_dump(const char* heading, const std::vector<int16_t>& table, int last);
    void vprint(bool coloured, const char* format, va_list args);

    long script_second_ = 0;  // the latest second a script's draw was taken from
};

}  // namespace kest
