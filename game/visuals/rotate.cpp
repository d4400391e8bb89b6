/*
 * Adds a fixed step to the local z angle and leaves x and y alone.
 */
#include "game/visuals/rotate.h"

#include "engine/core/registry.h"

namespace th {

void rotate::describe(TypeInfo<rotate>&) {}

void rotate::update() {
    Vec3 e = transform().local_euler_angles();
    transform().set_local_euler_angles(Vec3(e.x, e.y, e.z + 2.0f));
}

} // namespace th
