/*
 * Animates a box with two independent motions: a tween started once moves its height, while
 * update() sets its tilt each frame.
 */
#include "game/vehicles/moneybox.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

namespace th {

void moneybox::describe(TypeInfo<moneybox>&) {}

void moneybox::awake() {
    // Ping-pong runs between the starting local height and kBottom without being restarted.
    tweens().move(object(), {.y = kBottom, .speed = kSpeed, .loop = Loop::PingPong, .local = true});
}

void moneybox::update() {
    // Taken from the clock rather than accumulated, so it cannot drift. It swings between -1 and
    // 1, about every 1.26 seconds (2π / 5).
    float a = std::sin(kRockRate * clock().time());
    transform().set_local_euler_angles(Vec3(a, 0.0f, a));
}

} // namespace th
