// Part three's movement: one row per location with its six ways out, the five gates,
// and the Wayreth Forest, whose paths change every time you look at them.
//
// A way is a destination (a location number), `no` (refused with the direction's text)
// or a gate, which tests a mask, an object or a flag before it lets the player by. The
// exit masks only drive the exit line, except at three gates and in the forest.
#include <array>

#include "part3.h"

namespace kest {
namespace {

using obj = Part3::obj;

enum Direction { d_up, d_down, d_west, d_south, d_east, d_north };

constexpr const char* refusal[] = {
    "I cannot see an exit Up.\n",          "I cannot see an exit Down.\n",
    "I cannot see an exit to the West.\n", "I cannot see an exit to the South.\n",
    "I cannot see an exit to the East.\n", "I cannot see an exit to the North.\n",
};

// Gates are negative so that they cannot be taken for a location.
enum Way : int16_t {
    no = 0,
    library_stairs = -1,  // down from 6, once the underling has told of them
    sleeping_priest = -2, // north from 8, past the priest
    troll_bridge = -3,    // east from 34
    tower_door = -4,      // east from 54, into the tower
    trapdoor = -5,        // up from 57
};

struct MoveRow {
    int location;
    std::array<int16_t, 6> ways;  // up, down, west, south, east, north
};

// The forest from 35 to 53 is a grid of four rows of five (35-39, 40-44, 45-49, 50-54)
// that wraps round at its edges; its ways are open only while the exit line shows them.
// Row three wraps west oddly: 45 leads to 44 and 46 to 49.
constexpr int first_maze = 35;
constexpr int last_maze = 53;

constexpr std::array<MoveRow, 60> move_rows = {{
    // location, {up, down, west, south, east, north}
    // Chapter I: the monastery.
    {1, {no, no, no, no, no, 2}},
    {2, {no, no, 4, 1, 3, 5}},
    {3, {no, no, 2, no, no, no}},
    {4, {no, no, no, no, 2, no}},
    {5, {no, no, 10, 2, no, 6}},
    {6, {no, library_stairs, no, 5, no, 8}},
    {7, {6, no, no, no, no, no}},
    {8, {no, no, no, 6, no, sleeping_priest}},
    {9, {no, no, no, 8, no, no}},
    {10, {no, no, no, no, 5, no}},
    // Chapter II: Waterdeep and the sewers.
    {11, {no, no, no, no, 12, no}},
    {12, {no, no, 11, 14, 19, 13}},
    {13, {no, no, no, 12, no, no}},
    {14, {no, no, no, no, 15, 12}},
    {15, {no, no, 14, 16, 17, no}},
    {16, {no, no, no, no, 26, 15}},
    {17, {no, no, 15, no, 24, 20}},
    {18, {no, no, no, 19, 21, no}},
    {19, {no, 28, 12, no, 20, 18}},
    {20, {no, no, 19, 17, 25, no}},
    {21, {no, no, 18, no, no, 22}},
    {22, {no, no, 23, 21, 27, no}},
    {23, {no, no, no, no, 22, no}},
    {24, {no, no, 17, no, no, no}},
    {25, {no, no, 20, no, no, no}},
    {26, {no, no, 16, no, no, no}},
    {27, {no, no, 22, no, no, no}},
    {28, {19, no, no, 30, no, 29}},
    {29, {no, no, no, 28, no, no}},
    {30, {no, no, 32, no, 31, 28}},
    {31, {no, no, 30, no, no, no}},
    {32, {33, no, no, no, 30, no}},
    {33, {no, 32, no, no, no, no}},
    // Chapter III: the bridge, the forest maze and the way out of it.
    {34, {no, no, no, no, troll_bridge, no}},
    {35, {no, no, 39, 40, 36, 50}},
    {36, {no, no, 35, 41, 37, 51}},
    {37, {no, no, 36, 42, 38, 52}},
    {38, {no, no, 37, 43, 39, 53}},
    {39, {no, no, 38, 44, 35, 54}},
    {40, {no, no, 44, 45, 41, 35}},
    {41, {no, no, 40, 46, 42, 36}},
    {42, {no, no, 41, 47, 43, 37}},
    {43, {no, no, 42, 48, 44, 38}},
    {44, {no, no, 43, 49, 40, 39}},
    {45, {no, no, 44, 50, 46, 40}},
    {46, {no, no, 49, 51, 47, 41}},
    {47, {no, no, 46, 52, 48, 42}},
    {48, {no, no, 47, 53, 49, 43}},
    {49, {no, no, 48, 54, 45, 44}},
    {50, {no, no, 54, 35, 51, 45}},
    {51, {no, no, 50, 36, 52, 46}},
    {52, {no, no, 51, 37, 53, 47}},
    {53, {no, no, 52, 38, 54, 48}},
    {54, {no, no, no, 39, tower_door, no}},  // south always leads back into the trees
    // Chapter IV: the tower.
    {55, {57, 56, no, no, no, no}},
    {56, {55, no, no, no, no, no}},
    {57, {trapdoor, 55, no, no, no, no}},
    {58, {59, 57, no, no, no, no}},
    {59, {no, 58, no, no, no, no}},
    {60, {no, no, no, no, no, no}},  // the Beast Lord's last stand: no way out
}};

constexpr bool rows_in_location_order() {
    for (size_t i = 0; i < move_rows.size(); ++i)
        if (move_rows[i].location != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(rows_in_location_order(), "row n must be location n");

void go_to(Part3& g, int location) { g.current_location = static_cast<int16_t>(location); }

int16_t mask_of(Part3& g, int location) { return g.location_array[static_cast<size_t>(location)]; }

void pass_gate(Part3& g, Way gate, Direction d) {
    switch (gate) {
    case library_stairs:
        if (mask_of(g, 6) == 21)
            go_to(g, 7);
        else
            g.print("%s", refusal[d]);
        break;
    case sleeping_priest:
        if (!g.here(obj::priest))
            go_to(g, 9);
        else
            g.print("The priest is blocking the way.");
        break;
    case troll_bridge:
        if (mask_of(g, 34) == 2)
            go_to(g, 35);
        else
            g.print("The Troll is blocking the exit.");
        break;
    case tower_door:
        if (g.status[3] == 3)  // open
            g.cut_scene_p3_end();
        else
            g.print("%s", refusal[d]);
        break;
    case trapdoor:
        if (mask_of(g, 57) == 48)
            go_to(g, 58);
        else
            g.print("%s", refusal[d]);
        break;
    case no:
        break;
    }
}

// In the maze a way is open only if the exit line has just shown it.
bool shown(const Part3& g, Direction d) {
    switch (d) {
    case d_west: return g.west == 1;
    case d_south: return g.south == 1;
    case d_east: return g.east == 1;
    case d_north: return g.north == 1;
    default: return false;
    }
}

void move(Part3& g, Direction d) {
    g.l = g.current_location;
    int n = g.current_location;
    int16_t way = n >= 1 && n <= static_cast<int>(move_rows.size())
                      ? move_rows[static_cast<size_t>(n - 1)].ways[d]
                      : int16_t{no};
    if (n >= first_maze && n <= last_maze && way > 0 && !shown(g, d)) way = no;
    if (way == no)
        g.print("%s", refusal[d]);
    else if (way > 0)
        go_to(g, way);
    else
        pass_gate(g, static_cast<Way>(way), d);
}

}  // namespace

void Part3::going_up() { move(*this, d_up); }
void Part3::going_down() { move(*this, d_down); }
void Part3::going_west() { move(*this, d_west); }
void Part3::going_south() { move(*this, d_south); }
void Part3::going_east() { move(*this, d_east); }
void Part3::going_north() { move(*this, d_north); }

void Part3::after_object_list() {
    if (current_location >= first_maze && current_location <= last_maze) random_exits();
}

// A fresh mask of the four level directions for the forest location: never none, never
// all four, and never the same as the last one drawn. The generator is seeded from the
// clock's second before each draw, so a draw that repeats the last one waits for the
// clock to move on.
void Part3::random_exits() {
    rx_fin = 0;
    rx_tmp = draw_unlike(rx_tmp_ii, 14, 1);
    rx_fin = 1;
    rx_tmp_ii = rx_tmp;
    location_array[static_cast<size_t>(current_location)] = rx_tmp;
}

}  // namespace kest
