// A part one game for in-process tests of the verb handlers: every object out of play,
// the flags at their starting values and no exits, so that each case lays out only what
// it needs. The programs it starts are recorded instead of run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fake_console.h"
#include "part1.h"

namespace kest::test {

using Places = std::vector<std::pair<int, int16_t>>;

struct Part1Game {
    FakeConsole con;
    Part1 g{con};
    std::vector<std::string> started;

    Part1Game() {
        g.spawner = [this](const std::string& name) {
            started.push_back(name);
            return 0;
        };
        reset();
    }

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

    void at(int location) { g.current_location = g.l = static_cast<int16_t>(location); }
    void put(const Places& places) {
        for (auto [k, where] : places) g.place(k) = where;
    }

    // One command through the verb table, as the reader hands it over; returns what
    // the command printed.
    std::string command(const std::string& line) {
        std::snprintf(g.input, sizeof g.input, " %s ", line.c_str());
        g.findspaces();
        g.empty_word();
        g.crop_word(1);
        g.result();
        return con.take();
    }

    struct Tables {
        std::vector<int16_t> objects, locations, status;
        int16_t current_location;
        bool operator==(const Tables&) const = default;
    };
    Tables tables() const { return {g.objects_array, g.location_array, g.status, g.current_location}; }
};

}  // namespace kest::test
