/*
 * Runs one part of the game from start-up to exit code, with a Profile supplying what differs
 * between parts. Each pass of the main loop describes the current location, then reads commands
 * until l and current_location differ, which a move or a deliberate l = 0 brings about. A command
 * travels from the input buffer through the recorded blanks into the word buffer, whose contents
 * are matched against the verb table to choose a handler. These buffers are shared members, so the
 * splitting steps must run in order, and the word must be emptied before another one is cropped.
 * Refusals, pictures and output rest on the same profile and console.
 */
#include "engine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "process.h"

namespace kest {
namespace {

// The clock's whole seconds and the wait for the next one read one and the same clock:
// time() follows a coarser clock that can still show the old second just after the
// fine clock has passed it, and a wait judged by it would sleep a second time.
long system_seconds() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long>(now.tv_sec);
}

// Sleeps until the clock's whole second changes: the picker's wait, without spinning.
void sleep_to_next_second() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec next {now.tv_sec + 1, 0};
    // clock_nanosleep returns its error instead of setting errno. The deadline is absolute, so
    // sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
}

// The random generator: its first draw after seeding depends only on the seed.
int first_draw(unsigned seed) {
    // Unsigned arithmetic wraps by definition, and bits 16 to 30 become the draw. Seed 1 gives
    // 1103527590, whose upper part is 16838.
    unsigned state = seed * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7fff);
}

}  // namespace

// Object places start at 0, which is the code for carried, so set_up_objects has to place them
// before play. The profile and console are held by reference and must outlive the engine.
Engine::Engine(const Profile& p, Console& console)
    : location_array(p.location_array_size, 0),
      objects_array(p.objects_array_size, 0),
      status(p.status_size, 0),
      clock_seconds(system_seconds),
      wait_next_second(sleep_to_next_second),
      spawner([this](const std::string& dir, const std::string& name) {
          // con is initialised after spawner. That is harmless because the lambdas reach it
          // through this only when a program is started.
          return spawn_program(dir, name, [this] { con.suspend(); }, [this] { con.resume(); });
      }),
      profile(p),
      con(console) {}

// ---------------------------------------------------------------- main loop

int Engine::main() {
    try {
        start_up();
        // The outer loop describes and the inner one reads commands. Setting l = 0 forces a new
        // description without a move, since playable locations start at 1. Quitting needs both
        // finished = 1 and l = 0: the first ends the outer loop, the second the inner one.
        while (finished == 0) {
            l = current_location;
            area_description();
            u_can_c();
            exits();
            do {
                inputcommand();
            } while (l == current_location);
        }
    } catch (const EndOfInput&) {
        // The keyboard has gone: end as quit does.
        finished = 1;
        l = 0;
        clrscr();
    } catch (const GameExit& e) {
        // A GameExit can be thrown from deep inside a handler. It skips the rest of the turn and
        // the screen clearing that quit does.
        return e.code;
    }
    return 0;
}

void Engine::start_up() {
    for (StartStep step : profile.start_up) {
        switch (step) {
        case StartStep::scroller: scroller(); break;
        case StartStep::status_setup: status_setup(); break;
        case StartStep::textcolor15: textcolor(15); break;
        case StartStep::textmode64: textmode(64); break;
        case StartStep::highvideo: con.highvideo(); break;
        case StartStep::set_up_locations: set_up_locations(); break;
        case StartStep::set_up_objects: set_up_objects(); break;
        }
    }
    finished = 0;
    clrscr();
}

// Counts the chapter starts that are not above n, so their order does not matter. With starts 10
// and 20, location 9 is in chapter 1, 10 in chapter 2 and 25 in chapter 3.
int Engine::chapter_of(int n) const {
    int chapter = 1;
    for (int first : profile.chapter_starts)
        if (n >= first) ++chapter;
    return chapter;
}

void Engine::area_description() {
    clrscr();
    show_pic();
    l = current_location;
    describe_location();
}

void Engine::u_can_c() {
    if (profile.part == 1) textmode(64);
    print("\n\nYou can see : \n");
    objects();
    after_object_list();
}

// Entry 0 is skipped. Carried, worn and out-of-play objects have codes of 0 or below, so they
// never match a location numbered from 1.
void Engine::objects() {
    l = current_location;
    for (size_t k = 1; k < objects_array.size(); ++k) {
        if (objects_array[k] != l) continue;
        if (const char* line = object_line(static_cast<int>(k))) print("%s", line);
    }
}

void Engine::exits() {
    up = down = west = south = east = north = 0;
    x = 0;
    // A location outside the table keeps x at 0: the header is still printed, with no exits after
    // it.
    if (current_location >= 0 && static_cast<size_t>(current_location) < location_array.size())
        x = location_array[static_cast<size_t>(current_location)];
    switch (profile.exits_header) {
    case ExitsHeader::number_colon: print("\n(%d):Exits:  ", current_location); break;
    case ExitsHeader::number: print("\n(%d)Exits:  ", l); break;
    case ExitsHeader::plain: print("\nExits:  "); break;
    }
    struct Direction {
        int value;
        int16_t Engine::*flag;
        const char* name;
    };
    static const Direction directions[] = {
        {32, &Engine::up, "Up "},     {16, &Engine::down, "Down "}, {8, &Engine::west, "West "},
        {4, &Engine::south, "South "}, {2, &Engine::east, "East "}, {1, &Engine::north, "North "},
    };
    // The directions must stay in falling order of value, because each one found is subtracted
    // before the next test. A mask of 37 gives Up (5 left), South (1 left) and North (0 left).
    for (const Direction& d : directions) {
        if (x >= d.value) {
            x = static_cast<int16_t>(x - d.value);
            this->*d.flag = 1;
            print("%s", d.name);
        }
    }
}

// ---------------------------------------------------------------- command reader

void Engine::inputcommand() {
    userinput();
    findspaces();
    empty_word();
    crop_word(1);
    result();
}

void Engine::userinput() {
    empty_word();
    textcolor(3);
    print("\n");
    cprint("Enter a command: ");
    textcolor(15);
    std::string typed = con.gets();
    if (typed.size() > static_cast<size_t>(Console::max_line)) typed.resize(Console::max_line);
    // The added blanks give every word one on each side: "Take Lamp" becomes " take lamp " once
    // lowered, with blanks at 0, 5 and 10. The closing blank fits for up to 47 typed characters.
    std::snprintf(input, sizeof input, " %s ", typed.c_str());
    for (char* c = input; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

// Six recorded blanks delimit at most five words. Two blanks in a row count as a word of their
// own, a single blank, and push later words up by one.
void Engine::findspaces() {
    loc = 0;
    for (int& s : space) s = 0;  // nothing of an earlier line is ever used
    for (int i = 0; i < input_size && input[i]; ++i) {
        if (input[i] == ' ' && loc < space_size) space[loc++] = i;
    }
}

// Appends input[left..right) to what word already holds, so two calls can join two words. The
// right end is left out, which keeps the next word's blank out of this one.
void Engine::cropstring(int left, int right) {
    if (left < 0) left = 0;
    if (right > input_size) right = input_size;
    size_t len = std::strlen(word);
    for (int i = left; i < right && input[i]; ++i) {
        // The buffer holds a blank and 13 more characters; a longer word is cut and,
        // being longer than any word of the game, matches nothing.
        if (len >= word_size - 1) break;
        word[len++] = input[i];
        word[len] = '\0';
    }
}

// Word k needs the blank on both sides, hence k < loc. In " take lamp " word 2 is " lamp", and
// word 3 does not exist and leaves the buffer unchanged.
void Engine::crop_word(int k) {
    if (k >= 1 && k < loc) cropstring(space[k - 1], space[k]);
}

// The comparison covers the whole buffer with its leading blank, so vocabulary words must carry
// that blank too.
bool Engine::is(const char* vocabulary_word) {
    int c = std::strcmp(word, vocabulary_word);
    res = static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
    return res == 0;
}

// ---------------------------------------------------------------- verb table

void Engine::result() {
    // The first matching row wins and ends the search, so row order decides if two rows share a
    // word.
    for (const VerbRow& row : profile.verbs) {
        bool match = is(row.first);
        if (!match && row.second) match = is(row.second);
        if (!match) continue;
        // A handler that crops word 2 itself, as help does, needs this. Without it the buffer
        // would hold " help take" and match no topic.
        if (row.empties) empty_word();
        run(row.action);
        return;
    }
    error_messages();
}

void Engine::run(Verb verb) {
    switch (verb) {
    case Verb::north: going_north(); break;
    case Verb::south: going_south(); break;
    case Verb::west: going_west(); break;
    case Verb::east: going_east(); break;
    case Verb::up: going_up(); break;
    case Verb::down: going_down(); break;
    case Verb::inventory: inventory(); break;
    // Nothing is printed here: the mismatch with current_location ends the inner loop, and the
    // main loop describes the place again.
    case Verb::look: l = 0; break;
    case Verb::about: about(); break;
    case Verb::take: take(); break;
    case Verb::drop: drop(); break;
    case Verb::examine: examine(); break;
    case Verb::quit:
        finished = 1;
        l = 0;
        clrscr();
        break;
    case Verb::talk: talk(); break;
    case Verb::eat: eat(); break;
    case Verb::readitem: readitem(); break;
    case Verb::give: give(); break;
    case Verb::drink: drink(); break;
    case Verb::fuck: fuck(); break;
    case Verb::wait: wait(); break;
    case Verb::buy: buy(); break;
    case Verb::help: help(); break;
    case Verb::search: search(); break;
    case Verb::attack: attack(); break;
    case Verb::throw_: throw_(); break;
    case Verb::save: save(); break;
    case Verb::load: load(); break;
    case Verb::use: use(); break;
    case Verb::openitem: openitem(); break;
    case Verb::fly: fly(); break;
    case Verb::clr:
        clrscr();
        l = 0;
        break;
    case Verb::wear: wear(); break;
    case Verb::debug:
        debug_dump(profile.debug_objects_heading, objects_array, profile.debug_objects);
        break;
    case Verb::debugger:
        debug_dump(profile.debug_locations_heading, location_array, profile.debug_locations);
        break;
    }
}

// Starts at 1 and stops at whichever comes first, last or the end of the table.
void Engine::debug_dump(const char* heading, const std::vector<int16_t>& table, int last) {
    if (heading) print("%s", heading);
    for (int k = 1; k <= last && static_cast<size_t>(k) < table.size(); ++k)
        print("%d: %d\n", k, table[static_cast<size_t>(k)]);
}

void Engine::error_messages() {
    static const char* const replies[21] = {
        "\nI'm a Text Adventure, Goddammit!\n",
        "\nI canne do it captain!\n",
        "\nThat may mean something to someone...\n",
        "\nThis isn't 'The Hobbit' you know\n",
        "\nI ain't a magician you know\n",
        "\nQue? I know nothing, I from Barcelona\n",
        "\nSpeak English, Boy!\n",
        "\nKiss it, MuthaHumper!\n",
        "\nARRRRRGGGHHHH!! You are SUCH an IDIOT!\n",
        "\nPardon, matey-boy?\n",
        "\nCould you repeat that, please\n",
        "\nERROR 2001: USER IS AN IDIOT\n",
        "\nCould you speak in SYNTAX please?\n",
        "\nDemo Writers don't have to put up with this!\n",
        "\nEither do it properly or not at all.\n",
        nullptr,  // 15 and 16 differ between the parts
        nullptr,
        "\nAre You sure?\n",
        "\nWarning: This will delete all data on Hard Disk\n",
        "\nLow-Level Formatting IDE drive - ha ha ha\n",
        "\nThe Lion goes from Strength to Strength\n",
    };
    rand_finish = 0;
    // The modulus must equal the number of replies. The previous number is excluded, so no refusal
    // comes twice running; while rand_temp_ii is still 0, reply 0 cannot come up.
    rand_temp = draw_unlike(rand_temp_ii, 21);
    rand_finish = 1;
    rand_temp_ii = rand_temp;
    const char* reply = rand_temp == 15 ? profile.refusal_15
                        : rand_temp == 16 ? profile.refusal_16
                                          : replies[rand_temp];
    print("%s", reply);
}

// Only the low 16 bits of the second seed the draw, so calls within one second agree.
int Engine::draw_now() { return first_draw(static_cast<unsigned>(clock_seconds()) & 0xffffu); }

// Results run from offset to offset + modulus - 1. The range must hold a value other than
// previous, or the loop would never end.
int16_t Engine::draw_unlike(int16_t previous, int modulus, int offset) {
    const bool waits = con.input_is_terminal();
    long second = clock_seconds();
    // A script goes on from the latest second it has taken, as if it had waited.
    if (!waits && second < script_second_) second = script_second_;
    for (;;) {
        int16_t drawn = static_cast<int16_t>(first_draw(static_cast<unsigned>(second) & 0xffffu) % modulus + offset);
        if (drawn != previous) {
            script_second_ = second;
            return drawn;
        }
        // Every draw within this second gives the same: the next second's draw. A
        // player waits for it; a script, which nobody watches, takes it at once.
        if (!waits) {
            ++second;
            continue;
        }
        // Checks the clock again after each wait, so waking early only leads to another wait.
        long now;
        while ((now = clock_seconds()) == second) wait_next_second();
        second = now;
    }
}

void Engine::use_error() { print("As much as you try it just does not work."); }

// ---------------------------------------------------------------- child programs

int Engine::start_program(const char* dir, const char* name) { return spawner(dir ? dir : "", name); }

// The search does not stop at a match, so the last fitting row wins, and a row that needs an
// object can override a plain one placed before it. The object must lie at the location; carrying
// it does not count.
void Engine::show_pic() {
    clrscr();
    const char* program = nullptr;
    for (const Picture& p : profile.pictures) {
        if (p.location != current_location) continue;
        if (p.needs_object && objects_array[static_cast<size_t>(p.needs_object)] != p.location) continue;
        program = p.program;
    }
    if (program && start_program(profile.picture_dir, program) == -1) print("%s", profile.picture_error);
    if (profile.textmode_after_picture) textmode(64);
}

// The result is ignored, so start-up goes on even if the intro could not be started.
void Engine::scroller() { start_program("DATA", profile.intro); }

// ---------------------------------------------------------------- output

void Engine::vprint(bool coloured, const char* format, va_list args) {
    // Text beyond 4095 characters is cut off by vsnprintf.
    char buf[4096];
    std::vsnprintf(buf, sizeof buf, format, args);
    if (coloured)
        con.cputs(buf);
    else
        con.puts(buf);
}

void Engine::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(false, format, args);
    va_end(args);
}

void Engine::cprint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(true, format, args);
    va_end(args);
}

// Colour 14 stays set after the speech, until something else changes it; userinput does so at the
// next prompt.
void Engine::say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (profile.speech_coloured) textcolor(14);
    vprint(profile.speech_coloured, format, args);
    va_end(args);
}

void Engine::press_any_key() {
    print("\n\t\t\t[PRESS ANY KEY]");
    getch();
}

}  // namespace kest
