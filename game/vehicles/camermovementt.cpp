/*
 * Steps along the camera's own right axis, each followed by a new aim at the target, bend the path
 * into an orbit.
 */
#include "game/vehicles/camermovementt.h"

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

void camermovementt::describe(TypeInfo<camermovementt>& t) {
    t.field("target", &camermovementt::target);
}

void camermovementt::awake() {
    // With a first frame of 0.02 s the step is 0.05 units.
    speed = 2.5f * clock().delta_time();
}

void camermovementt::update() {
    Transform& t = transform();
    t.set_position(t.position() + t.right() * speed);
    if (Transform* aim = target.get()) t.look_at(*aim);
}

} // namespace th
