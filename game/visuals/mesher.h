#pragma once
// Prepares imported scenery at scene start: walks the object tree under `XXX`, gives every drawn object without
// a collider a mesh collider, and strips the animation components on the way. An object named
// "ARasdasdasdROW__" is a stop mark: the walk ends there.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Transform;

class mesher : public Behaviour {
public:
    Ref<Transform> XXX;
    int count_objects = 0;

    void awake() override;
    void MESH_FOR_ALL();
    // Prepares objects depth first until one called `name`; returns that one, or null
    Transform* FindTransform(Transform& parent, const std::string& name);
    void checker(Transform& t);

    static void describe(TypeInfo<mesher>& t);
};

} // namespace th
