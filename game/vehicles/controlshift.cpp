#include "game/vehicles/controlshift.h"

#include "engine/core/registry.h"
#include "engine/kits/vehicle/vehicle_kit.h"

#include "game/state/checked.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
const Vec3 kZero{0.0f, 0.0f, 0.0f};
const Vec3 kOne{1.0f, 1.0f, 1.0f};
const Vec3 kTwo{2.0f, 2.0f, 2.0f};
// Where the playable cannon waits, out of sight, in ship mode
const Vec3 kCannonParked{-1881.0f, 6.37f, 474.0f};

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
    checked::set_active(*this, toopbtn, "toopbtn", false);
    checked::set_active(*this, camer, "camer", false);
    checked::set_active(*this, top1, "top1", false);
    checked::set_slider(*this, checked::entry(*this, truckcontrol, 3, "truckcontrol"), 0.35f);
    SceneObject* cannon = checked::object(*this, too2, "too2");
    SceneObject* point = checked::object(*this, canopoint, "canopoint");
    if (cannon && point) cannon->transform().set_position(point->transform().position());
    checked::set_active(*this, boatsaver, "boatsaver", false);
    checked::set_behaviour_enabled(*this, checked::object(*this, boat, "boat"), "BarrelEffect", false);
    SceneObject* vessel = checked::object(*this, truck, "truck");
    checked::set_kinematic(*this, vessel, true);
    for (int k = 0; k < 4; ++k)
        checked::set_scale(*this, truckcontrol, k, "truckcontrol", kZero);
    if (auto* v = checked::component<VehicleController>(*this, vessel, "VehicleController")) {
        set_sound_levels(*v, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    }
    checked::set_active(*this, toopcontrol, "toopcontrol", true);
    checked::set_active(*this, cam1, "cam1", true);
    checked::set_active(*this, cam, "cam", false);
    checked::set_active(*this, shipbtn, "shipbtn", true);
}

void controlshift::ship1() {
    GameManager& gm = GameManager::Instance();
    gm.i = 1;
    checked::set_active(*this, toopcontrol, "toopcontrol", false);
    if (gm.cars == 0) checked::set_active(*this, camer, "camer", true);
    if (SceneObject* cannon = checked::object(*this, too2, "too2")) {
        cannon->transform().set_local_position(kCannonParked);
    }
    checked::set_active(*this, top1, "top1", true);
    checked::set_active(*this, shipbtn, "shipbtn", false);
    checked::set_active(*this, cam, "cam", true);
    checked::set_active(*this, cam1, "cam1", false);
    checked::set_scale(*this, truckcontrol, 0, "truckcontrol", kOne);
    checked::set_scale(*this, truckcontrol, 1, "truckcontrol", kOne);
    checked::set_scale(*this, truckcontrol, 2, "truckcontrol", kTwo);
    checked::set_scale(*this, truckcontrol, 3, "truckcontrol", kTwo);
    SceneObject* vessel = checked::object(*this, truck, "truck");
    if (auto* v = checked::component<VehicleController>(*this, vessel, "VehicleController")) {
        set_sound_levels(*v, {0.2f, 0.5f, 2.0f, 0.05f, 0.85f, 0.75f});
    }
    checked::set_kinematic(*this, vessel, false);
    checked::set_behaviour_enabled(*this, checked::object(*this, boat, "boat"), "BarrelEffect", true);
    checked::set_active(*this, toopbtn, "toopbtn", true);
    checked::set_active(*this, boatsaver, "boatsaver", true);
}

} // namespace th
