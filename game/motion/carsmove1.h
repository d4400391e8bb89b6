#pragma once
// Traffic car "Car_6": z 460.5 over 15 s
#include "engine/tween/tween_service.h"

#include "game/motion/looping_drive.h"

namespace th {

template <class T> class TypeInfo;

class carsmove1 : public LoopingDrive {
public:
    static void describe(TypeInfo<carsmove1>& t);

protected:
    Drive drive() const override { return {"Car_6", 460.5f, 15.0f, Loop::Loop}; }
};

} // namespace th
