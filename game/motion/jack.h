#pragma once
// The quay jack: its legs are the level row's (up to y -0.5 after 0.5 s, back to -1.4; -1.45 on level 3)
#include "game/motion/two_leg_mover.h"

namespace th {

template <class T> class TypeInfo;

class jack : public JackMover {
public:
    static void describe(TypeInfo<jack>& t);

protected:
    const JackLegs& legs() const override;
};

} // namespace th
