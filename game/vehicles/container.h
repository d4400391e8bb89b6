#pragma once
// A cargo container that bobs up and down on the spot and rocks gently.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class container : public Behaviour {
public:
    static constexpr float kTop = 3.7f;
    static constexpr float kSpeed = 0.25f;
    static constexpr float kRockRate = 7.0f;

    void awake() override;
    void update() override;

    static void describe(TypeInfo<container>& t);
};

} // namespace th
