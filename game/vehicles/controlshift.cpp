/*
 * Swaps a vessel between steering and cannon work by switching paired objects on and off, one
 * method for each direction. Both write the mode to GameManager.i first, 2 for the cannon and 1
 * for the ship, and KeyDriving reads it to decide what the keys do. Going to the cannon freezes
 * and silences the vessel and hides the driving widgets; coming back undoes those steps. A step
 * added to one method therefore usually needs its opposite in the other.
 */
#include "game/vehicles/controlshift.h"

#include "engine/core/registry.h"
#include "engine/kits/vehicle/vehicle_kit.h"

#include "game/levels/level_table.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/driving_widgets.h"
#include "game/state/game_manager.h"

namespace th {

namespace {

// Filled by position in both calls below, and all members are floats, so a reordering still
// compiles. The max pair is pitch then volume, the min pair volume then pitch.
struct SoundLevels {
    float max_brake_volume, max_crash_volume, max_engine_pitch, max_engine_volume, min_engine_volume, min_engine_pitch;
};

void set_sound_levels(VehicleController& v, const SoundLevels& s) {
    v.max_brake_sound_volume = s.max_brake_volume;
    v.max_crash_sound_volume = s.max_crash_volume;
    v.max_engine_pitch = s.max_engine_pitch;
    v.max_engine_volume = s.max_engine_volume;
    v.min_engine_volume = s.min_engine_volume;
    v.min_engine_pitch = s.min_engine_pitch;
}
} // namespace

void controlshift::describe(TypeInfo<controlshift>& t) {
    t.field("truck", &controlshift::truck);
    t.field("cam", &controlshift::cam);
    t.field("cam1", &controlshift::cam1);
    t.field("boat", &controlshift::boat);
    t.field("boatsaver", &controlshift::boatsaver);
    t.field("top1", &controlshift::top1);
    t.field("too2", &controlshift::too2);
    t.field("canopoint", &controlshift::canopoint);
    t.field("camer", &controlshift::camer);
    t.field("toopcontrol", &controlshift::toopcontrol);
    t.field("shipbtn", &controlshift::shipbtn);
    t.field("toopbtn", &controlshift::toopbtn);
    t.field("truckcontrol", &controlshift::truckcontrol); // 4 entries
    t.method("toop1", &controlshift::toop1);
    t.method("ship1", &controlshift::ship1);
}

void controlshift::toop1() {
    GameManager::Instance().i = 2;
    checked::set_active(*this, &controlshift::toopbtn, false);
    checked::set_active(*this, &controlshift::camer, false);
    checked::set_active(*this, &controlshift::top1, false);
    // Done before the widgets are hidden, so that the throttle does not come back at its old
    // setting when ship1() restores them.
    widgets::set_throttle_neutral(*this, &controlshift::truckcontrol);
    SceneObject* cannon = checked::object(*this, &controlshift::too2);
    SceneObject* point = checked::object(*this, &controlshift::canopoint);
    // A world position taken once on entry; nothing here makes the cannon follow the point
    // afterwards.
    if (cannon && point) cannon->transform().set_position(point->transform().position());
    checked::set_active(*this, &controlshift::boatsaver, false);
    checked::set_behaviour_enabled(*this, checked::object(*this, &controlshift::boat), "BarrelEffect", false);
    SceneObject* vessel = checked::object(*this, &controlshift::truck);
    // A kinematic body ignores forces, which holds the vessel in place while the cannon is in use.
    checked::set_kinematic(*this, vessel, true);
    widgets::hide(*this, &controlshift::truckcontrol);
    if (auto* v = checked::component<VehicleController>(*this, vessel)) {
        set_sound_levels(*v, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    }
    checked::set_active(*this, &controlshift::toopcontrol, true);
    // The new camera goes on before the old one goes off, here and in ship1(), so there is no
    // moment with both off.
    checked::set_active(*this, &controlshift::cam1, true);
    checked::set_active(*this, &controlshift::cam, false);
    checked::set_active(*this, &controlshift::shipbtn, true);
}

void controlshift::ship1() {
    GameManager& gm = GameManager::Instance();
    gm.i = 1;
    checked::set_active(*this, &controlshift::toopcontrol, false);
    // For other values of cars, camer stays as toop1() left it, switched off.
    if (gm.cars == 0) checked::set_active(*this, &controlshift::camer, true);
    if (SceneObject* cannon = checked::object(*this, &controlshift::too2)) {
        // A local position, relative to the cannon's parent, whereas toop1() places it in world
        // space.
        cannon->transform().set_local_position(kCannonParked);
    }
    checked::set_active(*this, &controlshift::top1, true);
    checked::set_active(*this, &controlshift::shipbtn, false);
    checked::set_active(*this, &controlshift::cam, true);
    checked::set_active(*this, &controlshift::cam1, false);
    widgets::restore(*this, &controlshift::truckcontrol);
    SceneObject* vessel = checked::object(*this, &controlshift::truck);
    if (auto* v = checked::component<VehicleController>(*this, vessel)) {
        // By position: brake 0.2, crash 0.5, highest pitch 2.0, highest engine volume 0.05, lowest
        // engine volume 0.85, lowest pitch 0.75. These are fixed numbers, not the levels the
        // vessel had before toop1().
        set_sound_levels(*v, {0.2f, 0.5f, 2.0f, 0.05f, 0.85f, 0.75f});
    }
    // Hands the body back to the physics; without this the vessel would stay frozen after the
    // switch.
    checked::set_kinematic(*this, vessel, false);
    checked::set_behaviour_enabled(*this, checked::object(*this, &controlshift::boat), "BarrelEffect", true);
    checked::set_active(*this, &controlshift::toopbtn, true);
    checked::set_active(*this, &controlshift::boatsaver, true);
}

} // namespace th
