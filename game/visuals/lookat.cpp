/*
 * Moves its object each frame, then turns it towards the target.
 */
#include "game/visuals/lookat.h"

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

void lookat::describe(TypeInfo<lookat>& t) {
    t.field("target", &lookat::target);
    t.field("speed", &lookat::speed);
}

void lookat::update() {
    transform().translate(Vec3(0, speed * clock().delta_time(), 0), true);
    // Facing comes after the move so that it uses the new position; without a target the object
    // only rises.
    if (Transform* t = target.get()) transform().look_at(*t);
}

} // namespace th
