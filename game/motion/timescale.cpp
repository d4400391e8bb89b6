/*
 * Starts one looping tween at creation and needs no per-frame code, since the ping-pong loop
 * brings the scale back.
 */
#include "game/motion/timescale.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void timescale::describe(TypeInfo<timescale>&) {}

void timescale::awake() {
    tweens().scale(
        object(),
        {.x = 2.9f, .y = 2.9f, .z = 2.9f, .duration = 1.0f, .ease = Ease::OutElastic, .loop = Loop::PingPong});
}

} // namespace th
