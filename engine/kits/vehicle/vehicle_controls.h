#pragma once
// On-screen driving controls. The UI routes presses and releases to the pressed widget's behaviours
// (on_pointer_down / on_pointer_up); these hold the state the active vehicle reads.
#include <vector>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

// A pedal: the vehicle finds the objects named "Gas" and "Brake" and reads their pedal
class PedalControl : public Behaviour {
public:
    bool pressed = false;   // held down; game code may set it directly
    float input = 0.0f;     // 0..1: rises while pressed, falls when released; game code may set it
    float rise_rate = 2.0f; // per second while pressed; default 2 (full after half a second)
    float fall_rate = 4.0f; // per second once released; default 4

    void press() { pressed = true; }
    void release() { pressed = false; }

    void on_pointer_down(const PointerEvent&) override { press(); }
    void on_pointer_up(const PointerEvent&) override { release(); }
    void update() override;

    static void describe(TypeInfo<PedalControl>& t);
};

// A steering hold button. Vehicles that read the on-screen controls sum every enabled one.
class SteerControl : public Behaviour {
public:
    ~SteerControl() override;

    // -1 steers left, +1 right; 0 (default) takes it from the object's name ("Left..." or "...Right")
    float direction = 0.0f;
    bool pressed = false;
    float input = 0.0f;     // 0..1, as for pedals
    float rise_rate = 4.0f; // per second; default 4
    float fall_rate = 6.0f; // per second; default 6

    void press() { pressed = true; }
    void release() { pressed = false; }
    // direction × input
    float value() const;

    void on_pointer_down(const PointerEvent&) override { press(); }
    void on_pointer_up(const PointerEvent&) override { release(); }
    void on_enable() override;
    void on_disable() override;
    void update() override;

    // Steering of every enabled control, summed and clamped to -1..1
    static float total();

    static void describe(TypeInfo<SteerControl>& t);
};

} // namespace th
