#pragma once
// Turners and spinners: per-frame turns of an object, and looping rotate tweens. Angles are degrees; an own
// axis is an axis of the object's local frame.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Transform;

// Local Euler z += 2 each frame (per frame, not per second: faster at higher frame rates)
class rotate : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<rotate>& t);
};

// 180 degrees per second about its own z axis
class RotateScript : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<RotateScript>& t);
};

// `dir` x `speed` degrees per second about its own axes
class Rotator : public Behaviour {
public:
    Ref<Transform> target;
    Vec3 dir{0, 1, 0};
    float speed = 100.0f;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<Rotator>& t);
};

// Rises along its own up axis at `speed` units per second and keeps facing `target`
class lookat : public Behaviour {
public:
    Ref<Transform> target;
    float speed = 0.0f;

    void update() override;
    static void describe(TypeInfo<lookat>& t);
};

// A tilt of 5 degrees about its own z axis, then a long slow world-space turn to z -15000 at 20 degrees/s
class Rotation : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<Rotation>& t);
};

// Turns about its local z, either way at random, 1080 degrees at 15 degrees/s, looping
class LoopRotate : public Behaviour {
public:
    float posit = 0.0f;
    void awake() override;
    static void describe(TypeInfo<LoopRotate>& t);
};

// Turns about its local x, 1080 degrees at 100 degrees/s, looping
class LoopRotateVok : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<LoopRotateVok>& t);
};

// Pedals that follow the bicycle's speed: a looping turn about local x that pauses below 0.3 and, checked
// every 0.5 s, runs a full cycle in 360 s between 10 and 20 and in 225 s at 20 and above (or at 0 and below)
class LoopRotate_X : public Behaviour {
public:
    // The bicycle's current speed, written every frame by the pedal control
    float speed = 0.0f;

    void awake() override;
    void update() override;
    void rotate_round();
    static void describe(TypeInfo<LoopRotate_X>& t);
};

} // namespace th
