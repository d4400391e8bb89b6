/*
 * Wraps stored switches, sound cues, scene loading and screen orientation in free functions that
 * keep no state of their own.
 */
#include "game/frontend/front_end.h"

#include <string>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/runtime/engine.h"

#include "game/state/bool_prefs.h"

namespace th::front_end {

bool sound_on() {
    // A missing entry reads as 0, so sound stays off until 1 is stored.
    return prefs().get_int("Sound", 0) == 1;
}

void cue(SoundsLocation sound) {
    SoundsManager* sm = SoundsManager::instance.get();
    if (sm && sound_on()) sm->Play_Sound(sound);
}

void load_next_in_build_order(World& world, int offset) {
    world.load_scene(world.active_scene().build_index() + offset);
}

void keep_landscape_left() {
    Device& d = device();
    if (d.orientation() != ScreenOrientation::LandscapeLeft) d.set_orientation(ScreenOrientation::LandscapeLeft);
}

bool level_locked(int level) {
    return BoolPrefs::GetBool("LEVEL_" + std::to_string(level) + "_LOCKED");
}

} // namespace th::front_end
