#pragma once
// Turns its object 180 degrees per second about its own y axis
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class StopRotation : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<StopRotation>& t);
};

} // namespace th
