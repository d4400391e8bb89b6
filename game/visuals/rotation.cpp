/*
 * Does all its work once in awake: the tilt comes first, then a single tween of about 750 s (15000
 * / 20).
 */
#include "game/visuals/rotation.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void Rotation::describe(TypeInfo<Rotation>&) {}

void Rotation::awake() {
    transform().rotate(Vec3(0, 0, 5.0f), true);
    tweens().rotate(object(), {.z = -15000.0f, .speed = 20.0f, .ease = Ease::Linear, .loop = Loop::None});
}

} // namespace th
