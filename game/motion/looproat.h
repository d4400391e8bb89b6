#pragma once
// A swinging barrier between x -20 and -70 degrees at 55 degrees/s
#include "game/motion/two_leg_mover.h"

namespace th {

template <class T> class TypeInfo;

class looproat : public TwoLegMover {
public:
    static void describe(TypeInfo<looproat>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

} // namespace th
