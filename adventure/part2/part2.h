// Part two: the quest for the Sanctum of Marr, from the Rok's Nest over the ice and
// the moors to Marr's own tower: one chapter of 41 locations.
//
// The world's routines are members of Part2, spread over the files of this folder:
//   locations.cpp   set-up of the tables, the location titles and prose, the object
//                   lines and the inventory
//   movement.cpp    the six direction routines and their gates
//   verbs.cpp       take, drop, wear, examine and the small verbs
//   puzzles.cpp     use, give, talk, fly, attack and the ending
#pragma once

#include "engine.h"

namespace kest {

class Part2 : public Engine {
public:
    explicit Part2(Console& console);

    // Object numbers of part two (element k of objects_array is the place of object k).
    struct obj {
        enum : int {
        rok = 1, pendant, helmet, sword, ring, flute, goat, twine, troll, dagger, chocolate,
        rats, cloak, raft, coin, potion, oar, woman, mephit, statuette, oxen, lyre, plaque,
        string, egg, bucket, swilbosh, soup, geyser, slot, marr
        };
    };

    int16_t& place(int k) { return objects_array[static_cast<size_t>(k)]; }
    bool here(int k) const { return objects_array[static_cast<size_t>(k)] == current_location; }
    int16_t& bucket_flag() { return status[0]; }

    // ---- locations.cpp ----
    // Part two's own place code beside the engine's carried, out_of_play and worn:
    // tied on, handed over or drunk, which later gates test.
    static constexpr int16_t used_up = -3;
    void set_up_locations() override;
    void set_up_objects() override;
    void status_setup() override;
    void describe_location() override;
    const char* object_line(int k) const override;
    void inventory() override;
    void loc_i();
    void loc_ii();
    void loc_iii();
    void loc_iv();
    void loc_v();
    void loc_vi();
    void loc_vii();
    void loc_viii();
    void loc_ix();
    void loc_x();
    void loc_xi();
    void loc_xii();
    void loc_xiii();
    void loc_xiv();
    void loc_xv();
    void loc_xvi();
    void loc_xvii();
    void loc_xviii();
    void loc_xix();
    void loc_xx();
    void loc_xxi();
    void loc_xxii();
    void loc_xxiii();
    void loc_xxiv();
    void loc_xxv();
    void loc_xxvi();
    void loc_xxvii();
    void loc_xxviii();
    void loc_xxix();
    void loc_xxx();
    void loc_xxxi();
    void loc_xxxii();
    void loc_xxxiii();
    void loc_xxxiv();
    void loc_xxxv();
    void loc_xxxvi();
    void loc_xxxvii();
    void loc_xxxviii();
    void loc_xxxix();
    void loc_xxxx();
    void loc_xxxxi();

    // ---- movement.cpp ----
    void going_north() override;
    void going_south() override;
    void going_west() override;
    void going_east() override;
    void going_up() override;
    void going_down() override;

    // ---- verbs.cpp ----
    void take() override;
    void drop() override;
    void wear() override;
    void examine() override;
    void eat() override;
    void drink() override;
    void readitem() override;
    void openitem() override;
    void throw_() override;
    void wait() override;
    void buy() override;

    // ---- puzzles.cpp ----
    void use() override;
    void give() override;
    void talk() override;
    void fly() override;
    void attack() override;
    void talk_mephit();
    void talk_swilbosh();
    void talk_tower();
    void talk_woman();
};

}  // namespace kest
