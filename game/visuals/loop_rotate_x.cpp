/*
 * Runs one looping tween whose pace follows a speed written from outside. rotate_round()
 * reschedules itself to adjust or resume the tween, while update() only pauses it.
 */
#include "game/visuals/loop_rotate_x.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

namespace th {

void LoopRotate_X::describe(TypeInfo<LoopRotate_X>& t) {
    t.field("speed", &LoopRotate_X::speed);
    t.method("rotate_round", &LoopRotate_X::rotate_round);
}

void LoopRotate_X::awake() {
    // 108000 degrees at 200 degrees/s make a 540 s cycle until rotate_round() sets another
    // duration.
    tweens().rotate(object(),
                    {.x = 108000.0f, .speed = 200.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
    rotate_round();
}

void LoopRotate_X::update() {
    // Checked every frame so that a stop shows at once; resuming waits for the next
    // rotate_round().
    if (speed < 0.3f) tweens().pause(object());
}

void LoopRotate_X::rotate_round() {
    // Rescheduled before the early return, or a pause would end the checks for good.
    invoke(*this, "rotate_round", 0.5f);
    if (speed < 0.3f) {
        tweens().pause(object());
        return;
    }
    // From 0.3 up to 10 the last duration set stays in force.
    if (!(speed > 0.0f && speed < 10.0f)) {
        tweens().set_duration(object(), TweenKind::Rotate, speed > 10.0f && speed < 20.0f ? 360.0f : 225.0f);
    }
    tweens().resume(object());
}

} // namespace th
