/*
 * Supplies two legs that call each other on completion: a 2 s wait, 3.63 units up in about 1.8 s,
 * then straight back down.
 */
#include "game/motion/loopro.h"

#include "engine/core/registry.h"
#include "engine/tween/tween_service.h"

namespace th {

void loopro::describe(TypeInfo<loopro>& t) {
    describe_two_leg(t);
}

TwoLegMover::Leg loopro::outbound() const {
    return {TweenKind::Move, leg('y', 12.75f, 2.0f, 2.0f, "moveDown")};
}

TwoLegMover::Leg loopro::inbound() const {
    return {TweenKind::Move, leg('y', 9.12f, 2.0f, 0.0f, "startMoving")};
}

} // namespace th
