#pragma once
// Traffic car "Car_7": z 210 over 25 s
#include "engine/tween/tween_service.h"

#include "game/motion/looping_drive.h"

namespace th {

template <class T> class TypeInfo;

class carmove2 : public LoopingDrive {
public:
    static void describe(TypeInfo<carmove2>& t);

protected:
    Drive drive() const override { return {"Car_7", 210.0f, 25.0f, Loop::Loop}; }
};

} // namespace th
