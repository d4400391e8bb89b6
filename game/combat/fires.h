#pragma once
// On the player's vehicle: driving into fire ("fire") burns it. The controls and the HUD go at once, and
// 5 s later the level fails. The first fire contact alone counts.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class fires : public Behaviour {
public:
    std::vector<ObjectRef> fir;      // fire effects; 0 is shown while burning
    std::vector<ObjectRef> controls; // the four driving widgets
    ObjectRef timer;                 // carries the countdown's tick audio source
    bool check = false;              // run-time: burning
    bool check1 = false;             // run-time: a fire contact was taken

    void awake() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;
    void wait();

    static void describe(TypeInfo<fires>& t);
};

} // namespace th
