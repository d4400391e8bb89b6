#pragma once
// An orbiting intro camera: each frame it steps sideways and turns to look at its target. The step is fixed
// from the first frame's time, so the orbit speed follows the frame rate.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class camermovementt : public Behaviour {
public:
    Ref<Transform> target; // what it looks at

    void awake() override;
    void update() override;
    float step() const { return speed; }

    static void describe(TypeInfo<camermovementt>& t);

private:
    float speed = 0.0f; // sideways step per frame
};

} // namespace th
