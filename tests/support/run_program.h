// Runs one of the built programs as a player would through a pipe: in a game
// directory, with a script of typed lines on its standard input.
#pragma once

#include <string>

namespace kest::test {

struct Run {
    std::string out;  // what it printed on stdout and stderr
    int status;       // exit code, or 128 + signal
};

// The staged game directory of the build.
std::string game_dir();

// A fresh copy of the staged game directory in a temporary folder (so a test may
// save games or remove files); removed by the destructor.
class TempGameDir {
public:
    TempGameDir();
    ~TempGameDir();
    TempGameDir(const TempGameDir&) = delete;
    TempGameDir& operator=(const TempGameDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs `program` (a path relative to `dir`, e.g. "./part1") with `dir` as its current
// directory and `script` on stdin. Gives up after `timeout_seconds` (status -1).
Run run_program(const std::string& dir, const std::string& program, const std::string& script,
                int timeout_seconds = 60);

// A process's state as /proc shows it ('R', 'S', 'T', ...); 0 when it is gone.
char state_of(int pid);

}  // namespace kest::test
