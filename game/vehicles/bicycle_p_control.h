#pragma once
// Keeps a bicycle's pedal assembly turning at the bike's speed through a LoopRotate_X it adds to `pedal`
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class LoopRotate_X;

class bicycle_p_control : public Behaviour {
public:
    Ref<LoopRotate_X> thisC; // not used
    ObjectRef pedal;
    float thisSpeed = 0.0f; // not used
    int counter = 1000;

    void awake() override;
    void update() override;
    LoopRotate_X* rotator() const { return rotator_.get(); }
    static void describe(TypeInfo<bicycle_p_control>& t);

private:
    Ref<LoopRotate_X> rotator_;
};

} // namespace th
