// Part two's world. Its locations, objects and puzzles are still to come: for now the
// program starts, runs its opening scene and answers the engine's own verbs.
#pragma once

#include "engine.h"

namespace kest {

class Part2 : public Engine {
public:
    explicit Part2(Console& console);

    void set_up_locations() override;
    void set_up_objects() override;
    void describe_location() override;
    const char* object_line(int k) const override;
};

}  // namespace kest
