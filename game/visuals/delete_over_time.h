#pragma once
// Removes its object after `deleteAfter` seconds, or (with deleteAfterChilderen) once it has no children
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class DeleteOverTime : public Behaviour {
public:
    float deleteAfter = 0.0f;
    bool deleteAfterChilderen = false;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<DeleteOverTime>& t);
};

} // namespace th
