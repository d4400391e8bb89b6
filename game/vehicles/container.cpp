/*
 * A looping tween started once moves the local height, while `update` rewrites only the local
 * rotation, so the two motions do not disturb each other.
 */
#include "game/vehicles/container.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

namespace th {

void container::describe(TypeInfo<container>&) {}

void container::awake() {
    tweens().move(object(), {.y = kTop, .speed = kSpeed, .loop = Loop::PingPong, .local = true});
}

void container::update() {
    // One sine feeds both axes, so each tilts by at most one degree.
    float a = std::sin(kRockRate * clock().time());
    transform().set_local_euler_angles(Vec3(a, 0.0f, a));
}

} // namespace th
