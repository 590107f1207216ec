// What sets the three parts apart in the engine's own behaviour, as data: one profile
// per part (profiles.cpp), read by the engine routines that all three share.
#pragma once

#include <cstddef>
#include <vector>

namespace kest {

enum class Verb {
    north, south, west, east, up, down, inventory, look, about, take, drop, examine,
    quit, talk, eat, readitem, give, drink, fuck, wait, buy, help, search, attack,
    throw_, save, load, use, openitem, fly, clr, wear, debug, debugger
};

// One row of the verb table: the verb words (the second may be null), what it does,
// and whether the word buffer is emptied before the action runs.
struct VerbRow {
    const char* first;
    const char* second;
    Verb action;
    bool empties;
};

// A location's picture program; `needs_object` (when not 0) is an object that must be
// lying at that location for the picture to show.
struct Picture {
    int location;
    const char* program;
    int needs_object;
};

enum class StartStep { scroller, status_setup, textcolor15, textmode64, highvideo, set_up_locations, set_up_objects };

enum class ExitsHeader { number_colon, number, plain };

// One saved-game file: its name and the texts of its two failures.
struct SaveFile {
    const char* name;
    const char* open_error;
    const char* write_error;
};

struct Profile {
    int part;
    int locations;  // highest location number
    std::size_t location_array_size;
    std::size_t objects_array_size;
    std::size_t status_size;
    std::vector<int> chapter_starts;  // first location of chapters II, III, ...
    std::vector<StartStep> start_up;
    std::vector<VerbRow> verbs;

    ExitsHeader exits_header;

    const char* intro;            // opening scene in DATA
    const char* picture_dir;
    std::vector<Picture> pictures;
    const char* picture_error;
    bool textmode_after_picture;  // parts two and three

    const char* refusal_15;
    const char* refusal_16;

    int debug_objects;     // " debug" lists objects 1..n
    int debug_locations;   // " debugger" lists locations 1..n
    const char* debug_objects_heading;
    const char* debug_locations_heading;

    // People's speech: yellow coloured output in parts two and three, plain in part one.
    bool speech_coloured;

    // Saved games.
    const char* save_start;
    const char* load_start;
    std::vector<SaveFile> save_files;  // in the order locs, obj, stat, cl (, csh)
    bool load_redraws;                 // part two clears and describes anew after a load

    // Help and about.
    const char* help_third_line;
    const char* help_use_text;
    const char* help_extra_topic;  // " fly" or " search", or null
    const char* help_extra_text;
    bool about_clears;             // part two
    const char* about_title;       // the title line, version and makers
    std::vector<const char*> about_logo;  // the makers' logo, 15 lines
    int about_mark_colour;         // 0: no mark line (and no gap under the logo)
    int about_mark_before;         // blanks before the bell
    int about_mark_after;          // blanks after it
    const char* about_mark_word;
    const char* about_web;
    const char* about_email;
};

const Profile& part_one_profile();
const Profile& part_two_profile();
const Profile& part_three_profile();

}  // namespace kest
