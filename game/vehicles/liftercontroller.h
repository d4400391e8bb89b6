#pragma once
// The lift control panel: raise, stop and lower the lifter's arm. The arm travels between local heights 0.1
// (lowered) and 0.2 (raised); half a second after lowering begins the shared "arm lowered" signal is given,
// which a loading volume under the truck's cargo trigger consumes.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class liftercontroller : public Behaviour {
public:
    static constexpr float kRaised = 0.2f;
    static constexpr float kLowered = 0.1f;
    static constexpr float kSpeed = 0.05f;
    static constexpr float kLoweredSignalDelay = 0.5f;

    ObjectRef up1; // the lifter's moving arm

    static bool uping;   // cleared at creation
    static bool downing; // cleared at creation

    void awake() override;

    void up();
    void up2();
    void down();
    void wait();

    static void describe(TypeInfo<liftercontroller>& t);
};

} // namespace th
