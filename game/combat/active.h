#pragma once
// Hides whatever tagged "kelvo" enters its trigger volume.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class active : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;

    static void describe(TypeInfo<active>& t);
};

} // namespace th
