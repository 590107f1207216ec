// A part one game for in-process tests of the verb handlers: every object out of play,
// the flags at their starting values and no exits, so that each case lays out only what
// it needs. The programs it starts are recorded instead of run.
#pragma once

#include <algorithm>

#include "part1.h"
#include "world_game.h"

namespace kest::test {

struct Part1Game : WorldGame<Part1> {
    Part1Game() { reset(); }

    // Every object out of play, the flags at their starting values, no exits.
    void reset() {
        std::fill(g.objects_array.begin(), g.objects_array.end(), out_of_play);
        std::fill(g.location_array.begin(), g.location_array.end(), 0);
        g.status = {3, 2, 3, 2, 2, 5};
        g.leprechaun_flag() = 5;
        started.clear();
        con.take();
        con.slept_ms = 0;
        con.keys_read = 0;
    }

    struct Tables {
        std::vector<int16_t> objects, locations, status;
        int16_t current_location;
        bool operator==(const Tables&) const = default;
    };
    Tables tables() const { return {g.objects_array, g.location_array, g.status, g.current_location}; }
};

}  // namespace kest::test
