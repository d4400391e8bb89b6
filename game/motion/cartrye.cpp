/*
 * Starts one endless linear spin at awake; 1080 degrees is three whole turns, 3.6 s at 300
 * degrees/s.
 */
#include "game/motion/cartrye.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void cartrye::describe(TypeInfo<cartrye>&) {}

void cartrye::awake() {
    tweens().rotate(object(), {.x = -1080.0f, .speed = rate(), .ease = Ease::Linear, .loop = Loop::Loop});
}

} // namespace th
