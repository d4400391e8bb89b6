#pragma once
// The shot shake of the cannon (or its camera): a slower rock than the camera's, for half a second when alone.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class cannaeffect : public Behaviour {
public:
    void update() override;
    void wait();

    static void describe(TypeInfo<cannaeffect>& t);
};

} // namespace th
