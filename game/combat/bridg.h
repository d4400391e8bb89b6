#pragma once
// A collapsing bridge: when the player's car ("myCar") drives on, its parts fall one by one, 0.35 s apart,
// in child order. The last part keeps being let go for as long as the bridge stands.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;

class Bridg : public Behaviour {
public:
    ObjectRef waring;                  // a warning object
    std::vector<float> time{0.5f};     // no use
    float timer = 0.0f;                // run-time: seconds between parts
    std::vector<ObjectRef> BrigdePart; // run-time: the parts still standing

    void awake() override;
    void on_trigger_enter(Collider& other) override;
    Routine collapse();

    static void describe(TypeInfo<Bridg>& t);
};

} // namespace th
