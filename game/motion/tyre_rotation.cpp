/*
 * Turns about x by rate times frame time, so a 0.05 s frame gives 9 degrees.
 */
#include "game/motion/tyre_rotation.h"

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

void TyreRotation::describe(TypeInfo<TyreRotation>&) {}

void TyreRotation::update() {
    transform().rotate(Vec3(180.0f * clock().delta_time(), 0, 0), true);
}

} // namespace th
