#pragma once
// Fails the level through the director's game-over dialog when traffic ("TrafficCar") hits this object.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class gameoverTrigger : public Behaviour {
public:
    void on_collision_enter(const Collision& collision) override;

    static void describe(TypeInfo<gameoverTrigger>& t);
};

} // namespace th
