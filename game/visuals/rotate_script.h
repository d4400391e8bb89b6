#pragma once
// 180 degrees per second about its own z axis
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class RotateScript : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<RotateScript>& t);
};

} // namespace th
