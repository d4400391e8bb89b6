#pragma once
// A rotation tween of its own object set up entirely in the scene
#include <string>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class moveTOO : public Behaviour {
public:
    std::string axis;        // "x", "y" or "z"
    float value = 0.0f;      // target angle, degrees
    std::string timeOrSpeed; // "time": ThatValueTime is seconds; "speed": degrees per second
    float ThatValueTime = 0.0f;
    float delay = 0.0f;

    void awake() override;
    static void describe(TypeInfo<moveTOO>& t);
};

} // namespace th
