/*
 * Turns a pair of abstract legs into an endless swing: each leg's request carries the name of the
 * method that starts the other, and the tween's completion calls it.
 */
#include "game/motion/two_leg_mover.h"

#include "engine/core/world.h"

#include "game/levels/level_table.h"
#include "game/motion/tween_axis.h"

namespace th {

TweenRequest TwoLegMover::leg(char axis, float value, float speed, float delay, const std::string& then) {
    TweenRequest r{.speed = speed, .delay = delay, .ease = Ease::Linear, .local = true, .on_complete = then};
    set_axis(r, axis, value);
    return r;
}

void TwoLegMover::awake() {
    startMoving();
}

void TwoLegMover::startMoving() {
    run(outbound());
}

void TwoLegMover::moveDown() {
    run(inbound());
}

void TwoLegMover::run(const Leg& l) {
    TweenRequest r = l.request;
    // The completion is only a name, so the request also has to say which object receives it: the
    // mover's own.
    r.complete_target = ObjectRef(&object());
    tweens().start(object(), l.kind, r);
}

TwoLegMover::Leg JackMover::outbound() const {
    const JackLegs& j = legs();
    return {TweenKind::Move, leg('y', j.out_y, 3.0f, j.out_delay, "moveDown")};
}

TwoLegMover::Leg JackMover::inbound() const {
    return {TweenKind::Move, leg('y', legs().back_y, 3.0f, 0.0f, "startMoving")};
}

} // namespace th
