// Part two's movement: one row per location with its six ways out, their gates and
// what travels with the player.
//
// A way is a destination with an optional gate: a test of an object's place or of a
// direction flag that must hold before the move, or a side effect made with it (the
// raft floats along; the troll rewrites the bridge's exits). An empty way is refused
// with the direction's own line. The exit masks only drive the exit line; the one move
// that reads them is the troll bridge's, through the flags the exit line last set.
#include <array>

#include "part2.h"

namespace kest {
namespace {

using obj = Part2::obj;

enum Direction { d_up, d_down, d_west, d_south, d_east, d_north };

constexpr const char* refusal[] = {
    "\nYou cannot go Up.",    "\nYou cannot go Down.", "\nYou cannot go West.",
    "\nYou cannot go South.", "\nYou cannot go East.", "\nYou cannot go North.",
};

// The exit bit of the way back, for the troll, who lets you leave the way you came.
constexpr int16_t way_back[] = {16, 32, 2, 1, 8, 4};

enum Gate {
    none,
    cloak,       // the mountains are too cold without the cloak on
    ring,        // the lake is too cold to dive without the ring on
    oar,         // the raft needs its oar before it leaves the north shore; the raft comes too
    raft,        // the raft comes too
    troll_mask,  // the troll lets you see only the way back
    south_flag,  // back past the troll, if that is the way you came
    east_flag,   // likewise
    rats,        // the rats must be gone
    lyre,        // the zombie must have the lyre
    coin,        // the coin must be in the slot
    potion,      // the potion must be drunk
};

struct Way {
    int16_t to = 0;  // 0: no way
    Gate gate = none;
};

struct MoveRow {
    int location;
    Way ways[6];  // up, down, west, south, east, north
};

constexpr Way no{};

constexpr std::array<MoveRow, 41> move_rows = {{
    // location, {up, down, west, south, east, north}
    {1, {no, {2}, no, no, no, no}},
    {2, {{1}, {3}, no, no, no, no}},
    {3, {{2}, no, {5, cloak}, {7, oar}, {4}, no}},
    {4, {no, no, {3}, no, no, no}},
    {5, {no, no, no, {6}, {3}, no}},
    {6, {no, no, no, no, no, {5, cloak}}},
    {7, {no, {37, ring}, no, {8, raft}, no, {3, raft}}},
    {8, {no, no, {9}, no, {11}, {7, raft}}},
    {9, {no, {10}, no, no, {8}, no}},
    {10, {{9}, {15}, no, no, no, no}},
    {11, {no, no, {8}, no, no, no}},
    {12, {{15}, no, {13}, {22}, no, {13}}},  // west is not shown, but leads to the geyser
    {13, {no, no, no, {12}, no, {14, troll_mask}}},
    {14, {no, no, no, {13, south_flag}, {16, east_flag}, no}},
    {15, {{10}, {12}, no, no, no, no}},
    {16, {no, no, {14, troll_mask}, {17}, no, no}},
    {17, {no, {18}, no, no, {19}, {16}}},
    {18, {{17}, no, {26}, {25}, no, no}},
    {19, {no, no, {17}, {20}, no, no}},
    {20, {no, {21}, no, no, no, {19}}},
    {21, {{20}, no, {25}, {30}, no, no}},
    {22, {no, {23}, no, no, no, {12}}},
    {23, {{22}, {36}, no, no, {28}, {24}}},  // down is not shown, but leads to the eyrie
    {24, {no, no, {29}, {23}, {25}, no}},
    {25, {no, no, {24}, no, {21}, {18}}},
    {26, {no, no, {27, rats}, no, {18}, no}},
    {27, {no, no, no, no, {26}, no}},
    {28, {no, no, {23}, no, {35}, no}},
    {29, {no, no, no, no, {24}, no}},
    {30, {no, no, {31}, no, no, {21}}},
    {31, {no, no, {33}, {32}, {30}, no}},
    {32, {no, no, {34}, no, no, {31}}},
    {33, {no, no, no, no, {31}, no}},
    {34, {no, no, no, no, {32}, no}},
    {35, {{36}, no, {28}, no, {38, lyre}, no}},
    {36, {{41, potion}, {35}, no, no, no, no}},
    {37, {{7}, no, no, no, no, no}},
    {38, {no, no, {35}, no, {39, coin}, no}},
    {39, {{40}, no, {38}, no, no, no}},
    {40, {no, no, no, no, no, no}},  // Marr's sanctum: no way out but victory
    {41, {no, {36}, no, no, no, no}},
}};

constexpr bool rows_in_location_order() {
    for (size_t i = 0; i < move_rows.size(); ++i)
        if (move_rows[i].location != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(rows_in_location_order(), "row n must be location n");

const char* const too_cold =
    "The Moutains are too cold for you to travel through them, you need something\nto keep you warm.";
const char* const troll_refuses = "The Troll with not let you pass.";

// Whether the gate lets the player through; if not, `answer` is what it says.
bool gate_open(Part2& g, Gate gate, const char*& answer) {
    switch (gate) {
    case cloak:
        answer = too_cold;
        return g.place(obj::cloak) == worn;
    case ring:
        answer = "It is to cold for you to dive in these icy waters.";
        return g.place(obj::ring) == worn;
    case oar:
        answer = "\nYou cannot to south.";
        return g.place(obj::oar) == out_of_play;  // fitted to the raft
    case south_flag:
        answer = troll_refuses;
        return g.south == 1;
    case east_flag:
        answer = troll_refuses;
        return g.east == 1;
    case rats: return g.place(obj::rats) == out_of_play;
    case lyre: return g.place(obj::lyre) == Part2::used_up;
    case coin:
        // The coin is out of play before the troll drops it, too: only once the troll
        // is gone does a coin out of play mean one in the slot.
        return g.place(obj::coin) == out_of_play && g.place(obj::troll) == out_of_play;
    case potion: return g.place(obj::potion) == Part2::used_up;
    case none:
    case raft:
    case troll_mask: return true;
    }
    return true;
}

void move(Part2& g, Direction d) {
    g.l = g.current_location;
    int n = g.l;
    Way way = n >= 1 && n <= static_cast<int>(move_rows.size()) ? move_rows[static_cast<size_t>(n - 1)].ways[d]
                                                                 : no;
    if (way.to == 0) {
        g.print("%s", refusal[d]);
        return;
    }
    const char* answer = refusal[d];
    if (!gate_open(g, way.gate, answer)) {
        g.print("%s", answer);
        return;
    }
    g.current_location = way.to;
    if (way.gate == oar || way.gate == raft) g.place(obj::raft) = way.to;
    if (way.gate == troll_mask && g.place(obj::troll) == 14) g.location_array[14] = way_back[d];
}

}  // namespace

// Up, down and north clear their own direction flag first; the other three do not.
void Part2::going_up() {
    up = 0;
    move(*this, d_up);
}
void Part2::going_down() {
    down = 0;
    move(*this, d_down);
}
void Part2::going_west() { move(*this, d_west); }
void Part2::going_south() { move(*this, d_south); }
void Part2::going_east() { move(*this, d_east); }
void Part2::going_north() {
    north = 0;
    move(*this, d_north);
}

}  // namespace kest
