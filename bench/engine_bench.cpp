// The cost of one command turn (read, split, dispatch, reply), of a " look" with the
// description it asks for, at a location with a picture and at one without, and of
// starting part one up to its first prompt, without the opening scene.
//
// Everything runs in the staged game directory, wherever the benchmark is started
// from. The pictures are not part of the game, so kest1 is empty there: a look at a
// pictured location pays the whole failed lookup (the picture directory, then every
// PATH directory) and the error line, as a player does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "fake_console.h"
#include "part1.h"

namespace {

void set_up(kest::Part1& game, int location) {
    game.set_up_locations();
    game.set_up_objects();
    game.status_setup();
    game.l = game.current_location = static_cast<int16_t>(location);
}

void CommandTurn(benchmark::State& state) {
    kest::test::FakeConsole con;
    kest::Part1 game(con);
    game.spawner = [](const std::string&, const std::string&) { return -1; };
    set_up(game, 3);
    const char* const commands[] = {"examine rope", "i", "take nothing", "n"};
    size_t k = 0;
    for (auto _ : state) {
        con.type(commands[k++ % 4]);
        game.inputcommand();
        game.l = game.current_location = 3;
        benchmark::DoNotOptimize(con.take());
        con.coloured.clear();
    }
}
BENCHMARK(CommandTurn);

// " look" and the description that follows, with the real start of the picture.
// Location 3 has no picture; location 8 shows TWIN.EXE.
void LookAt(benchmark::State& state) {
    const int location = static_cast<int>(state.range(0));
    kest::test::FakeConsole con;
    kest::Part1 game(con);
    set_up(game, location);
    game.area_description();
    const bool failed = con.take().find("Error showing picture!") != std::string::npos;
    if (failed != (location == 8)) {
        state.SkipWithError("the staged kest1 is expected to hold no pictures");
        return;
    }
    for (auto _ : state) {
        con.type("look");
        game.inputcommand();
        game.l = game.current_location;
        game.area_description();
        game.u_can_c();
        game.exits();
        benchmark::DoNotOptimize(con.take());
        con.coloured.clear();
    }
}
BENCHMARK(LookAt)->ArgName("location")->Arg(3)->Arg(8);

void StartUpToFirstPrompt(benchmark::State& state) {
    for (auto _ : state) {
        kest::test::FakeConsole con;  // no lines: the first read ends the game
        kest::Part1 game(con);
        game.spawner = [](const std::string&, const std::string&) { return -1; };
        benchmark::DoNotOptimize(game.main());
    }
}
BENCHMARK(StartUpToFirstPrompt);

}  // namespace

int main(int argc, char** argv) {
    if (chdir(GAME_DIR) != 0) {
        std::perror(GAME_DIR);
        return 1;
    }
    const char* path = std::getenv("PATH");
    benchmark::AddCustomContext("PATH", path ? path : "");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
