#pragma once
// Turns about its local x, 1080 degrees at 100 degrees/s, looping
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class LoopRotateVok : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<LoopRotateVok>& t);
};

} // namespace th
