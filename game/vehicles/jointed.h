#pragma once
// The trailer joint: while a collider tagged "joint" stays in this volume the vehicle is held, the trailer
// props swap, the third-stage brake replaces the pedal, the follow camera pulls back and the control mode
// becomes 3. A second later the minimap returns and the vehicle is released.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class jointed : public Behaviour {
public:
    static constexpr float kCameraDistance = 25.0f;
    static constexpr float kCameraHeight = 9.0f;

    ObjectRef player;   // the player's vehicle (rigid body)
    ObjectRef plane;    // hidden on joining
    ObjectRef cam;      // carries the follow camera
    ObjectRef plan1;    // shown on joining
    ObjectRef coll;     // hidden on joining (ends the contact)
    ObjectRef map;      // the minimap panel
    ObjectRef mapioc;   // the minimap icon object
    ObjectRef cam1;     // hidden on joining
    ObjectRef indicate; // a guidance indicator, hidden on joining
    ObjectRef brake;    // the pedal hidden on joining
    ObjectRef brake1;   // the third-stage brake, shown at 0.8 on joining

    void on_trigger_stay(Collider& other) override;
    void wait();

    static void describe(TypeInfo<jointed>& t);
};

} // namespace th
