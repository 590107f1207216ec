// The cost of one command turn (read, split, dispatch, reply) and of starting part one
// up to its first prompt, without the opening scene.
#include <benchmark/benchmark.h>

#include "fake_console.h"
#include "part1.h"

namespace {

void CommandTurn(benchmark::State& state) {
    kest::test::FakeConsole con;
    kest::Part1 game(con);
    game.spawner = [](const std::string&) { return -1; };
    game.set_up_locations();
    game.set_up_objects();
    game.status_setup();
    game.l = game.current_location = 3;
    const char* const commands[] = {"examine rope", "i", "take nothing", "n"};
    size_t k = 0;
    for (auto _ : state) {
        con.type(commands[k++ % 4]);
        game.inputcommand();
        game.l = game.current_location = 3;
        benchmark::DoNotOptimize(con.take());
    }
}
BENCHMARK(CommandTurn);

void StartUpToFirstPrompt(benchmark::State& state) {
    for (auto _ : state) {
        kest::test::FakeConsole con;  // no lines: the first read ends the game
        kest::Part1 game(con);
        game.spawner = [](const std::string&) { return -1; };
        benchmark::DoNotOptimize(game.main());
    }
}
BENCHMARK(StartUpToFirstPrompt);

}  // namespace

BENCHMARK_MAIN();
