/*
 * Scales a fixed turn rate by frame time: a 0.02 s frame turns 3.6 degrees.
 */
#include "game/motion/stop_rotation.h"

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

void StopRotation::describe(TypeInfo<StopRotation>&) {}

void StopRotation::update() {
    transform().rotate(Vec3(0, 180.0f * clock().delta_time(), 0), true);
}

} // namespace th
