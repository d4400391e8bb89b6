#pragma once
// Spins about the vertical axis when it touches a jump ("jump").
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class newhadel : public Behaviour {
public:
    void on_collision_enter(const Collision& collision) override;

    static void describe(TypeInfo<newhadel>& t);
};

} // namespace th
