#pragma once
// The cash box on the truck: it bobs a little and rocks gently.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class moneybox : public Behaviour {
public:
    static constexpr float kBottom = -0.505f;
    static constexpr float kSpeed = 0.05f;
    static constexpr float kRockRate = 5.0f;

    void awake() override;
    void update() override;

    static void describe(TypeInfo<moneybox>& t);
};

} // namespace th
