#pragma once
// Drives "Model_Truck" (z 208 over 90 s). That is the player's truck in the gameplay scene, so it is never
// placed there.
#include "engine/tween/tween_service.h"

#include "game/motion/looping_drive.h"

namespace th {

template <class T> class TypeInfo;

class CYCLEMOVE : public LoopingDrive {
public:
    static void describe(TypeInfo<CYCLEMOVE>& t);

protected:
    Drive drive() const override { return {"Model_Truck", 208.0f, 90.0f, Loop::Loop}; }
};

} // namespace th
