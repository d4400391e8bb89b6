/*
 * Starts one endless spin about local x at creation, with no per-frame work.
 */
#include "game/visuals/loop_rotate_vok.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void LoopRotateVok::describe(TypeInfo<LoopRotateVok>&) {}

void LoopRotateVok::awake() {
    // One cycle takes 1080 / 100 = 10.8 s.
    tweens().rotate(object(), {.x = 1080.0f, .speed = 100.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
}

} // namespace th
