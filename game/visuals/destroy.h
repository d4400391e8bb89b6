#pragma once
// Removes its object 2 s after creation
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class Destroy : public Behaviour {
public:
    void awake() override;
    void Dest();
    static void describe(TypeInfo<Destroy>& t);
};

} // namespace th
