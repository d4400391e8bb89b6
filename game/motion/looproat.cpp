/*
 * Supplies two rotation legs that call each other on completion: a 0.5 s wait, then 50 degrees
 * each way in about 0.9 s.
 */
#include "game/motion/looproat.h"

#include "engine/core/registry.h"
#include "engine/tween/tween_service.h"

namespace th {

void looproat::describe(TypeInfo<looproat>& t) {
    describe_two_leg(t);
}

TwoLegMover::Leg looproat::outbound() const {
    return {TweenKind::Rotate, leg('x', -20.0f, 55.0f, 0.5f, "moveDown")};
}

TwoLegMover::Leg looproat::inbound() const {
    return {TweenKind::Rotate, leg('x', -70.0f, 55.0f, 0.0f, "startMoving")};
}

} // namespace th
