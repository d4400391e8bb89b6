#include "game/vehicles/jointed.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_camera.h"
#include "engine/physics/collider.h"
#include "engine/time/scheduler.h"

#include "game/state/checked.h"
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

void jointed::on_trigger_stay(Collider& other) {
    if (other.object().tag() != "joint") return;
    checked::set_active(*this, indicate, "indicate", false);
    GameManager::Instance().i = 3;
    checked::set_kinematic(*this, player, "player", true);
    checked::set_active(*this, cam1, "cam1", false);
    checked::set_active(*this, plane, "plane", false);
    checked::set_active(*this, coll, "coll", false);
    checked::set_active(*this, plan1, "plan1", true);
    checked::set_scale(*this, brake, "brake", Vec3(0.0f));
    checked::set_scale(*this, brake1, "brake1", Vec3(0.8f));
    SceneObject* camera = checked::object(*this, cam, "cam");
    if (auto* follow = checked::component<FollowCamera>(*this, camera, "FollowCamera")) {
        follow->distance = kCameraDistance;
        follow->height = kCameraHeight;
    }
    scheduler().invoke(*this, "wait", 1.0f);
}

void jointed::wait() {
    checked::set_active(*this, map, "map", true);
    checked::set_active(*this, mapioc, "mapioc", true);
    checked::set_kinematic(*this, player, "player", false);
}

} // namespace th
