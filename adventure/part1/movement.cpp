// Part one's movement: one row per location with its six ways out, and the gates.
//
// A way is a destination (a location number), `no` (refused with the direction's text),
// or a gate: a small routine that tests objects and flags, in its own order, and
// either moves the player or answers. The exit masks only drive the exit line; the
// moves are decided here alone.
#include <array>

#include "part1.h"

namespace kest {
namespace {

enum Direction { d_up, d_down, d_west, d_south, d_east, d_north };

constexpr const char* refusal[] = {
    "You cannot go Up.\n",   "You cannot go Down.\n", "You cannot go West.\n",
    "You cannot go south.\n", "You cannot go East.\n", "You cannot go North.\n",
};

// Gates are negative so that they cannot be taken for a location.
enum Way : int16_t {
    no = 0,
    climb_statue = -1,   // up from 11
    leave_statue = -2,   // down from 15
    into_hold = -3,      // down from 23
    cell_door = -4,      // south from 21
    ship_door = -5,      // south from 37
    castle_door = -6,    // south from 57
    magic_door = -7,     // east from 33
    troll_bridge = -8,   // east from 44
    barrier = -9,        // east from 48
    drawbridge = -10,    // east from 50
    secret_door = -11,   // east from 53
    skeleton = -12,      // east from 55
};

struct MoveRow {
    int location;
    std::array<int16_t, 6> ways;  // up, down, west, south, east, north
};

constexpr std::array<MoveRow, 62> move_rows = {{
    // location, {up, down, west, south, east, north}
    {1, {6, no, no, no, no, 2}},
    {2, {3, no, no, 1, no, no}},
    {3, {4, 2, no, no, no, no}},
    {4, {5, 3, no, no, no, no}},
    {5, {no, 4, no, no, no, no}},
    {6, {7, 1, 3, no, no, no}},  // west through the tower window
    {7, {no, 6, 4, no, no, no}},  // west through the tower window
    {8, {no, no, 12, no, 9, 17}},
    {9, {no, no, 8, 18, no, 10}},
    {10, {no, no, 17, 9, 16, 11}},
    {11, {climb_statue, no, no, 10, no, no}},
    {12, {no, no, 13, 19, 8, no}},
    {13, {no, no, no, no, 12, no}},
    {14, {no, no, no, 17, no, no}},
    {15, {no, leave_statue, no, no, no, no}},
    {16, {no, no, 10, no, no, no}},
    {17, {no, no, no, 8, 10, 14}},
    {18, {no, no, no, no, no, 9}},
    {19, {20, no, no, no, no, 12}},
    {20, {no, 19, no, no, no, no}},
    {21, {no, no, no, cell_door, no, no}},
    {22, {no, 23, no, no, no, no}},
    {23, {39, into_hold, 24, no, 26, no}},
    {24, {25, no, 28, no, 23, no}},
    {25, {no, 24, no, no, no, no}},
    {26, {27, no, 23, no, 31, no}},
    {27, {no, 26, no, no, no, no}},
    {28, {no, 37, no, 29, 24, 30}},
    {29, {no, no, no, no, no, 28}},
    {30, {no, no, no, 28, no, no}},
    {31, {no, 33, 26, no, 32, no}},
    {32, {no, no, 31, no, no, no}},
    {33, {31, no, no, no, magic_door, no}},
    {34, {no, no, no, no, no, 37}},
    {35, {no, no, no, 37, no, no}},
    {36, {23, no, no, no, no, no}},
    {37, {28, no, no, ship_door, no, 35}},
    {38, {no, no, 33, no, no, no}},
    {39, {no, 23, no, no, no, no}},
    {40, {no, no, no, 43, 44, 41}},
    {41, {no, no, no, 40, 42, no}},
    {42, {no, no, 41, no, no, no}},
    {43, {no, no, no, no, no, 40}},
    {44, {no, no, 40, no, troll_bridge, no}},
    {45, {no, 47, 44, no, 46, no}},
    {46, {no, no, 45, no, no, no}},
    {47, {45, no, no, no, no, no}},
    {48, {no, no, no, no, barrier, no}},
    {49, {no, no, no, no, no, no}},  // left only by the end of the chapter
    {50, {no, no, no, no, drawbridge, no}},
    {51, {no, no, 50, 56, no, 52}},
    {52, {no, no, no, 51, 53, no}},
    {53, {no, no, 52, no, secret_door, no}},
    {54, {no, no, 53, no, no, no}},
    {55, {no, no, no, 59, skeleton, no}},
    {56, {no, no, no, no, 57, 51}},
    {57, {no, no, 56, castle_door, 59, no}},
    {58, {no, no, no, no, no, 57}},
    {59, {no, no, 57, no, no, 55}},
    {60, {62, 61, 55, no, no, no}},
    {61, {60, no, no, no, no, no}},
    {62, {no, 60, no, no, no, no}},
}};

constexpr bool rows_in_location_order() {
    for (size_t i = 0; i < move_rows.size(); ++i)
        if (move_rows[i].location != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(rows_in_location_order(), "row n must be location n");

void go_to(Part1& g, int location) { g.current_location = static_cast<int16_t>(location); }

// Each gate's tests, in the order they are made; the first that holds decides.
void pass_gate(Part1& g, Way gate, Direction d) {
    switch (gate) {
    case climb_statue:
        if (g.place(obj::rope) == out_of_play && g.place(obj::apple) != out_of_play)
            go_to(g, 15);  // up the rope tied to the statue
        else if (g.place(obj::rope) != out_of_play)
            g.print("You cannot get a foothold to climb the statue.\n");
        else
            g.print("You see no reason to climb the statue again.\n");
        break;
    case leave_statue:
        if (g.place(obj::apple) == carried && g.place(obj::sword) == carried) {
            go_to(g, 21);
            g.print("A guard arrests you and locks you in a cell.\n");
            g.press_any_key();
        } else if (g.place(obj::apple) == carried) {
            go_to(g, 11);
        } else {
            go_to(g, 11);
            g.place(obj::sword) = 15;
            g.print("A guard takes the sword off you and places it back on the statue.\n");
            g.press_any_key();
        }
        break;
    case into_hold:
        if (g.place(obj::rope) == out_of_play)  // tied to the mast
            go_to(g, 36);
        else
            g.print("%s", refusal[d]);
        break;
    case cell_door:
        if (g.place(obj::keys) == out_of_play)  // used on the cell lock
            go_to(g, 11);
        else
            g.print("%s", refusal[d]);
        break;
    case ship_door:
        if (g.ship_door_flag() == 0 || g.ship_door_flag() == 2)
            g.print("%s", refusal[d]);
        else
            go_to(g, 34);
        break;
    case castle_door:
        if (g.castle_door_flag() == 1)
            go_to(g, 58);
        else
            g.print("You cannot go south.");
        break;
    case magic_door:
        if (g.place(obj::magic_door) == out_of_play)  // dispelled
            go_to(g, 38);
        else
            g.print("The magic Barrier is stopping you to go east.\n");
        break;
    case troll_bridge:
        if (g.place(obj::troll) == out_of_play)
            go_to(g, 45);
        else
            g.print("The Troll will not let you pass.");
        break;
    case barrier:
        if (g.place(obj::helmet) == worn) {
            g.print("The Magic helmet protects you from the barrier as you pass through it.\n");
            go_to(g, 49);
        } else {
            g.print("It is to dangerous to try and pass through the barrier with out\nsufficent protection\n.");
        }
        break;
    case drawbridge:
        if (g.drawbridge_flag() == 0)  // down
            go_to(g, 51);
        else
            g.print("%s", refusal[d]);
        break;
    case secret_door:
        if (g.secret_door_flag() == 1)
            go_to(g, 54);
        else if (g.secret_door_flag() == 0)
            g.print("You walk into a door.\n");
        else if (g.secret_door_flag() == 3)
            g.print("There is no exit east.\n");
        break;
    case skeleton:
        if (g.place(obj::rod) == carried)
            go_to(g, 60);
        else
            g.print("%s", refusal[d]);
        break;
    case no:
        break;
    }
}

void move(Part1& g, Direction d) {
    int n = g.current_location;
    int16_t way = n >= 1 && n <= static_cast<int>(move_rows.size())
                      ? move_rows[static_cast<size_t>(n - 1)].ways[d]
                      : int16_t{no};
    if (way == no)
        g.print("%s", refusal[d]);
    else if (way > 0)
        go_to(g, way);
    else
        pass_gate(g, static_cast<Way>(way), d);
}

}  // namespace

void Part1::going_up() { move(*this, d_up); }
void Part1::going_down() { move(*this, d_down); }
void Part1::going_west() { move(*this, d_west); }
void Part1::going_south() { move(*this, d_south); }
void Part1::going_east() { move(*this, d_east); }
void Part1::going_north() { move(*this, d_north); }

}  // namespace kest
