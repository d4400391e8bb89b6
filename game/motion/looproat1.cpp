/*
 * Replaces the base class's start with a looping climb, so loading does not begin the swing; once
 * started, its two legs call each other and cover 60 degrees in about 1.1 s.
 */
#include "game/motion/looproat1.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void looproat1::describe(TypeInfo<looproat1>& t) {
    describe_two_leg(t);
}

void looproat1::awake() {
    tweens().move(object(), {.y = 4.0f, .speed = 1.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
}

TwoLegMover::Leg looproat1::outbound() const {
    return {TweenKind::Rotate, leg('x', -100.0f, 55.0f, 0.5f, "moveDown")};
}

TwoLegMover::Leg looproat1::inbound() const {
    return {TweenKind::Rotate, leg('x', -160.0f, 55.0f, 0.0f, "startMoving")};
}

} // namespace th
