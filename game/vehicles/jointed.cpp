/*
 * Couples a trailer in two stages. The trigger callback freezes the vehicle, swaps the props, the
 * brake and the camera distance, and sets GameManager.i to 3; a scheduled call to wait() then
 * shows the minimap and releases the vehicle. The scheduler finds wait() by its registered name,
 * so the string in describe() and the one passed to invoke() must stay the same.
 */
#include "game/vehicles/jointed.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_camera.h"
#include "engine/physics/collider.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

void jointed::describe(TypeInfo<jointed>& t) {
    t.field("player", &jointed::player);
    t.field("plane", &jointed::plane);
    t.field("cam", &jointed::cam);
    t.field("plan1", &jointed::plan1);
    t.field("coll", &jointed::coll);
    t.field("map", &jointed::map);
    t.field("mapioc", &jointed::mapioc);
    t.field("cam1", &jointed::cam1);
    t.field("indicate", &jointed::indicate);
    t.field("brake", &jointed::brake);
    t.field("brake1", &jointed::brake1);
    t.method("wait", &jointed::wait);
}

// A stay callback repeats for as long as the contact lasts; switching coll off is what ends it.
void jointed::on_trigger_stay(Collider& other) {
    if (other.object().tag() != "joint") return;
    checked::set_active(*this, &jointed::indicate, false);
    GameManager::Instance().i = 3;
    checked::set_kinematic(*this, &jointed::player, true);
    checked::set_active(*this, &jointed::cam1, false);
    checked::set_active(*this, &jointed::plane, false);
    checked::set_active(*this, &jointed::coll, false);
    checked::set_active(*this, &jointed::plan1, true);
    // Hidden by scale, so the object stays active. Tests of the active state alone would still
    // count it as present.
    checked::set_scale(*this, &jointed::brake, Vec3(0.0f));
    checked::set_scale(*this, &jointed::brake1, Vec3(0.8f));
    SceneObject* camera = checked::object(*this, &jointed::cam);
    if (auto* follow = checked::component<FollowCamera>(*this, camera)) {
        follow->distance = kCameraDistance;
        follow->height = kCameraHeight;
    }
    // The vehicle stays kinematic until this fires, so dropping the call would leave it frozen.
    scheduler().invoke(*this, "wait", 1.0f);
}

void jointed::wait() {
    checked::set_active(*this, &jointed::map, true);
    checked::set_active(*this, &jointed::mapioc, true);
    checked::set_kinematic(*this, &jointed::player, false);
}

} // namespace th
