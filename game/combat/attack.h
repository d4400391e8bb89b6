#pragma once
// A chasing creature: it walks at its target each physics step, and when it reaches the player's car
// ("myCar") it seizes it, plays "Attack" and fails the level a second later.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class attack : public Behaviour {
public:
    Ref<Transform> Target; // what it chases
    float speed = 3.0f;
    float zDist = 0.0f; // no use
    bool check = false; // run-time: it has caught the car

    void awake() override;
    void fixed_update() override;
    void on_collision_enter(const Collision& collision) override;
    void wait();

    static void describe(TypeInfo<attack>& t);
};

} // namespace th
