#pragma once
// A very slow rise (local y 0.00034 at 0.003 units/s) on levels 2 and 11 only
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class updown : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<updown>& t);
};

} // namespace th
