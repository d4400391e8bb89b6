#pragma once
// The player's boat rocks gently while it idles (speed 3 or less) and shows its wake when it moves.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class BarrelEffect : public Behaviour {
public:
    ObjectRef truck;     // the vessel with the vehicle controller
    ObjectRef particels; // wake particle objects
    ObjectRef partic;
    int count = 0;
    float i = 0.0f;

    void awake() override { i = 0.0f; }
    void update() override;

    static void describe(TypeInfo<BarrelEffect>& t);
};

} // namespace th
