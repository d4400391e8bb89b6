/*
 * Starts one endless spin at creation, its direction decided by a coin toss.
 */
#include "game/visuals/loop_rotate.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void LoopRotate::describe(TypeInfo<LoopRotate>&) {}

void LoopRotate::awake() {
    posit = random().range(0, 2) == 0 ? 1080.0f : -1080.0f;
    // At 15 degrees/s the 1080 degrees take 72 s per cycle.
    tweens().rotate(object(), {.z = posit, .speed = 15.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
}

} // namespace th
