// Part one: the hunt for Iqthaqua the Wind Lord, from Kallamehr Tower to his castle,
// in five chapters: the tower (1-7), the city (8-21), the ship (22-39), the island
// (40-49) and the castle (50-62).
//
// The world's routines are members of Part1, spread over the files of this folder:
//   locations.cpp   set-up of the exit masks and flags, the chapter routines, the prose
//   objects.cpp     set-up of the object places, the list lines, the inventory
//   movement.cpp    the six direction routines and their gates
//   take_drop.cpp   take and drop
//   examine.cpp     examine, read, eat and the hidden verb
//   use.cpp         use, open and wear
//   talk.cpp        give and talk
//   actions.cpp     throw, attack, drink, wait, buy and the chapter ends
#pragma once

#include "engine.h"

namespace kest {

// Object numbers of part one (element k of objects_array is the place of object k).
namespace obj {
enum : int {
    lady = 1, taranchulas, wizard, rope, repellant, iqthaqua, box, scroll, baron, cask,
    innkeeper, sword, coin, minotaur, ring, lecturer, apple, ship, keys, mast,
    wheel, helmet, message, map, magic_door, water, ghost, spell, bread, iron_key,
    ship_door, abdul, dagger, bottle, troll, goat, twine, liana, shrine_door, genie,
    goatskull, barrier, pendulum, hammer, gong, drawbridge, cook, red_key, secret_door, bookcase,
    diamond, skeleton, leprechaun, lockpicks, castle_door, rod, herbs, sturdy_lock, jade, pendant,
    guard, statue, cell_lock, bones
};
}  // namespace obj

// Part one's own place code: the ring inside the minotaur.
constexpr int16_t in_minotaur = -3;

class Part1 : public Engine {
public:
    explicit Part1(Console& console);

    // The part one name of the word buffer.
    char (&cmdword)[word_size] = word;

    // The place code of object k, to read or to change.
    int16_t& place(int k) { return objects_array[static_cast<size_t>(k)]; }
    // Object k lies at the player's location.
    bool here(int k) const { return objects_array[static_cast<size_t>(k)] == current_location; }
    // The status flags by name (status[0..5]; the leprechaun's in location_array[0]).
    int16_t& magic_door_flag() { return status[0]; }
    int16_t& ship_door_flag() { return status[1]; }
    int16_t& secret_door_flag() { return status[2]; }
    int16_t& castle_door_flag() { return status[3]; }
    int16_t& drawbridge_flag() { return status[4]; }
    int16_t& cook_flag() { return status[5]; }
    int16_t& leprechaun_flag() { return location_array[0]; }

    // ---- locations.cpp ----
    void set_up_locations() override;
    void status_setup() override;
    void describe_location() override;
    void part_i();
    void part_ii();
    void part_iii();
    void part_iv();
    void part_v();
    // The prose of each location, by its number.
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
    void loc_xxxxii();
    void loc_xxxxiii();
    void loc_xxxxiv();
    void loc_xxxxv();
    void loc_xxxxvi();
    void loc_xxxxvii();
    void loc_xxxxviii();
    void loc_xxxxix();
    void loc_l();
    void loc_li();
    void loc_lii();
    void loc_liii();
    void loc_liv();
    void loc_lv();
    void loc_lvi();
    void loc_lvii();
    void loc_lviii();
    void loc_lix();
    void loc_lx();
    void loc_lxi();
    void loc_lxii();

private:
    void print_location(int first, int last);

public:
    // ---- objects.cpp ----
    void set_up_objects() override;
    const char* object_line(int k) const override;
    void inventory() override;

    // ---- movement.cpp ----
    void going_north() override;
    void going_south() override;
    void going_west() override;
    void going_east() override;
    void going_up() override;
    void going_down() override;

    // ---- take_drop.cpp ----
    void take() override;
    void drop() override;
    void take_part_i();
    void take_part_ii();
    void take_part_iii();
    void take_part_iv();
    void take_part_v();
    void drop_part_i();
    void drop_part_ii();
    void drop_part_iii();
    void drop_part_iv();
    void drop_part_v();

    // ---- examine.cpp ----
    void examine() override;
    void readitem() override;
    void eat() override;
    void fuck() override;
    void examine_part_i();
    void examine_part_ii();
    void examine_part_iii();
    void examine_part_iv();
    void examine_part_v();
    void read_part_i();
    void read_part_ii();
    void read_part_iii();

    // ---- use.cpp ----
    void use() override;
    void openitem() override;
    void wear() override;
    void use_part_i();
    void use_part_ii();
    void use_part_iii();
    void use_part_iv();
    void use_part_v();
    void open_part_i();
    void open_part_iii();
    void open_part_iv();
    void open_part_v();

    // ---- talk.cpp ----
    void give() override;
    void talk() override;
    void give_part_ii();
    void give_part_iv();
    void give_part_v();
    void talk_part_i();
    void talk_part_ii();
    void talk_part_iii();
    void talk_part_iv();
    void talk_part_v();
    void talk_innkeeper();
    void talk_troll();
    void talk_genie();
    void talk_cook();
    void talk_leper();
    void talk_jade();

    // ---- actions.cpp ----
    void throw_() override;
    void attack() override;
    void drink() override;
    void wait() override;
    void buy() override;
    void buy_cask();
    void cut_scene_parti_end();
    void cut_scene_partii_end();
    void cut_scene_partiii_end();
    void cut_scene_partv_end();
};

}  // namespace kest
