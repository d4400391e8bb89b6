#pragma once
// `dir` x `speed` degrees per second about its own axes
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Transform;

class Rotator : public Behaviour {
public:
    Ref<Transform> target;
    Vec3 dir{0, 1, 0};
    float speed = 100.0f;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<Rotator>& t);
};

} // namespace th
