#pragma once
// Rises to y 4 at 1 unit/s, looping. Its swing between x -100 and -160 degrees runs only when scene data
// calls startMoving.
#include "game/motion/two_leg_mover.h"

namespace th {

template <class T> class TypeInfo;

class looproat1 : public TwoLegMover {
public:
    void awake() override;
    static void describe(TypeInfo<looproat1>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

} // namespace th
