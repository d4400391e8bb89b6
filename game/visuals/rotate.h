#pragma once
// Local Euler z += 2 each frame (per frame, not per second: faster at higher frame rates)
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class rotate : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<rotate>& t);
};

} // namespace th
