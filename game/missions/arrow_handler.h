#pragma once
// The mission arrow: while the countdown runs in timed play, a pointer object is turned toward the current
// level's goal (on the multi-stage levels, toward the goal of the current stage).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ArrowHandler : public Behaviour {
public:
    ObjectRef arrow; // the on-screen arrow; nothing turns while it is hidden

    void update() override;

    // The pointer and target names for a level and stage; false where the level has no goal to point at
    static bool target_names(int level, int stage, std::string& pointer, std::string& target);

    static void describe(TypeInfo<ArrowHandler>& t);

private:
    std::string reported_; // the last missing name reported, so a miss is written once
    bool logged_ = false;
    bool turning_ = false;
};

} // namespace th
