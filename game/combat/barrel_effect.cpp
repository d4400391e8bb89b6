/*
 * Polls the vessel's speed every frame and switches between rocking with both particle objects off
 * and lying level with both on. Without a vessel or its VehicleController the frame is skipped,
 * which leaves the last pose and particles as they were.
 */
#include "game/combat/barrel_effect.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/time/clock.h"

#include "game/state/checked_objects.h"

namespace th {

void BarrelEffect::describe(TypeInfo<BarrelEffect>& t) {
    t.field("truck", &BarrelEffect::truck);
    t.field("particels", &BarrelEffect::particels);
    t.field("partic", &BarrelEffect::partic);
    t.field("count", &BarrelEffect::count);
    t.field("i", &BarrelEffect::i);
}

void BarrelEffect::update() {
    SceneObject* vessel = truck.get();
    auto* v = vessel ? vessel->get_component<VehicleController>() : nullptr;
    if (!v) return;
    if (v->current_speed() <= 3.0f) {
        checked::set_active(*this, &BarrelEffect::particels, false);
        checked::set_active(*this, &BarrelEffect::partic, false);
        // One sine value serves all three axes, so the angles swing together between -1 and 1
        // about every 6.28 s.
        float s = std::sin(clock().time());
        transform().set_local_euler_angles(Vec3(s, s, s));
    } else {
        transform().set_local_euler_angles(Vec3(0.0f, 0.0f, 0.0f));
        checked::set_active(*this, &BarrelEffect::particels, true);
        checked::set_active(*this, &BarrelEffect::partic, true);
    }
}

} // namespace th
