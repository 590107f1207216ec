// Starting child programs the way DOS did: by name, looked up in the current
// directory and then along PATH, with ".COM" and ".EXE" tried for a bare name.
// Names of directories and programs are matched without regard to case.
//
// Linux programs carry no extension, so in the current directory (the directory a
// picture or scene is started from) "cut2.exe" also finds a program file CUT2 and
// "INTRO1" finds INTRO1. Along PATH only a file that carries the DOS name with its
// extension counts (BRIDGE.EXE, INTRO1.COM): a system program that shares a
// picture's name, such as bridge, is never run in the picture's place.
#pragma once

#include <functional>
#include <string>

namespace kest {

// First thing every program of the game does: descriptors 0, 1 and 2 are made sure to
// be open (on /dev/null when they were closed), so no file the game opens later can
// become its input or output; then the program's own directory becomes the current
// one, wherever it was started from. When that directory cannot be found or entered,
// one line on stderr says so and the program goes on where it is.
void program_start();

// The directory that holds the running program's executable, or "" when unknown.
std::string program_dir();

// The path of the program a DOS-style name stands for, or "" when there is none.
// `path` is the search path (the PATH variable's value).
std::string find_program(const std::string& name, const std::string& path);

// Where a start from the directory `dir` below the current one finds its program: that
// directory as it is spelt here ("" when there is no such directory and the start is
// made from the current one) and the program's path from inside it ("" for none).
struct ProgramStart {
    std::string dir;
    std::string program;
};

// The lookup as made once `dir` (any case) has been entered, without entering it.
ProgramStart find_program_from(const std::string& dir, const std::string& name, const std::string& path);

// The entry of `dir` whose name equals `name` ignoring case (an exact match first),
// or "" when there is none. `want_dir` asks for a directory, otherwise an executable file.
std::string find_entry(const std::string& dir, const std::string& name, bool want_dir);

// Change into the directory `name` below the current one (any case); ".." goes up.
// Returns 0, or -1 when there is no such directory.
int change_dir(const std::string& name);

// Start the program by name from the directory `dir` below the current one (any case;
// from the current one when `dir` is "" or there is no such directory), with no
// arguments and the parent's environment, and wait for it. Returns its exit code, or -1
// when it cannot be found or started. The program is looked up once, before anything
// else: `before` and `after` (handing the terminal over and taking it back) run only
// around a program that is there. The child enters `dir` itself, so our own current
// directory never changes, whether or not `dir` can be entered.
//
// While the child runs, SIGTERM, SIGHUP, SIGINT or SIGQUIT sent to us is passed on to it
// (Ctrl-C and Ctrl-\ reach it from the terminal as well). Once the child is gone, such a
// signal that came meanwhile is raised again here, so the program ends by it through its
// usual handler; so does a child that died of SIGINT or SIGQUIT. The terminal is put
// back as the child got it first, where we are in the foreground. A signal we were
// started to ignore is ignored by the child too and ends neither. Ctrl-Z stops the child
// first and us once it has stopped, so that a shell takes the terminal back only after
// the child has given it back.
int spawn_program(const std::string& dir, const std::string& name, const std::function<void()>& before = {},
                  const std::function<void()>& after = {});

}  // namespace kest
