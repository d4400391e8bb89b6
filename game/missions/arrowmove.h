#pragma once
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

// A bobbing arrow: at creation it starts moving up to local height 3 at one unit a second, over and over.
class arrowmove : public Behaviour {
public:
    static constexpr float kTop = 3.0f;
    static constexpr float kSpeed = 1.0f;

    void awake() override;

    static void describe(TypeInfo<arrowmove>& t);
};

} // namespace th
