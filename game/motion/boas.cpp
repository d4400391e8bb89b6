/*
 * Switches an object on or off at each update by a vehicle's speed, and publishes itself as the
 * shared instance, where a later awake replaces an earlier one.
 */
#include "game/motion/boas.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_kit.h"

#include "game/state/checked_objects.h"

namespace th {

void boas::describe(TypeInfo<boas>& t) {
    t.field("part", &boas::part);
    t.field("car", &boas::car);
}

Ref<boas> boas::instance;

void boas::awake() {
    instance = Ref<boas>(this);
}

void boas::on_destroy() {
    // Destroying an older component must not clear the instance a newer one has set.
    if (instance.get() == this) instance.reset();
}

void boas::update() {
    SceneObject* c = car.get();
    SceneObject* p = part.get();
    VehicleController* v = c ? c->get_component<VehicleController>() : nullptr;
    if (!p || !v) {
        if (!reported_) checked::report_missing(*this, !p ? "part" : "vehicle controller on car");
        reported_ = true;
        return;
    }
    p->set_active(v->current_speed() >= 3.0f);
}

} // namespace th
