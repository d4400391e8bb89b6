#pragma once
// Pedals that follow the bicycle's speed: a looping turn about local x that pauses below 0.3 and, checked
// every 0.5 s, runs a full cycle in 360 s between 10 and 20 and in 225 s at 20 and above (or at 0 and below)
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class LoopRotate_X : public Behaviour {
public:
    // The bicycle's current speed, written every frame by the pedal control
    float speed = 0.0f;

    void awake() override;
    void update() override;
    void rotate_round();
    static void describe(TypeInfo<LoopRotate_X>& t);
};

} // namespace th
