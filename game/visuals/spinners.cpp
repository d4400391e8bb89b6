/*
 * Turns objects in two ways. Some types change the transform in update, most of them scaling by
 * frame time, while others start one rotate tween in awake and leave the motion to the tween
 * service. LoopRotate_X also steers its tween afterwards, through a check that re-schedules
 * itself.
 */
#include "game/visuals/spinners.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

namespace th {

void rotate::update() {
    Vec3 e = transform().local_euler_angles();
    transform().set_local_euler_angles(Vec3(e.x, e.y, e.z + 2.0f));
}
void rotate::describe(TypeInfo<rotate>&) {}

void RotateScript::update() {
    transform().rotate(Vec3(0, 0, 180.0f * clock().delta_time()), true);
}
void RotateScript::describe(TypeInfo<RotateScript>&) {}

void Rotator::awake() {
    target = Ref<Transform>(&transform());
}

void Rotator::update() {
    if (Transform* t = target.get()) t->rotate(dir * speed * clock().delta_time(), true);
}

void Rotator::describe(TypeInfo<Rotator>& t) {
    t.field("dir", &Rotator::dir);
    t.field("speed", &Rotator::speed);
}

void lookat::update() {
    // Moves before turning, so the step follows the up axis left by the previous frame's look_at.
    // With no target the object just moves straight on.
    transform().translate(Vec3(0, speed * clock().delta_time(), 0), true);
    if (Transform* t = target.get()) transform().look_at(*t);
}

void lookat::describe(TypeInfo<lookat>& t) {
    t.field("target", &lookat::target);
    t.field("speed", &lookat::speed);
}

void Rotation::awake() {
    transform().rotate(Vec3(0, 0, 5.0f), true);
    tweens().rotate(object(), {.z = -15000.0f, .speed = 20.0f, .ease = Ease::Linear, .loop = Loop::None});
}
void Rotation::describe(TypeInfo<Rotation>&) {}

void LoopRotate::awake() {
    // 1080 is three whole turns, so a cycle ends at the orientation it began with; at 15 degrees/s
    // it lasts 72 s.
    posit = random().range(0, 2) == 0 ? 1080.0f : -1080.0f;
    tweens().rotate(object(), {.z = posit, .speed = 15.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
}
void LoopRotate::describe(TypeInfo<LoopRotate>&) {}

void LoopRotateVok::awake() {
    tweens().rotate(object(), {.x = 1080.0f, .speed = 100.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
}
void LoopRotateVok::describe(TypeInfo<LoopRotateVok>&) {}

void LoopRotate_X::awake() {
    tweens().rotate(object(),
                    {.x = 108000.0f, .speed = 200.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
    // Called after the tween is created, since it pauses or resumes that tween at once.
    rotate_round();
}

void LoopRotate_X::update() {
    // Stops the turn on the very frame the speed drops; resuming waits for the next half-second
    // check.
    if (speed < 0.3f) tweens().pause(object());
}

void LoopRotate_X::rotate_round() {
    // Re-scheduled first, so the early return below does not end the checks.
    invoke(*this, "rotate_round", 0.5f);
    if (speed < 0.3f) {
        tweens().pause(object());
        return;
    }
    // From 0.3 to just under 10 the duration last set stays. Over 108000 degrees, 360 s means 300
    // degrees/s and 225 s means 480.
    if (!(speed > 0.0f && speed < 10.0f)) {
        tweens().set_duration(object(), TweenKind::Rotate, speed > 10.0f && speed < 20.0f ? 360.0f : 225.0f);
    }
    tweens().resume(object());
}

void LoopRotate_X::describe(TypeInfo<LoopRotate_X>& t) {
    t.field("speed", &LoopRotate_X::speed);
    t.method("rotate_round", &LoopRotate_X::rotate_round);
}

} // namespace th
