#pragma once
// The lift jack: the level row's legs (its own values on levels 6 and 7)
#include "game/motion/two_leg_mover.h"

namespace th {

template <class T> class TypeInfo;

class jack1 : public JackMover {
public:
    static void describe(TypeInfo<jack1>& t);

protected:
    const JackLegs& legs() const override;
};

} // namespace th
