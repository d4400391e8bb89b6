#pragma once
// Turns its object 180 degrees per second about its own x axis
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class TyreRotation : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<TyreRotation>& t);
};

} // namespace th
