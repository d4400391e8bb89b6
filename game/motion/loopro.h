#pragma once
// A platform between y 12.75 and 9.12 at 2 units/s
#include "game/motion/two_leg_mover.h"

namespace th {

template <class T> class TypeInfo;

class loopro : public TwoLegMover {
public:
    static void describe(TypeInfo<loopro>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

} // namespace th
