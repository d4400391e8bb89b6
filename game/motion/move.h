#pragma once
// The bobbing goal arrows of levels 1 to 3, ping-pong over 1 s; nothing on other levels
#include "game/motion/looping_drive.h"

namespace th {

template <class T> class TypeInfo;

class move : public LoopingDrive {
public:
    static void describe(TypeInfo<move>& t);

protected:
    Drive drive() const override;
};

} // namespace th
