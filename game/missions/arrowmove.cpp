/*
 * Starts one endless local tween in `awake`; there is no per-frame work and no field to register.
 */
#include "game/missions/arrowmove.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_service.h"

namespace th {

void arrowmove::describe(TypeInfo<arrowmove>&) {}

void arrowmove::awake() {
    tweens().move(object(), {.y = kTop, .speed = kSpeed, .loop = Loop::Loop, .local = true});
}

} // namespace th
