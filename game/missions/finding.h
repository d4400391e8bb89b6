#pragma once
// Walks its object over the navigation mesh toward a target, following it as it moves.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class NavMeshAgent;
class Transform;

class finding : public Behaviour {
public:
    Ref<Transform> target;   // what to walk toward
    Ref<NavMeshAgent> agent; // run-time: the path-finding agent on the same object

    void awake() override;
    void update() override;

    static void describe(TypeInfo<finding>& t);

private:
    bool warned_ = false;
};

} // namespace th
