#pragma once
// Keeps its object turned toward a point.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ArrowLookAt : public Behaviour {
public:
    ObjectRef point; // what to look at; may be empty

    void update() override;

    static void describe(TypeInfo<ArrowLookAt>& t);
};

} // namespace th
