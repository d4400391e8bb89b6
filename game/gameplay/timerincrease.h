#pragma once
// Time pickups on the water: a volume tagged "timer1" that the player's vehicle drives through gives a time
// bonus (10, 12 or 15 s, drawn once at creation), hides the pickup and brings it back 20 s later.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class timerincrease : public Behaviour {
public:
    std::vector<ObjectRef> timers; // pickups to show again: 0 for "t1", 1 for "t2", 2 for any other
    ObjectRef sound;               // carries the audio source played on pickup

    void awake() override;
    void on_trigger_enter(Collider& other) override;
    void wait();

    int bonus_choice() const { return a; }

    static void describe(TypeInfo<timerincrease>& t);

private:
    int a = 0;
    int i = 0;
};

} // namespace th
