#pragma once
// Random input for the soak runs: the widgets a player can reach in a loaded scene, and a seeded script of
// taps, holds, key and slider noise over them in the script language `tidehaul --script` plays.
//
// Every tap, press, release and slider line is a "try" line: the generator cannot know what is on screen at
// each moment, so a line whose widget is hidden or covered does nothing, as a finger on an empty spot would.
#include <cstdint>
#include <string>
#include <vector>

namespace th {

class World;

struct SoakSlider {
    std::string target; // "@Method" of its value binding, or the object's name
    float min_value = 0.0f;
    float max_value = 1.0f;
};

struct SoakTargets {
    std::vector<std::string> taps;  // "@Method" / "@Method(ARG)" of every button, toggle and sprite button
    std::vector<std::string> holds; // names of the hold controls (pedals, steering, aim pads)
    std::vector<SoakSlider> sliders;
};

// Every widget of `world`, active or not, and the advert's close button, each target once, in a stable order
SoakTargets soak_targets(const World& world);

// How often a button is tapped against the others (1): rarely when it leaves the level (to the menu, the next
// level), now and then when it pauses or starts the level over, often when it resumes, so a run spends most of
// its time playing its level
double soak_tap_weight(const std::string& tap_target);

struct SoakPlan {
    int level = 1;
    std::uint64_t seed = 1;
    float seconds = 180.0f; // input for this long, then every held control lets go
    std::string repro;      // the command that plays this run again, written into the script's header
};

// The script text; the same targets, level and seed always give the same text
std::string soak_script(const SoakTargets& targets, const SoakPlan& plan);

} // namespace th
