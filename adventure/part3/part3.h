// Part three: the road to the Tower of Vorgalix, in four chapters: the monastery
// (1-10), the town (11-33), the forest (34-54) and the vaults (55-60).
//
// The world's routines are members of Part3, spread over the files of this folder:
//   locations.cpp     set-up of the tables, the chapter routines, the location prose,
//                     the object lines and the inventory
//   movement.cpp      the six direction routines, their gates and the forest maze
//   verbs.cpp         take, drop, examine, search and the small verbs
//   talk.cpp          talk and the conversations
//   puzzles.cpp       give, use, read and attack
//   chapter_ends.cpp  the chapter ends
#pragma once

#include "engine.h"

namespace kest {

class Part3 : public Engine {
public:
    explicit Part3(Console& console);

    // Object numbers of part three (element k of objects_array is the place of object k).
    struct obj {
        enum : int {
        plaque = 1, underling, writings, wine, priest, abbot, librum, tome, volume, manual,
        diary, scroll, parchment, jottings, sleeping_priest, silver, goat, troll, boulder,
        pass, candle, hammer, flower, hair, necklace, coins, silver_hammer, merchant,
        blacksmith, key, door, trapdoor, wand, staff, machine, vorgalix, jade, lever,
        archcleric, twine, sword, pendant, helmet, letter, eye
        };
    };

    // Place codes beyond the location numbers (carried, out_of_play and worn are the
    // engine's): -2 also marks the books still hidden on the shelves and the flower
    // and the eye once destroyed.
    static constexpr int16_t hidden = -2;
    static constexpr int16_t destroyed = -2;

    int16_t& place(int k) { return objects_array[static_cast<size_t>(k)]; }
    bool here(int k) const { return objects_array[static_cast<size_t>(k)] == current_location; }

    // ---- locations.cpp ----
    void set_up_locations() override;
    void set_up_objects() override;
    void status_setup() override;
    void describe_location() override;
    const char* object_line(int k) const override;
    void inventory() override;
    void part_i();
    void part_ii();
    void part_iii();
    void part_iv();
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

    // ---- movement.cpp ----
    void going_north() override;
    void going_south() override;
    void going_west() override;
    void going_east() override;
    void going_up() override;
    void going_down() override;
    void after_object_list() override;  // the forest's fresh exits
    void random_exits();
    int16_t rx_tmp = 0;     // the forest mask just drawn
    int16_t rx_fin = 0;     // set when the draw differs from the last one
    int16_t rx_tmp_ii = 0;  // the mask of the draw before (0 before the first)

    // ---- verbs.cpp ----
    void take() override;
    void drop() override;
    void examine() override;
    void search() override;
    void eat() override;
    void drink() override;
    void wear() override;
    void openitem() override;
    void throw_() override;
    void wait() override;
    void buy() override;

    // ---- talk.cpp ----
    void talk() override;
    void talk_part_i();
    void talk_part_ii();
    void talk_part_iii();
    void talk_part_iv();
    void talk_abbot();
    void talk_archcleric();
    void talk_underling_i();
    void talk_underling_ii();
    void talk_underling_tell_library();

    // ---- puzzles.cpp ----
    void give() override;
    void give_part_i();
    void give_part_ii();
    void use() override;
    void use_part_i();
    void use_part_ii();
    void use_part_iii();
    void use_part_iv();
    void readitem() override;
    void attack() override;

    // ---- chapter_ends.cpp ----
    void cut_scene_p1_end();
    void cut_scene_p2_end();
    void cut_scene_p3_end();
};

}  // namespace kest
