/*
 * Turns one object through the tween service while a direction is wanted. Each direction method
 * passes a fixed target angle to turn(), which starts a slow linear rotation on one local axis,
 * and stop() pauses that motion where it stands.
 */
#include "game/vehicles/toopcontrol.h"

#include "engine/core/registry.h"
#include "engine/tween/tween_service.h"

#include "game/state/checked_objects.h"

namespace th {

namespace {
constexpr float kSpeed = 1.0f; // degrees per second
}

void toopcontrol::describe(TypeInfo<toopcontrol>& t) {
    t.field("toopo", &toopcontrol::toopo);
    t.method("up", &toopcontrol::up);
    t.method("down", &toopcontrol::down);
    t.method("left", &toopcontrol::left);
    t.method("right", &toopcontrol::right);
    t.method("stop", &toopcontrol::stop);
}

void toopcontrol::awake() {
    up1 = down1 = left1 = righ1 = false;
}

void toopcontrol::turn(bool pitch, float target) {
    SceneObject* part = checked::object(*this, &toopcontrol::toopo);
    if (!part) return;
    // stop() leaves the part's tweens paused, so the pause is lifted before the new turn is
    // requested.
    tweens().resume(*part);
    TweenRequest r;
    if (pitch) {
        r.x = target;
    } else {
        r.y = target;
    }
    // The pace is a speed, not a duration: a full yaw swing from -30 to 30 degrees takes 60 s.
    r.speed = kSpeed;
    r.ease = Ease::Linear;
    r.local = true;
    tweens().rotate(*part, r);
}

void toopcontrol::up() {
    turn(true, -30.0f);
}
void toopcontrol::down() {
    turn(true, 0.0f);
}
void toopcontrol::right() {
    turn(false, -30.0f);
}
void toopcontrol::left() {
    turn(false, 30.0f);
}

void toopcontrol::stop() {
    if (SceneObject* part = checked::object(*this, &toopcontrol::toopo)) tweens().pause(*part);
}

} // namespace th
