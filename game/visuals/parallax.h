#pragma once
// Scrolls the texture of the UI image on its object: x = start + time x speed
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T> class TypeInfo;

class Parallax : public Behaviour {
public:
    float speed = 0.5f;
    float start = 0.0f;
    Vec2 offset{0, 0};

    void update() override;
    static void describe(TypeInfo<Parallax>& t);
};

} // namespace th
