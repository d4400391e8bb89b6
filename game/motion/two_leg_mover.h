#pragma once
// Scenery that swings between two targets for ever: each leg is a tween whose completion starts the other.
#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween_service.h"

namespace th {

template <class T> class TypeInfo;
struct JackLegs;

// At creation `startMoving` tweens the object to the outbound target with `moveDown` as its completion;
// `moveDown` tweens it back with `startMoving` as completion, so it swings for ever. Linear, local space.
class TwoLegMover : public Behaviour {
public:
    void awake() override;
    void startMoving();
    void moveDown();

protected:
    struct Leg {
        TweenKind kind = TweenKind::Move;
        TweenRequest request;
    };
    virtual Leg outbound() const = 0;
    virtual Leg inbound() const = 0;
    // A linear local tween of one axis toward `value`, at `speed`, after `delay`, completing with `then`
    static TweenRequest leg(char axis, float value, float speed, float delay, const std::string& then);

private:
    void run(const Leg& leg);
};

// A two-leg mover whose legs come from the current level's row: up to `out_y` after `out_delay`, back to
// `back_y`, at 3 units/s
class JackMover : public TwoLegMover {
protected:
    virtual const JackLegs& legs() const = 0;
    Leg outbound() const override;
    Leg inbound() const override;
};

// The two legs' methods, as every two-leg mover registers them
template <class T> void describe_two_leg(TypeInfo<T>& t) {
    t.method("startMoving", &TwoLegMover::startMoving);
    t.method("moveDown", &TwoLegMover::moveDown);
}

} // namespace th
