#pragma once
// The character's trigger: the numbered mission volumes ("Collider3" to "Collider8", tagged "MissionCollider")
// call the director on their level
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class characterCollider : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;
    static void describe(TypeInfo<characterCollider>& t);
};

} // namespace th
