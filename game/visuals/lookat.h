#pragma once
// Rises along its own up axis at `speed` units per second and keeps facing `target`
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Transform;

class lookat : public Behaviour {
public:
    Ref<Transform> target;
    float speed = 0.0f;

    void update() override;
    static void describe(TypeInfo<lookat>& t);
};

} // namespace th
