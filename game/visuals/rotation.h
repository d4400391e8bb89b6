#pragma once
// A tilt of 5 degrees about its own z axis, then a long slow world-space turn to z -15000 at 20 degrees/s
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class Rotation : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<Rotation>& t);
};

} // namespace th
