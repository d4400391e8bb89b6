#pragma once
// The truck's cargo trigger. Lowering the lifter's arm while the trigger stands in a loading volume (tagged
// "up", "down" or "up1") swaps the cargo models on the truck and hands the driving controls back. A volume
// also loads once while the arm is being raised in it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class load : public Behaviour {
public:
    std::vector<ObjectRef> loads; // cargo models on the truck, one per loading state (4)
    ObjectRef up1;                // the lifter's arm
    bool check = false;           // run-time: each loading step has happened
    bool check1 = false;
    bool check2 = false;

    void awake() override;
    void on_trigger_stay(Collider& other) override;

    void Unhide();

    static void describe(TypeInfo<load>& t);

private:
    // One loading step: runs when the volume has the step's tag and the arm was lowered (or, once, while it
    // is raised); true when it ran
    bool step(const std::string& tag, const std::string& other_tag, bool load::*done, int hide, int show,
              const char* line);
};

} // namespace th
