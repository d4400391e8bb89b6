/*
 * Scales the turn by frame time: a 0.02 s frame turns the object 3.6 degrees.
 */
#include "game/visuals/rotate_script.h"

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

void RotateScript::describe(TypeInfo<RotateScript>&) {}

void RotateScript::update() {
    transform().rotate(Vec3(0, 0, 180.0f * clock().delta_time()), true);
}

} // namespace th
