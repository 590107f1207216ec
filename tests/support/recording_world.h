// A world for engine tests: every verb handler records its name and the word buffer
// as it found it; locations are one title line each.
#pragma once

#include <string>
#include <vector>

#include "engine.h"

namespace kest::test {

// The handlers do nothing but append to calls, so its order is the order in which the engine
// dispatched the verbs, and no verb changes the tables.
class RecordingWorld : public Engine {
public:
    using Engine::Engine;

    struct Call {
        std::string handler;
        // A copy made at the call, so it stays the same when the engine later reuses its buffer.
        std::string word;
    };
    std::vector<Call> calls;
    // Read when set_up_locations() runs, so a different value must be set before that.
    int16_t start_mask = 33;

    void set_up_locations() override {
        // Starts at 1, leaving slot 0 untouched.
        for (size_t k = 1; k < location_array.size(); ++k) location_array[k] = start_mask;
        current_location = 1;
    }
    void set_up_objects() override {}
    void status_setup() override { status_setups++; }
    void describe_location() override { print("Location %d\n", l); }
    const char* object_line(int) const override { return nullptr; }
    int status_setups = 0;

// The name is also turned into text, so throw_ is recorded as "throw_", underscore included. With
// override, a name the engine does not declare as virtual fails to compile.
#define KEST_RECORD(name) \
    void name() override { calls.push_back({#name, word}); }
    KEST_RECORD(going_north)
    KEST_RECORD(going_south)
    KEST_RECORD(going_west)
    KEST_RECORD(going_east)
    KEST_RECORD(going_up)
    KEST_RECORD(going_down)
    KEST_RECORD(inventory)
    KEST_RECORD(take)
    KEST_RECORD(drop)
    KEST_RECORD(examine)
    KEST_RECORD(talk)
    KEST_RECORD(eat)
    KEST_RECORD(readitem)
    KEST_RECORD(give)
    KEST_RECORD(drink)
    KEST_RECORD(fuck)
    KEST_RECORD(wait)
    KEST_RECORD(buy)
    KEST_RECORD(search)
    KEST_RECORD(attack)
    KEST_RECORD(throw_)
    KEST_RECORD(use)
    KEST_RECORD(openitem)
    KEST_RECORD(fly)
    KEST_RECORD(wear)
#undef KEST_RECORD
};

}  // namespace kest::test
