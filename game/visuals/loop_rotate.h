#pragma once
// Turns about its local z, either way at random, 1080 degrees at 15 degrees/s, looping
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class LoopRotate : public Behaviour {
public:
    float posit = 0.0f;
    void awake() override;
    static void describe(TypeInfo<LoopRotate>& t);
};

} // namespace th
