#pragma once
// The words at the ends of the throttle slider: a vessel goes AHEAD and ASTERN, the truck FORWARD and REVERSE.
// Follows the active vehicle, so the words change with a hand-over.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ThrottleLabels : public Behaviour {
public:
    ObjectRef ahead;  // the label at the top end (a Text)
    ObjectRef astern; // the label at the bottom end (a Text)

    void update() override;

    static void describe(TypeInfo<ThrottleLabels>& t);
};

} // namespace th
