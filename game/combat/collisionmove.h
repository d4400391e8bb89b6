#pragma once
// A swinging gate: while it touches something tagged "move" or "win" it snaps open (90) or shut (0) by its
// heading.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class collisionmove : public Behaviour {
public:
    void awake() override { speed = 100.0f; }
    void on_collision_stay(const Collision& collision) override;

    static void describe(TypeInfo<collisionmove>& t);

private:
    float speed = 100.0f; // no use
};

} // namespace th
