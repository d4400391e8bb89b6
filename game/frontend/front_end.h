#pragma once
// Small steps the front-end screens share.
#include "game/state/sounds_manager.h"

namespace th {

class World;

namespace front_end {

// "Sound" is switched on (stored 1)
bool sound_on();
// Asks the sound manager for a cue when it exists and "Sound" is 1 (the front end's button sounds)
void cue(SoundsLocation sound);
// Loads the scene whose build index is the active scene's plus `offset`
void load_next_in_build_order(World& world, int offset);
// Forces landscape-left (the per-frame step of the selection screens); asks the device only when it differs
void keep_landscape_left();
// The level's lock flag ("LEVEL_" + n + "_LOCKED") reads locked
bool level_locked(int level);

} // namespace front_end
} // namespace th
