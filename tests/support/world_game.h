// A game of one part for in-process tests of its verb handlers: the world's tables as
// each case lays them out, commands handed to the verb table as the reader would, and
// the programs it starts recorded instead of run.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fake_console.h"

namespace kest::test {

using Places = std::vector<std::pair<int, int16_t>>;

template <class World>
struct WorldGame {
    FakeConsole con;
    World g{con};
    std::vector<std::string> started;

    WorldGame() {
        g.spawner = [this](const std::string&, const std::string& name) {
            started.push_back(name);
            return 0;
        };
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
};

}  // namespace kest::test
