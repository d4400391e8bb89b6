#pragma once
// On the player's vehicle: push volumes ("force") shove it ahead when it enters them square to an axis, a
// "force" object it touches pushes it sideways, and "slow" volumes give 3.5 s of slow motion.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class force : public Behaviour {
public:
    static constexpr float kSidePush = 40000.0f;
    static constexpr float kAheadPush = 800000.0f;

    void awake() override { speed = 100.0f; }
    void on_collision_enter(const Collision& collision) override;
    void on_trigger_enter(Collider& other) override;
    void wait();

    // A heading within 10 degrees of 0, 90, 180 or 270 (degrees in 0..360)
    static bool square_to_axis(float heading);

    static void describe(TypeInfo<force>& t);

private:
    float speed = 100.0f; // no use
};

} // namespace th
