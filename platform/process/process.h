// Starting child programs the way DOS did: by name, looked up in the current
// directory and then along PATH, with ".COM" and ".EXE" tried for a bare name.
// Linux programs carry no extension, so "cut2.exe" also finds a program file CUT2.
// Names of directories and programs are matched without regard to case.
#pragma once

#include <string>

namespace kest {

// The path of the program a DOS-style name stands for, or "" when there is none.
// `path` is the search path (the PATH variable's value).
std::string find_program(const std::string& name, const std::string& path);

// The entry of `dir` whose name equals `name` ignoring case (an exact match first),
// or "" when there is none. `want_dir` asks for a directory, otherwise an executable file.
std::string find_entry(const std::string& dir, const std::string& name, bool want_dir);

// Change into the directory `name` below the current one (any case); ".." goes up.
// Returns 0, or -1 when there is no such directory.
int change_dir(const std::string& name);

// Start the program by name with no arguments and the parent's environment, and wait
// for it. Returns its exit code, or -1 when it cannot be found or started.
int spawn_program(const std::string& name);

}  // namespace kest
