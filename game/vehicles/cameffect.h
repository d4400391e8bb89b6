#pragma once
// The shot shake of a camera: while the cannon's shot flag is up it rocks by up to a degree for a quarter second.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class cameffect : public Behaviour {
public:
    void update() override;
    void wait();

    static void describe(TypeInfo<cameffect>& t);
};

} // namespace th
